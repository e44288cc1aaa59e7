#pragma once

// The average of the 2 x 2 texels from each pixel's own to the right and down, in one bilinear sample at their
// shared corner: a quarter of the texel reads of four samples at their centres. The edge texels are repeated.
inline constexpr char const* BoxDownsampleFS = R"(
#version 450
uniform vec2 viewportSize;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    FragColor = texture(inputTexture1, texCoord + 0.5 / viewportSize);
}
)";
