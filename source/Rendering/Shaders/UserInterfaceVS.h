#pragma once

// Dear ImGui's vertices in display coordinates, mapped to clip space by a scale and a translation.
// Written for Vulkan directly: the texture of each draw command is its own descriptor set.
inline constexpr char const* UserInterfaceVS = R"(
#version 450
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(push_constant) uniform Transform { vec2 scale; vec2 translate; } transform;
layout(location = 0) out vec4 color;
layout(location = 1) out vec2 uv;
void main()
{
    color = aColor;
    uv = aUV;
    gl_Position = vec4(aPos * transform.scale + transform.translate, 0.0, 1.0);
}
)";
