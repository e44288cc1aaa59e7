#pragma once

#include <functional>
#include <optional>
#include <string>

struct GenomeDesc;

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

    std::function<void(bool on)> setEditMode;
    std::function<void()> refreshSelection;
    std::function<void(GenomeDesc const& genome)> openGenomeInEditor;

    static NeighbourAreas& get()
    {
        static NeighbourAreas instance;
        return instance;
    }

    std::optional<std::string> tryCreatePreviewPicture() const { return createPreviewPicture ? createPreviewPicture() : std::nullopt; }
    void tryRequestBrowserRefresh() const
    {
        if (requestBrowserRefresh) {
            requestBrowserRefresh();
        }
    }
};
