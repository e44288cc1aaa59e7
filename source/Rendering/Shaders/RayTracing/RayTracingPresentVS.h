#pragma once

// One triangle over the whole target, from the vertex index alone.
inline constexpr char const* RayTracingPresentVS = R"(
#version 450
out vec2 texCoord;
void main()
{
    vec2 p = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
    texCoord = p;
    gl_Position = vec4(2.0 * p - 1.0, 0.0, 1.0);
}
)";
