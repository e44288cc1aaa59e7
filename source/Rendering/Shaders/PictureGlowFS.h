#pragma once

// The part of a picture's glow, computed beforehand at a smaller size, that the drawn tile covers: the glow's
// texture coordinates are glowOrigin + texCoord * glowExtent.
inline constexpr char const* PictureGlowFS = R"(
#version 450
uniform float glowOriginX;
uniform float glowOriginY;
uniform float glowExtentX;
uniform float glowExtentY;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    FragColor = texture(inputTexture1, vec2(glowOriginX, glowOriginY) + texCoord * vec2(glowExtentX, glowExtentY));
}
)";
