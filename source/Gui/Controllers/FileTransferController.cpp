/*
 * Connects the file dialogs with the loading and saving of simulations, genomes and camera
 * flights. Each handler opens a dialog at the remembered folder, and the work is done in the
 * callback that receives the chosen path, starting with the update of that folder. One folder is
 * shared by all file kinds; init() has to fetch it from the settings before the first dialog, and
 * shutdown() writes it back.
 */
#include "FileTransferController.h"

#include <exception>
#include <string>

#include "Base/GlobalSettings.h"
#include "Base/StringHelper.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "LocalLibraryController.h"
#include "Persister/Interface/SerializerService.h"
#include "RecorderController.h"

namespace
{
    auto const ReferencePathKey = "dialogs.directory.reference path";
    auto const SimulationFilter = "Simulation file (*.sim){.sim},.*";
    auto const GenomeFilter = "Genome (*.genome){.genome},.*";
    auto const CameraFlightFilter = "Camera flight (*.flight.json){.flight.json,.json},.*";
}

FileTransferController& FileTransferController::get()
{
    // Lives until the program ends, so the dialog callbacks can keep this pointer.
    static FileTransferController instance;
    return instance;
}

// Paths are UTF-8 on this platform, so the folder is kept in the settings as it is.
void FileTransferController::init()
{
    // The present value is passed as the default for a setting that doesn't exist yet.
    _referencePath = GlobalSettings::get().getString(ReferencePathKey, _referencePath);
}

void FileTransferController::shutdown()
{
    GlobalSettings::get().setString(ReferencePathKey, _referencePath);
}

// The folder keeps its trailing separator, so that it reads as a folder wherever it is shown.
void FileTransferController::updateReferencePath(std::filesystem::path const& chosenPath)
{
    // "/data/runs/a.sim" gives "/data/runs/". The file itself need not exist, as only the path's
    // text is used.
    _referencePath = chosenPath.parent_path().string() + std::string(1, std::filesystem::path::preferred_separator);
}

void FileTransferController::onOpenSimulationDialog()
{
    GenericFileDialog::get().showOpenFileDialog("Open simulation", SimulationFilter, _referencePath, [this](std::filesystem::path const& path) {
        updateReferencePath(path);
        // Reporting a failure is left to the library controller; this callback checks no result.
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
    // onLoaded is copied into the callback, because the reference may no longer be valid when the
    // user has chosen a file. It is called without a test and so must not be empty.
    GenericFileDialog::get().showOpenFileDialog("Open genome", GenomeFilter, _referencePath, [this, onLoaded](std::filesystem::path const& path) {
        updateReferencePath(path);
        GenomeDesc genome;
        // Read into a local genome first, so the receiver gets it only after the whole file was
        // read successfully.
        if (!SerializerService::get().deserializeGenomeFromFile(genome, path)) {
            GenericMessageDialog::get().information("Open genome", "The selected file could not be opened.\n\n" + SerializerService::getLastErrorMessage());
            return;
        }
        onLoaded(genome);
    });
}

void FileTransferController::onSaveGenomeDialog(GenomeDesc const& genome, std::function<void()> const& onSaved)
{
    // The genome is captured by value: the file receives its state at the time the dialog was
    // opened, whatever is edited meanwhile.
    GenericFileDialog::get().showSaveFileDialog("Save genome", GenomeFilter, _referencePath, [this, genome, onSaved](std::filesystem::path const& path) {
        updateReferencePath(path);
        if (!SerializerService::get().serializeGenomeToFile(path, genome)) {
            GenericMessageDialog::get().information("Save genome", "The selected file could not be saved.\n\n" + SerializerService::getLastErrorMessage());
            return;
        }
        // Asks for a rescan only after a successful write, so that the library can pick up the new
        // file.
        LocalLibraryController::get().scheduleRescan();
        if (onSaved) {
            onSaved();
        }
    });
}

void FileTransferController::onOpenCameraFlightDialog(std::function<void()> const& onLoaded)
{
    GenericFileDialog::get().showOpenFileDialog("Open camera flight", CameraFlightFilter, _referencePath, [this, onLoaded](std::filesystem::path const& path) {
        updateReferencePath(path);
        // The recorder reports failures by exception, whose text becomes the reason in the
        // message. After a failure neither onLoaded nor the notification follows.
        try {
            RecorderController::get().loadFlight(path);
        } catch (std::exception const& exception) {
            GenericMessageDialog::get().information("Open camera flight", std::string("The selected file could not be opened.\n\n") + exception.what());
            return;
        }
        // May be empty here, unlike the callback for an opened genome.
        if (onLoaded) {
            onLoaded();
        }
        NotificationOverlay::get().showMessage("Camera flight loaded from " + path.filename().string(), false);
    });
}

void FileTransferController::onSaveCameraFlightDialog()
{
    GenericFileDialog::get().showSaveFileDialog("Save camera flight", CameraFlightFilter, _referencePath, [this](std::filesystem::path const& chosenPath) {
        // Completed first, so that the file written and the name in the notification are the same.
        auto path = withCameraFlightExtension(chosenPath);
        updateReferencePath(path);
        try {
            RecorderController::get().saveFlight(path);
        } catch (std::exception const& exception) {
            GenericMessageDialog::get().information("Save camera flight", std::string("The camera flight could not be saved.\n\n") + exception.what());
            return;
        }
        NotificationOverlay::get().showMessage("Camera flight saved as " + path.filename().string(), false);
    });
}

std::filesystem::path FileTransferController::withCameraFlightExtension(std::filesystem::path path)
{
    // Looks only at the last extension, ignoring case: "tour" becomes "tour.flight.json" and
    // "tour.txt" becomes "tour.txt.flight.json", while "tour.flight.json" and "tour.JSON" stay as
    // they are.
    if (StringHelper::toLowerAscii(path.extension().string()) != ".json") {
        path += ".flight.json";
    }
    return path;
}
