#pragma once

// A small per-triangle light term only; the rounded look of bodies comes from the rounded-bodies pass.
inline constexpr char const* TriangleGS = R"(
#version 450
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 vertexColor[];
in vec3 vertexWorldPos[];
in float vertexSolid[];
out vec3 fragColor;

const vec3 LightDirection = normalize(vec3(1.0, 1.0, -1.0));
const float SolidLighting = 0.94;

void main()
{
    vec3 depthScale = vec3(1.0, 1.0, 10.0);
    vec3 p0 = vertexWorldPos[0] * depthScale;
    vec3 p1 = vertexWorldPos[1] * depthScale;
    vec3 p2 = vertexWorldPos[2] * depthScale;
    vec3 normal = cross(p1 - p0, p2 - p0);
    float normalLength = length(normal);
    normal = normalLength > 0.0 ? normal / normalLength : vec3(0.0, 0.0, -1.0);
    // Either winding occurs; the normal faces the viewer (smaller depth).
    if (normal.z > 0.0) {
        normal = -normal;
    }
    float intensity = max(0.0, dot(normal, LightDirection));
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        fragColor = vertexColor[i] * mix(0.9 + 0.16 * intensity, SolidLighting, vertexSolid[i]);
        EmitVertex();
    }
    EndPrimitive();
}
)";
