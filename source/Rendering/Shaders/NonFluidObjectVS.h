#pragma once

// Solids, free cells and cells as point sprites; fluids are drawn by the particle program.
inline constexpr char const* NonFluidObjectVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform float radius;
uniform vec2 viewportSize;
uniform float renderScale;
uniform float sizeScale;
uniform float solidBrightness;
uniform float solidDetailVisibility;
uniform float cellBrightness;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColor;
layout(location = 2) in int state;
layout(location = 3) in float highlightIntensity;
out vec3 vertexColor;

const float DetailZoom = 5.0;

void hide()
{
    gl_Position = vec4(-2.0, -2.0, -2.0, 1.0);
    gl_PointSize = 0.0;
    vertexColor = vec3(0.0);
}

void main()
{
    int objectType = (state >> 8) & 0xFF;
    bool solid = objectType == 0;
    bool isolatedOrTail = (state & 0x10000) != 0;
    float screenZoom = zoom / renderScale;
    float visibility = !isolatedOrTail && solid ? solidDetailVisibility : 1.0;
    if (objectType == 1 || (!isolatedOrTail && screenZoom < DetailZoom) || visibility <= 0.0) {
        hide();
        return;
    }
    float sizeFactor = isolatedOrTail ? clamp(screenZoom * 2.0, 1.0, 2.0) : 1.0;
    float highlight = screenZoom >= DetailZoom ? highlightIntensity : 0.0;
    vertexColor = mix(aColor, vec3(1.0), 0.2 * highlight) * (solid ? solidBrightness * visibility : cellBrightness);

    vec2 device = (aPos.xy - rectUpperLeft) * zoom / viewportSize * 2.0 - 1.0;
    gl_Position = vec4(device.x, -device.y, aPos.z, 1.0);
    gl_PointSize = radius * (0.4 + 0.2 * highlight) * sizeFactor * sizeScale;
}
)";
