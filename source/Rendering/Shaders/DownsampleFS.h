#pragma once

inline constexpr char const* DownsampleFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform float scale;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec2 t = ((texCoord - 0.5) / (scale / 2.0) + 1.0) / 2.0;
    if (t.x < 0.0 || t.y < 0.0 || t.x > 1.0 || t.y > 1.0) {
        FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec2 texel = 1.0 / viewportSize;
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float weight = float((2 - abs(x)) * (2 - abs(y)));
            sum += texture(inputTexture1, t + vec2(x, y) * texel) * weight;
        }
    }
    FragColor = sum / 16.0;
}
)";
