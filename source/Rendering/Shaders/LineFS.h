#pragma once

// Soft edges go to the far depth so that triangles drawn afterwards can still cover them.
inline constexpr char const* LineFS = R"(
#version 450
in vec3 fragColor;
in vec2 lineCoord;
flat in float lineLength;
flat in float coreHalfWidth;
flat in float edgeMargin;
out vec4 FragColor;
void main()
{
    float along = max(max(-lineCoord.x, lineCoord.x - lineLength), 0.0);
    float distanceToSegment = length(vec2(along, lineCoord.y));
    float alpha = 1.0 - smoothstep(coreHalfWidth, coreHalfWidth + edgeMargin, distanceToSegment);
    if (alpha <= 0.0) {
        discard;
    }
    gl_FragDepth = alpha < 0.99 ? 1.0 : gl_FragCoord.z;
    FragColor = vec4(fragColor, alpha);
}
)";
