/*
 * Copies the input texture, or, when borderless, repeats the world-sized part at the viewport's
 * origin across it.
 */
#pragma once

/* A world 100 wide at zoom 2 repeats every 200 pixels, so s.x = 450 reads pixel 50. */
inline constexpr char const* ModuloCopyFS = R"(
#version 450
uniform vec2 viewportSize;
uniform vec2 worldSize;
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform bool borderlessRendering;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    if (!borderlessRendering) {
        FragColor = texture(inputTexture1, vec2(texCoord.x, 1.0 - texCoord.y));
        return;
    }
    vec2 s = texCoord * viewportSize;
    vec2 worldImageSize = worldSize * zoom;
    vec2 reference = clamp(s - worldImageSize * floor(s / worldImageSize), vec2(0.0), worldImageSize);
    vec2 uv = reference / viewportSize;
    FragColor = texture(inputTexture1, vec2(uv.x, 1.0 - uv.y));
}
)";
