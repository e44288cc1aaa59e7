#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "Data/Description/GenomeDesc.h"
#include "Gui/Core/MainLoopEntity.h"

// Moves simulations, genomes and camera flights between the program and files that the user chooses in the
// file dialog. Simulations go through the local library controller (and so the persister); genomes and
// flights are read and written at once. All dialogs start in one remembered folder, the reference path, which follows the last choice
// across program runs. Main thread only.
class FileTransferController : public MainLoopEntity
{
public:
    static FileTransferController& get();

    void process() override {}
    void shutdown() override;
    void init() override;

    void onOpenSimulationDialog();
    void onSaveSimulationDialog();
    void onOpenGenomeDialog(std::function<void(GenomeDesc const&)> const& onLoaded);
    // The genome is copied now: later edits do not change what is written.
    void onSaveGenomeDialog(GenomeDesc const& genome, std::function<void()> const& onSaved);
    // The recorder controller's flight; onLoaded runs after a flight has been loaded.
    void onOpenCameraFlightDialog(std::function<void()> const& onLoaded);
    void onSaveCameraFlightDialog();

    // ".flight.json" is added unless the name ends in ".json", ignoring case.
    static std::filesystem::path withCameraFlightExtension(std::filesystem::path path);

    std::string const& getReferencePath() const { return _referencePath; }

private:
    FileTransferController() = default;

    void updateReferencePath(std::filesystem::path const& chosenPath);

    std::string _referencePath;
};
