#pragma once

/* Cuts the square point sprite down to an ellipse: distance across stretchAxis counts elongation
   times, so at 2 it is half as wide as long. The falloff scales the colour while alpha stays 1. */
inline constexpr char const* FluidParticleFS = R"(
#version 450
uniform bool onBackground;
in vec3 vertexColor;
flat in float elongation;
flat in vec2 stretchAxis;
out vec4 FragColor;
void main()
{
    vec2 offset = gl_PointCoord - 0.5;
    vec2 acrossAxis = vec2(-stretchAxis.y, stretchAxis.x);
    float d = length(vec2(dot(offset, stretchAxis), dot(offset, acrossAxis) * elongation));
    if (d > 0.5) {
        discard;
    }
    float alpha = onBackground ? (1.0 - smoothstep(0.0, 0.5, d)) * 0.15 : 1.0 - smoothstep(0.2, 0.5, d);
    FragColor = vec4(vertexColor * alpha, 1.0);
}
)";
