#pragma once

/* Shows the overlay texture unchanged, its alpha included, for blending to use. */
inline constexpr char const* CellTypeOverlayFS = R"(
#version 450
uniform sampler2D overlayTexture;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    FragColor = texture(overlayTexture, texCoord);
}
)";
