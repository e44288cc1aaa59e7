#pragma once

// A translucent vesicle: half-lit sphere with a rim, a faint sheen and a soft silhouette.
inline constexpr char const* NonFluidObjectFS = R"(
#version 450
uniform float brightness;
in vec3 vertexColor;
out vec4 FragColor;

const vec3 LightDirection = normalize(vec3(-0.55, 0.55, 0.45));

void main()
{
    vec2 c = vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y) * 2.0 - 1.0;
    float r2 = dot(c, c);
    if (r2 > 1.0) {
        discard;
    }
    vec3 normal = vec3(c.x, -c.y, sqrt(1.0 - r2));
    vec3 halfVector = normalize(LightDirection + vec3(0.0, 0.0, 1.0));
    float diffuse = 0.55 + 0.45 * (0.5 + 0.5 * dot(normal, LightDirection));
    float rim = 0.3 * r2 * r2;
    float sheen = 0.12 * pow(max(dot(normal, halfVector), 0.0), 8.0);
    float silhouette = 1.0 - smoothstep(0.7, 1.0, r2);
    FragColor = vec4(vertexColor * (diffuse + rim + sheen) * silhouette * brightness, 1.0);
}
)";
