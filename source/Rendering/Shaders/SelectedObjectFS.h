#pragma once

// Optical depths rather than colours: overlapping highlights add their depths under alpha blending, so a dense
// selection keeps its colour at every low zoom and the thin rings do not alias.
inline constexpr char const* SelectedObjectFS = R"(
#version 450
uniform float zoom;
uniform float radius;
uniform float renderScale;
in vec2 pixelOffset;
out vec4 FragColor;

const float Pi = 3.14159265;

float opticalDepth(float alpha)
{
    return -log(1.0 - alpha);
}

void main()
{
    float screenZoom = zoom / renderScale;
    float circleRadius = radius * 0.35;
    float spread = max(0.55 * zoom, 0.6 * renderScale);
    float detail = smoothstep(4.0, 8.0, screenZoom);
    float q = length(pixelOffset);

    float ringDepth = 0.0;
    if (detail > 0.0) {
        float u = q / (2.0 * circleRadius);
        if (u <= 0.5 && u >= 0.4 - 3.0 / screenZoom) {
            ringDepth = opticalDepth((u > 0.4 ? 0.1 : 0.3) * min(1.0, screenZoom / 8.0));
        }
    }
    float smoothDepth = 0.0;
    if (detail < 1.0 && q <= 3.0 * spread) {
        float ringRadius = circleRadius * zoom / radius;
        float integratedDepth = 4.0 * Pi * ringRadius * ringRadius
            * ((0.5 * 0.5 - 0.4 * 0.4) * opticalDepth(0.1) + (0.4 * 0.4 - 0.025 * 0.025) * opticalDepth(0.3));
        smoothDepth = integratedDepth * exp(-q * q / (2.0 * spread * spread)) / (2.0 * Pi * spread * spread * (1.0 - exp(-4.5)));
    }
    float depth = mix(smoothDepth, ringDepth, detail);
    if (depth <= 0.0) {
        discard;
    }
    FragColor = vec4(1.0, 1.0, 1.0, 1.0 - exp(-depth));
}
)";
