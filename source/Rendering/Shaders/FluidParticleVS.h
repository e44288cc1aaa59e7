#pragma once

// Fluids (z 1) and energy particles (z below 0.5) as sprites, on the background pass as wide soft balls and
// in front as small cores, at pictureScale of the view's size; particleSelection: 0 fluids, 1 energy particles,
// 2 energy particles and glowing cores.
inline constexpr char const* FluidParticleVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform float radius;
uniform vec2 viewportSize;
uniform bool onBackground;
uniform float renderScale;
uniform float pictureScale;
uniform float pointSizeLimit;
uniform int particleSelection;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColor;
layout(location = 2) in float aGlow;
layout(location = 3) in vec2 aVel;
out vec3 vertexColor;
flat out float elongation;
flat out vec2 stretchAxis;

void hide()
{
    gl_Position = vec4(-2.0, -2.0, -2.0, 1.0);
    gl_PointSize = 0.0;
    vertexColor = vec3(0.0);
    elongation = 1.0;
    stretchAxis = vec2(1.0, 0.0);
}

void main()
{
    bool energyParticle = aPos.z < 0.5;
    float screenZoom = zoom / renderScale;
    float glow = clamp(aGlow, 0.0, 1.0);
    float glowCoreVisibility = smoothstep(0.3, 0.6, screenZoom * glow);
    bool hidden = (particleSelection == 0 && energyParticle)
        || (particleSelection == 1 && !energyParticle)
        || (particleSelection == 2 && !energyParticle && (onBackground || glowCoreVisibility <= 0.0));
    if (hidden) {
        hide();
        return;
    }

    vec3 color = aColor;
    float ballSize;
    elongation = 1.0;
    stretchAxis = vec2(1.0, 0.0);
    if (onBackground) {
        ballSize = 15.0;
        color *= mix(1.0, 4.0, glow);
    } else {
        ballSize = screenZoom < 7.0 ? 0.0 : 0.2;
        float coreVisibility = clamp((screenZoom - 2.0) / 5.0, 0.0, 1.0);
        float coreGlow = glow * glowCoreVisibility;
        ballSize = mix(ballSize, 1.0, coreGlow);
        color *= mix(coreVisibility, 20.0, coreGlow);
        if (particleSelection == 2 && !energyParticle) {
            color *= glowCoreVisibility;
        }
    }
    float size = radius * ballSize;
    if (onBackground && energyParticle) {
        // The blue component carries the intensity; weak particles are lifted so that they still merge into clouds.
        float intensity = max(color.b, 0.0001);
        color *= sqrt(intensity * intensity + 0.2 * 0.2) / intensity;
        float speed = length(aVel);
        if (speed > 0.0001) {
            stretchAxis = vec2(aVel.x, -aVel.y) / speed;
            elongation = mix(1.0, min(1.0 + 2.5 * speed, 5.0), smoothstep(1.0, 3.0, size));
            size *= sqrt(elongation);  // the ellipse keeps the area of the circle
        }
    }
    vertexColor = color;
    vec2 device = (aPos.xy - rectUpperLeft) * zoom / viewportSize * 2.0 - 1.0;
    gl_Position = vec4(device.x, -device.y, 0.0, 1.0);
    gl_PointSize = min(size, pointSizeLimit) * pictureScale;
}
)";
