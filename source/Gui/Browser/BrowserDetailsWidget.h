#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Persister/Interface/SimulationFileSummary.h"

#include "BrowserData.h"
#include "BrowserDetailsActions.h"
#include "BrowserPictureCache.h"

class _BrowserDetailsWidget;
using BrowserDetailsWidget = std::shared_ptr<_BrowserDetailsWidget>;

// The details panel of the browser: the current workspace when nothing is selected, else the selected
// resource (picture, name, description, properties, reactions, where it is stored) or folder, with the
// actions on it. Changes nothing itself but through the browser data and the window's actions.
class _BrowserDetailsWidget
{
public:
    using Actions = BrowserDetailsActions;

    static BrowserDetailsWidget create(BrowserData const& browserData, BrowserPictureCache const& pictureCache, Actions const& actions);

    void process(float width, float height);

private:
    _BrowserDetailsWidget(BrowserData const& browserData, BrowserPictureCache const& pictureCache, Actions const& actions);

    void processWorkspaceDetails();
    void processStorage();
    void processResourceDetails(NetworkResourceTreeTO const& treeTO);
    void processResourceContent(NetworkResourceTreeTO const& treeTO);
    void processUploadState(NetworkResourceRawTO const& rawTO);
    void processAutosaveNote(NetworkResourceRawTO const& rawTO);
    void processFolderDetails(NetworkResourceTreeTO const& treeTO);
    void processResourceProperties(NetworkResourceRawTO const& rawTO);
    void processReactions(NetworkResourceTreeTO const& treeTO);
    void processVisibility(NetworkResourceTreeTO const& treeTO);
    // Read from the file's head once per file and library state; none when it could not be read.
    std::optional<SimulationFileSummary> getSimulationSummary(NetworkResourceRawTO const& rawTO);

    BrowserData _browserData;
    BrowserPictureCache _pictureCache;
    Actions _actions;
    std::unordered_map<std::string, std::optional<SimulationFileSummary>> _simulationSummaryCache;  // by id + "|" + timestamp
    std::optional<int32_t> _libraryChangeCounter;                                                   // of the local library when the cache was last cleared
};
