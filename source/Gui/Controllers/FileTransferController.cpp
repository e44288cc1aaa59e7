#include "FileTransferController.h"

#include "Base/GlobalSettings.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "LocalLibraryController.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    auto const ReferencePathKey = "dialogs.directory.reference path";
    auto const SimulationFilter = "Simulation file (*.sim){.sim},.*";
    auto const GenomeFilter = "Genome (*.genome){.genome},.*";
}

FileTransferController& FileTransferController::get()
{
    static FileTransferController instance;
    return instance;
}

// Paths are UTF-8 on this platform, so the folder is kept in the settings as it is.
void FileTransferController::init()
{
    _referencePath = GlobalSettings::get().getString(ReferencePathKey, _referencePath);
}

void FileTransferController::shutdown()
{
    GlobalSettings::get().setString(ReferencePathKey, _referencePath);
}

// The folder keeps its trailing separator, so that it reads as a folder wherever it is shown.
void FileTransferController::updateReferencePath(std::filesystem::path const& chosenPath)
{
    _referencePath = chosenPath.parent_path().string() + std::string(1, std::filesystem::path::preferred_separator);
}

void FileTransferController::onOpenSimulationDialog()
{
    GenericFileDialog::get().showOpenFileDialog("Open simulation", SimulationFilter, _referencePath, [this](std::filesystem::path const& path) {
        updateReferencePath(path);
        LocalLibraryController::get().loadSimulation(path);
    });
}

void FileTransferController::onSaveSimulationDialog()
{
    GenericFileDialog::get().showSaveFileDialog("Save simulation", SimulationFilter, _referencePath, [this](std::filesystem::path const& path) {
        updateReferencePath(path);
        LocalLibraryController::get().saveSimulation(path);
    });
}

void FileTransferController::onOpenGenomeDialog(std::function<void(GenomeDesc const&)> const& onLoaded)
{
    GenericFileDialog::get().showOpenFileDialog("Open genome", GenomeFilter, _referencePath, [this, onLoaded](std::filesystem::path const& path) {
        updateReferencePath(path);
        GenomeDesc genome;
        if (!SerializerService::get().deserializeGenomeFromFile(genome, path)) {
            GenericMessageDialog::get().information("Open genome", "The selected file could not be opened.");
            return;
        }
        onLoaded(genome);
    });
}

void FileTransferController::onSaveGenomeDialog(GenomeDesc const& genome, std::function<void()> const& onSaved)
{
    GenericFileDialog::get().showSaveFileDialog("Save genome", GenomeFilter, _referencePath, [this, genome, onSaved](std::filesystem::path const& path) {
        updateReferencePath(path);
        if (!SerializerService::get().serializeGenomeToFile(path, genome)) {
            GenericMessageDialog::get().information("Save genome", "The selected file could not be saved.");
            return;
        }
        LocalLibraryController::get().scheduleRescan();
        if (onSaved) {
            onSaved();
        }
    });
}
