#pragma once

// Full-screen triangle from the vertex index alone; the texture coordinate flips y because render targets store
// their rows from the bottom up.
inline constexpr char const* SceneVS = R"(
#version 450
out vec2 texCoord;
void main()
{
    vec2 position = vec2((gl_VertexIndex * 2) & 2, gl_VertexIndex & 2);
    texCoord = vec2(position.x, 1.0 - position.y);
    gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0);
}
)";
