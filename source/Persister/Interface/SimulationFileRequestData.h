#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/SimulationDesc.h"
#include "Engine/Interface/CopiesGivenUp.h"
#include "Persister/Library/LocalLibraryEntry.h"

#include "SimulationHolder.h"

// Requests that save, read and list simulations on this computer.

struct SaveSimulationRequestData
{
    std::filesystem::path filename;  // a folder when generateName is set
    float zoom = 4.0f;
    RealVector2D center;
    bool generateName = false;
    std::string namePrefix;  // read only with generateName
    // For the save that ends the program: the world is read as the engine closes, which first gives back what only
    // time steps use, so that a world that filled the memory while it ran can still be written. Where the save fails,
    // the world is put back into the simulation as a load would, or the error says why it could not be.
    bool closesSimulation = false;
};

struct SaveSimulationResultData
{
    std::filesystem::path filename;  // the file actually written
    std::string projectName;
    uint64_t timestep = 0;
    std::chrono::system_clock::time_point timestamp;
    // What the save wrote otherwise than the world held, so that the file loads as written, one sentence each.
    std::vector<std::string> corrections;
    // What the program gave up to find memory for the save ("the picture renderer's memory", "the flashback"), in its order.
    std::vector<std::string> copiesGivenUp;
};

struct ReadSimulationRequestData
{
    std::filesystem::path filename;
    bool applyToSimulation = false;
};

struct ReadSimulationResultData
{
    std::filesystem::path filename;  // the file name without its folders
    SimulationDesc simulation;
    std::vector<std::string> corrections;  // what the load changed to fit the file into its bounds, one sentence each
};

struct GetPeakSimulationRequestData
{};

struct GetPeakSimulationResultData
{};

struct SaveDeserializedSimulationRequestData
{
    std::filesystem::path filename;  // a folder when generateName is set
    SimulationHolderPtr simulationHolder;
    bool generateName = false;
    bool resetHolder = false;
};

using SaveDeserializedSimulationResultData = SaveSimulationResultData;

struct ReadLocalLibraryRequestData
{
    std::filesystem::path rootFolder;
};

struct ReadLocalLibraryResultData
{
    std::vector<LocalLibraryEntry> simulations;
    std::vector<LocalLibraryEntry> genomes;
    bool limitReached = false;
};
