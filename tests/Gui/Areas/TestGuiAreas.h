#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Gui/Areas/GuiAreas.h"

// Stand-ins for the GUI areas, registered before the first test of each GUI test executable so that an area
// can be tested without the areas above it. Each does nothing and answers "nothing there" until a test sets a
// hook; a test that sets hooks calls TestGuiAreas::reset in its TearDown. Tests that run the real program
// register the real areas through registerMainLoopEntities.
class TestBrowserArea : public _BrowserArea
{
public:
    // Hooks whose names start with "on" observe a call without a result; those named after a
    // value, such as ownResources, supply the answer.
    std::function<void()> onRequestRefresh;
    std::function<void(NetworkResourceType, WorkspaceType, std::string const&)> onNavigateTo;
    std::function<std::vector<NetworkResourceRawTO>(NetworkResourceType, std::string const&)> ownResources;

    void requestRefresh() override;
    // Empty on purpose and without a hook: a call to it leaves no trace for a test to check.
    void refreshData() override {}
    void navigateTo(NetworkResourceType resourceType, WorkspaceType workspaceType, std::string const& resourceId) override;
    void removeCachedPicture(std::string const&) override {}
    bool isBusy() const override { return false; }
    std::vector<NetworkResourceRawTO> getOwnResources(NetworkResourceType resourceType, std::string const& name) const override;
    // A value-initialized result for each id, the answer for a resource that is not found.
    NetworkResourceRawTO findResourceById(std::string const&) const override { return {}; }
    // A new, empty cache on each call: callers get a pointer they can use, but what they store is
    // not found through a later call.
    DownloadCachePtr getSimulationCache() const override { return std::make_shared<DownloadCache>(); }
};

class TestEditorArea : public _EditorArea
{
public:
    std::function<void(bool)> onSetEditMode;
    // The next two fields are returned as they are by the getters below. Setting
    // numSelectedCreatures to 2 makes the code under test see two selected creatures, with no
    // selection behind it.
    int numSelectedCreatures = 0;
    int color = 0;

    void setEditMode(bool on) override;
    void refreshSelection() override {}
    int getNumSelectedCreatures() const override { return numSelectedCreatures; }
    int getColor() const override { return color; }
    bool isPositionPickMode() const override { return false; }
    void setPositionPickMode(bool) override {}
    // No position, as when the mouse is not over the world.
    std::optional<RealVector2D> getWorldPositionUnderMouse() const override { return std::nullopt; }
};

class TestGenomeEditorArea : public _GenomeEditorArea
{
public:
    std::function<void(GenomeDesc const&, std::optional<int> const&)> onOpenGenomeTab;
    std::function<void(GenomeDesc const&)> onOpenGenomeInNewTab;
    // Set by the test and returned as copies by the getters; opening a genome through the methods
    // below does not change them.
    GenomeDesc currentGenome;
    std::vector<PreviewDesc> currentPreviewDescs;
    std::vector<std::string> unsavedGenomeNames;

    void openGenomeTab(GenomeDesc const& genome, std::optional<int> const& lineageId) override;
    void openGenomeInNewTab(GenomeDesc const& genome) override;
    GenomeDesc getCurrentGenome() const override { return currentGenome; }
    // Does not touch unsavedGenomeNames, so a name the test has put there is still reported as
    // unsaved afterwards.
    void markCurrentGenomeAsSaved() override {}
    std::vector<PreviewDesc> getCurrentPreviewDescs() const override { return currentPreviewDescs; }
    std::vector<std::string> getUnsavedGenomeNames() const override { return unsavedGenomeNames; }
};

class TestFileDialogArea : public _FileDialogArea
{
public:
    // The last argument is the caller's callback for the chosen path; a hook calls it to simulate
    // a choice and leaves it alone to simulate a cancelled dialog.
    std::function<void(std::string const&, std::string const&, std::string const&, std::function<void(std::filesystem::path const&)> const&)>
        onShowOpenFileDialog;

    void showOpenFileDialog(
        std::string const& title,
        std::string const& filter,
        std::string const& startingFolder,
        std::function<void(std::filesystem::path const&)> const& callback) override;
};

// Without hooks no issue is the most severe one, so the genome views mark none.
class TestGenomeEditorServices : public _GenomeEditorServices
{
public:
    // The first three hooks give answers and the last one observes. They are independent of each
    // other: a test that wants an issue marked in its own colour sets both mostSevereIssue and
    // issueColor.
    std::function<ImVec4(GenomeIssue const&)> issueColor;
    std::function<std::optional<GenomeIssue>(std::vector<GenomeIssue> const&)> mostSevereIssue;
    std::function<std::string(std::vector<GenomeIssue> const&, GenomeDesc const&)> issuesText;
    std::function<void(std::shared_ptr<_GenomeWindowEditData> const&, std::shared_ptr<_GenomeTabEditData> const&)> onOpenPreviewSettings;

    ImVec4 getIssueColor(GenomeIssue const& issue) const override;
    std::optional<GenomeIssue> getMostSevereIssue(std::vector<GenomeIssue> const& issues) const override;
    std::string getIssuesText(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome) const override;
    void openPreviewSettings(std::shared_ptr<_GenomeWindowEditData> const& windowEditData, std::shared_ptr<_GenomeTabEditData> const& tabEditData) override;
};

// Denies each kind of inspection and has no hooks, so the code under test sees an area in which
// nothing can be inspected.
class TestInspectorArea : public _InspectorArea
{
public:
    bool canInspectObjects() const override { return false; }
    bool canInspectCreatures() const override { return false; }
    bool canInspectSpawningPoints() const override { return false; }
    void inspectSelectedObjects() override {}
    void inspectSelectedGenomes() override {}
    void inspectSelectedCreatures() override {}
    void inspectSelectedSpawningPoints() override {}
};

class TestMainLoopArea : public _MainLoopArea
{
public:
    // Counts calls of onExit, which does not end anything here. It starts at 0 again with
    // TestGuiAreas::reset.
    int numExitRequests = 0;

    // Reports a main loop that is not operating, whatever the test does.
    bool isOperating() const override { return false; }
    void onExit() override { ++numExitRequests; }
};

class TestConsoleModeArea : public _ConsoleModeArea
{
public:
    // Reports console mode as off; the notifications below are dropped.
    bool isOn() const override { return false; }
    void onSimulationSaved(std::string const&, std::vector<std::string> const&) override {}
    void logToolCall(std::chrono::system_clock::time_point const&, std::string const&, std::string const&, bool) override {}
    void onSpeedLimitChanged() override {}
};

// Takes the requests that the browser hands on to the rest of the program. By default a download
// or a message goes nowhere, so a test that needs the real effect forwards it in a hook.
class TestBrowserHandlers : public _BrowserHandlers
{
public:
    std::function<void(DownloadNetworkResourceRequestData const&)> onDownload;
    std::function<void(std::filesystem::path const&)> onOpenLocalSimulation;
    std::function<void(GenomeDesc const&)> onOpenGenome;
    std::function<void(std::string const& title, std::string const& message)> onShowInformation;
    std::function<void(std::string const& title, std::vector<PersisterErrorInfo> const& errors)> onShowErrors;

    void download(DownloadNetworkResourceRequestData const& request) override;
    void openLocalSimulation(std::filesystem::path const& path) override;
    void openGenome(GenomeDesc const& genome) override;
    void showInformation(std::string const& title, std::string const& message) override;
    void showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors) override;
};

struct TestGuiAreas
{
    TestBrowserArea browser;
    TestBrowserHandlers browserHandlers;
    TestConsoleModeArea consoleMode;
    TestEditorArea editor;
    TestFileDialogArea fileDialog;
    TestGenomeEditorArea genomeEditor;
    TestGenomeEditorServices genomeEditorServices;
    TestInspectorArea inspector;
    TestMainLoopArea mainLoop;

    static TestGuiAreas& get();
    // Fresh stand-ins without hooks, registered for every area.
    static void reset();
};
