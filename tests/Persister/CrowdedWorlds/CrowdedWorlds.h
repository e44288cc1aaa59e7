#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Data/Description/SimulationDesc.h"

// Crowded worlds as a person makes them with kivo's own tools, and the checks that what the engine grows in
// them can be saved and read back: shared by the test table and the random run of scripts/fuzz-crowded-worlds.sh.
namespace CrowdedWorlds
{
    // The creation tools lay no two objects of a shape closer than this.
    constexpr float DensestObjectDistance = 0.5f;

    SimulationDesc loadDemoWorld(std::string const& filename);

    // The world resized as resize_world does it: taken from an engine that has run it for stepsBefore, its
    // content scaled to the new size or left in its place, to be run in a new simulation of that size, which
    // brings the parameters into its bounds.
    SimulationDesc resizedAsTheToolDoes(SimulationDesc const& simulation, IntVector2D const& worldSize, uint64_t stepsBefore, bool scaleContent);

    // Every object turned as set_selection_angular_velocity turns the whole world: about the centre of its
    // objects at degreesPerStep.
    SimulationDesc turnedAsTheToolDoes(SimulationDesc const& simulation, float degreesPerStep);

    // Every genome mutating as far as apply_mass_operations and set_parameters let it: each mutation at
    // probability 1 with its meta-mutation, the neuron and connection sigmas at the largest float and the
    // others at 1, and external energy without end for the constructors.
    SimulationDesc withExtremeMutations(SimulationDesc const& simulation);

    // A block of fluid over a block of solid, both at the densest spacing of the creation tools, and a copy of
    // both at distance 0, as the grid multiplier lays one.
    SimulationDesc createDenseBlockWorld(IntVector2D const& worldSize, IntVector2D const& numObjects);

    // The simulation after the given steps on an engine of its own, with the parameters the engine holds.
    SimulationDesc run(SimulationDesc const& simulation, uint64_t numTimesteps);

    // Every number of the content beyond the bound its field declares, one line each.
    std::vector<std::string> findValuesOutOfBounds(ContentDesc const& content);

    // Why the saved simulation does not load again as it was written: the reader's refusal or its corrections;
    // empty when it does.
    std::vector<std::string> findProblemsOfSaving(SimulationDesc const& simulation);
}
