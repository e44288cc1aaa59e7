/*
 * Copies the scene colour to the target and forces alpha to one.
 */
#pragma once

inline constexpr char const* SceneFS = R"(
#version 450
uniform sampler2D sceneTexture;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    FragColor = vec4(texture(sceneTexture, texCoord).rgb, 1.0);
}
)";
