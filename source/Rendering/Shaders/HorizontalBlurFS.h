#pragma once

/* Gaussian along x that reads two neighbouring texels with one bilinear sample, placed between
   them by their weights, so the input needs linear filtering. With radius 3 the pass d = 1 covers
   texels 1 and 2, and d = 3 covers texel 3 alone because w2 is 0. Dividing by totalWeight keeps
   brightness. The copy below radius 1 and the cap are decided before radiusScale, in full-size
   pixels. */
inline constexpr char const* HorizontalBlurFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform float strength;
uniform bool zoomDependent;
uniform float renderScale;
uniform float radiusScale;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    float blurRadius = zoomDependent ? zoom * strength : strength * renderScale;
    blurRadius = min(blurRadius, 20.0 * renderScale);
    if (blurRadius < 1.0) {
        FragColor = texture(inputTexture1, texCoord);
        return;
    }
    // A blur run on a level of half the size needs half the radius in that level's pixels.
    blurRadius *= radiusScale;
    int radius = max(1, int(ceil(blurRadius)));
    float e = -0.5 / (blurRadius * blurRadius);
    vec2 texel = vec2(1.0, 0.0) / viewportSize;
    vec4 sum = texture(inputTexture1, texCoord);
    float totalWeight = 1.0;
    for (int d = 1; d <= radius; d += 2) {
        float w1 = exp(e * float(d * d));
        float w2 = d < radius ? exp(e * float((d + 1) * (d + 1))) : 0.0;
        float w = w1 + w2;
        vec2 offset = texel * (float(d) + w2 / w);
        sum += (texture(inputTexture1, texCoord + offset) + texture(inputTexture1, texCoord - offset)) * w;
        totalWeight += 2.0 * w;
    }
    FragColor = sum / totalWeight;
}
)";
