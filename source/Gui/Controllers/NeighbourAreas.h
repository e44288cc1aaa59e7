#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/GenomeDesc.h"
#include "Gui/Preview/PreviewDesc.h"
#include "Network/NetworkResourceRawTO.h"
#include "Persister/Interface/DownloadCache.h"

// What the controllers and dialogs of the account, file and settings area ask of GUI areas that are built
// elsewhere: the browser, the editor and the genome editor. Each of those areas fills its functions once at
// start-up; an empty function means that the area is not part of the program yet, and its follow-up is
// skipped (no preview picture, no browser refresh, ...). Main thread only.
struct NeighbourAreas
{
    // The encoded preview picture of the current view (the ".jpg" companion of library files); none when it
    // could not be rendered.
    std::function<std::optional<std::string>()> createPreviewPicture;

    std::function<void()> requestBrowserRefresh;
    std::function<void(int resourceType, int workspaceType, std::string const& resourceId)> navigateBrowserTo;
    std::function<void(std::string const& resourceId)> removeCachedBrowserPicture;
    // The logged-in user's uploads of that resource type whose full name equals the name (My uploads).
    std::function<std::vector<NetworkResourceRawTO>(int resourceType, std::string const& name)> getOwnResources;
    std::function<NetworkResourceRawTO(std::string const& resourceId)> findResourceById;
    std::function<bool()> isBrowserBusy;
    // Reloads the browser's server data without the login refresh.
    std::function<void()> refreshBrowserData;
    std::function<DownloadCachePtr()> getSimulationCache;

    std::function<void(bool on)> setEditMode;
    std::function<void()> refreshSelection;
    // The number of creatures in the editor's selection, and the colour the editing tools create and paint with.
    std::function<int()> getNumSelectedCreatures;
    std::function<int()> getEditorColor;
    std::function<void(GenomeDesc const& genome)> openGenomeInEditor;
    // Selects a tab holding an equal genome or opens one, marks it with the lineage and brings the editor to
    // the front.
    std::function<void(GenomeDesc const& genome, std::optional<int> lineageId)> openGenomeTab;
    std::function<GenomeDesc()> getCurrentGenome;
    std::function<void()> markCurrentGenomeAsSaved;
    // The creatures of the genome editor's preview of the selected genome, for its preview picture.
    std::function<std::vector<PreviewDesc>()> getCurrentPreviewDescs;

    // What the editor asks of the windows around it: the MCP server window for the edit dock, and the
    // inspector for the selection's "Inspect" popup.
    std::function<bool()> isMcpWindowOn;
    std::function<void(bool on)> setMcpWindowOn;
    std::function<bool()> canInspectObjects;
    std::function<bool()> canInspectCreatures;
    std::function<bool()> canInspectSpawningPoints;
    std::function<void()> inspectSelectedObjects;
    std::function<void()> inspectSelectedGenomes;
    std::function<void()> inspectSelectedCreatures;
    std::function<void()> inspectSelectedSpawningPoints;
    // A parameter editor picking a world position: while on, the next click into the simulation view only
    // ends the picking; the position under the mouse is empty while an interface window has the mouse.
    std::function<bool()> isPositionPickMode;
    std::function<void(bool on)> setPositionPickMode;
    std::function<std::optional<RealVector2D>()> getWorldPositionUnderMouse;

    static NeighbourAreas& get()
    {
        static NeighbourAreas instance;
        return instance;
    }

    std::optional<std::string> tryCreatePreviewPicture() const { return createPreviewPicture ? createPreviewPicture() : std::nullopt; }
    GenomeDesc getCurrentGenomeOrEmpty() const { return getCurrentGenome ? getCurrentGenome() : GenomeDesc(); }
    bool isBrowserBusyNow() const { return isBrowserBusy && isBrowserBusy(); }
    DownloadCachePtr getSimulationCacheOrNew() const { return getSimulationCache ? getSimulationCache() : std::make_shared<DownloadCache>(); }

    void tryRequestBrowserRefresh() const
    {
        if (requestBrowserRefresh) {
            requestBrowserRefresh();
        }
    }
};
