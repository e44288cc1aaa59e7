#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Gui/Controllers/Waypoint.h"
#include "Gui/Windows/KivoWindow.h"

// Plans a camera flight, sets up its video, plays it and records it. The flight and its settings belong to
// the recorder controller: every frame the window reads them from there and writes each edit straight back.
class RecorderWindow : public KivoWindow
{
public:
    static RecorderWindow& get();

    std::optional<int> getSelectedWaypoint() const { return _selectedWaypoint; }
    void setSelectedWaypoint(std::optional<int> value) { _selectedWaypoint = value; }

    void onAddWaypoint();
    void onDeleteWaypoint();
    void onDeleteAllWaypoints();
    void onOpenFlight();
    void onSaveFlight();
    void onRecordVideo();
    void onVideoPathChosen(std::filesystem::path path);

    static std::filesystem::path withVideoExtension(std::filesystem::path path);

private:
    struct VideoEstimate
    {
        std::vector<Waypoint> waypoints;
        float smoothing = 0;
        int framesPerSecond = 0;
        int timestepsPerSecond = 0;
        int frames = 0;
        uint64_t timesteps = 0;
    };

    RecorderWindow();

    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;

    void processToolbar();
    void processWaypointTable();
    void processSettings();
    void processStatusBar();
    void updateVideoEstimate();

    std::optional<int> _selectedWaypoint;
    bool _settingsOpen = true;
    float _settingsHeight = 0;
    std::string _videoDirectory;
    std::optional<VideoEstimate> _videoEstimate;
};
