#pragma once

/* Hands the location on in world units; the geometry stage builds its quad from vertexWorldPos and
   does not read gl_Position. What the packed pairs mean depends on the type fields: for shape type
   0 the first dimension is the radius and the second goes unused, otherwise they are width and
   height. A linear field takes its first parameter as an angle in degrees. */
inline constexpr char const* LocationVS = R"(
#version 450
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aColor;
layout(location = 2) in int aShapeType;
layout(location = 3) in float aDimension1;
layout(location = 4) in float aDimension2;
layout(location = 5) in float aFadeoutRadius;
layout(location = 6) in float aOpacity;
layout(location = 7) in int aFieldType;
layout(location = 8) in float aFieldParam1;
layout(location = 9) in float aFieldParam2;
layout(location = 10) in int aColored;
out vec2 vertexWorldPos;
out vec3 vertexColor;
flat out int vertexShapeType;
out vec2 vertexDimensions;
out float vertexFadeoutRadius;
out float vertexOpacity;
flat out int vertexFieldType;
out vec2 vertexFieldParams;
flat out int vertexColored;
void main()
{
    vertexWorldPos = aPos;
    vertexColor = aColor;
    vertexShapeType = aShapeType;
    vertexDimensions = vec2(aDimension1, aDimension2);
    vertexFadeoutRadius = aFadeoutRadius;
    vertexOpacity = aOpacity;
    vertexFieldType = aFieldType;
    vertexFieldParams = vec2(aFieldParam1, aFieldParam2);
    vertexColored = aColored;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";
