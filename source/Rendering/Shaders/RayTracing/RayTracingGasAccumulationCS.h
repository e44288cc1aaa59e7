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

    GasSplat splat = getGasSplat(vec2(particle.pos[0], particle.pos[1]));
    for (int i = 0; i < 4; ++i) {
        if (splat.nodes[i] == NoEntry) {
            continue;
        }
        float weight = splat.weights[i] * GasFixedPointScale;
        uint entry = splat.nodes[i] * GasAccumulationStride;
        atomicAdd(gasAccumulation[entry], uint(weight + 0.5));
        for (uint c = 0u; c < 3u; ++c) {
            atomicAdd(gasAccumulation[entry + 1u + c], uint(weight * color[c] + 0.5));
        }
    }
}
)";
