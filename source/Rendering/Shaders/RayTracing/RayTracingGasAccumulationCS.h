#pragma once

// Fluid particles gathered bilinearly onto the gas grid.
inline constexpr char const* RayTracingGasAccumulationCS = R"(
// Glowing fluids appear brighter as in the rasterized view.
const float GlowBrightening = 3.0;

void main()
{
    uint index = gl_GlobalInvocationID.x;
    if (index >= uint(frame.gasSize.w)) {
        return;
    }
    FluidParticle particle = fluidParticles[index];
    if (!isFluid(particle)) {
        return;
    }
    float glow = clamp(particle.glow, 0.0, 1.0);
    vec3 color = vec3(particle.color[0], particle.color[1], particle.color[2]) * (1.0 + GlowBrightening * glow);

    vec2 gridPosition = (vec2(particle.pos[0], particle.pos[1]) - frame.gasGrid.xy) / frame.gasGrid.z;
    ivec2 base = ivec2(floor(gridPosition));
    vec2 fraction = gridPosition - vec2(base);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            ivec2 node = base + ivec2(x, y);
            if (any(lessThan(node, ivec2(0))) || any(greaterThanEqual(node, frame.gasSize.xy))) {
                continue;
            }
            float weight = getBilinearWeight(fraction, ivec2(x, y)) * GasFixedPointScale;
            uint entry = getGasNodeIndex(node) * GasAccumulationStride;
            atomicAdd(gasAccumulation[entry], uint(weight + 0.5));
            for (uint c = 0u; c < 3u; ++c) {
                atomicAdd(gasAccumulation[entry + 1u + c], uint(weight * color[c] + 0.5));
            }
        }
    }
}
)";
