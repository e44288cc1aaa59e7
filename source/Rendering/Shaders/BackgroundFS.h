#pragma once

/* Turns the texture coordinate back into a world position and paints the background colour inside
   the world, edges included, and black outside. With borderlessRendering the colour fills
   everything. */
inline constexpr char const* BackgroundFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform vec3 background;
uniform vec2 worldSize;
uniform vec2 rectUpperLeft;
uniform bool borderlessRendering;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec2 worldPos = texCoord * viewportSize / zoom + rectUpperLeft;
    bool inside = worldPos.x >= 0.0 && worldPos.y >= 0.0 && worldPos.x <= worldSize.x && worldPos.y <= worldSize.y;
    FragColor = vec4(borderlessRendering || inside ? background : vec3(0.0), 1.0);
}
)";
