#include "TestGuiAreas.h"

#include <gtest/gtest.h>

namespace
{
    class TestGuiAreasEnvironment : public testing::Environment
    {
    public:
        void SetUp() override { TestGuiAreas::reset(); }
    };

    // Runs during static initialization, so linking this code into a test executable is enough.
    // GoogleTest takes ownership of the environment, hence the plain new.
    [[maybe_unused]] auto const* const Environment = testing::AddGlobalTestEnvironment(new TestGuiAreasEnvironment);
}

void TestBrowserArea::requestRefresh()
{
    // The test matters here and in the methods below: calling an empty std::function throws
    // std::bad_function_call.
    if (onRequestRefresh) {
        onRequestRefresh();
    }
}

void TestBrowserArea::navigateTo(NetworkResourceType resourceType, WorkspaceType workspaceType, std::string const& resourceId)
{
    if (onNavigateTo) {
        onNavigateTo(resourceType, workspaceType, resourceId);
    }
}

std::vector<NetworkResourceRawTO> TestBrowserArea::getOwnResources(NetworkResourceType resourceType, std::string const& name) const
{
    return ownResources ? ownResources(resourceType, name) : std::vector<NetworkResourceRawTO>();
}

void TestEditorArea::setEditMode(bool on)
{
    if (onSetEditMode) {
        onSetEditMode(on);
    }
}

void TestGenomeEditorArea::openGenomeTab(GenomeDesc const& genome, std::optional<int> const& lineageId)
{
    if (onOpenGenomeTab) {
        onOpenGenomeTab(genome, lineageId);
    }
}

void TestFileDialogArea::showOpenFileDialog(
    std::string const& title,
    std::string const& filter,
    std::string const& startingFolder,
    std::function<void(std::filesystem::path const&)> const& callback)
{
    // The hook also gets the callback, so a test can play the user and pick a file by calling it.
    // Without a hook the callback is not called, as if no file had been chosen.
    if (onShowOpenFileDialog) {
        onShowOpenFileDialog(title, filter, startingFolder, callback);
    }
}

ImVec4 TestGenomeEditorServices::getIssueColor(GenomeIssue const& issue) const
{
    // Without a hook the colour has all components zero.
    return issueColor ? issueColor(issue) : ImVec4();
}

std::optional<GenomeIssue> TestGenomeEditorServices::getMostSevereIssue(std::vector<GenomeIssue> const& issues) const
{
    return mostSevereIssue ? mostSevereIssue(issues) : std::nullopt;
}

std::string TestGenomeEditorServices::getIssuesText(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome) const
{
    return issuesText ? issuesText(issues, genome) : std::string();
}

void TestGenomeEditorServices::openPreviewSettings(
    std::shared_ptr<_GenomeWindowEditData> const& windowEditData,
    std::shared_ptr<_GenomeTabEditData> const& tabEditData)
{
    if (onOpenPreviewSettings) {
        onOpenPreviewSettings(windowEditData, tabEditData);
    }
}

void TestGenomeEditorArea::openGenomeInNewTab(GenomeDesc const& genome)
{
    if (onOpenGenomeInNewTab) {
        onOpenGenomeInNewTab(genome);
    }
}

void TestBrowserHandlers::download(DownloadNetworkResourceRequestData const& request)
{
    if (onDownload) {
        onDownload(request);
    }
}

void TestBrowserHandlers::openLocalSimulation(std::filesystem::path const& path)
{
    if (onOpenLocalSimulation) {
        onOpenLocalSimulation(path);
    }
}

void TestBrowserHandlers::openGenome(GenomeDesc const& genome)
{
    if (onOpenGenome) {
        onOpenGenome(genome);
    }
}

void TestBrowserHandlers::showInformation(std::string const& title, std::string const& message)
{
    if (onShowInformation) {
        onShowInformation(title, message);
    }
}

void TestBrowserHandlers::showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors)
{
    if (onShowErrors) {
        onShowErrors(title, errors);
    }
}

TestGuiAreas& TestGuiAreas::get()
{
    // Created on first use, so it is ready whichever code asks first, and it stays at one address
    // until the program ends.
    static TestGuiAreas instance;
    return instance;
}

void TestGuiAreas::reset()
{
    auto& areas = get();
    // Assigning a new object clears hooks, recorded counts and preset answers together, while the
    // object keeps its address. References that a test took from get() stay valid, but what was
    // set through them is gone.
    areas.browser = TestBrowserArea();
    areas.browserHandlers = TestBrowserHandlers();
    areas.consoleMode = TestConsoleModeArea();
    areas.editor = TestEditorArea();
    areas.fileDialog = TestFileDialogArea();
    areas.genomeEditor = TestGenomeEditorArea();
    areas.genomeEditorServices = TestGenomeEditorServices();
    areas.inspector = TestInspectorArea();
    areas.mainLoop = TestMainLoopArea();
    registerGuiAreas({
        .browser = areas.browser,
        .browserHandlers = areas.browserHandlers,
        .consoleMode = areas.consoleMode,
        .editor = areas.editor,
        .fileDialog = areas.fileDialog,
        .genomeEditor = areas.genomeEditor,
        .genomeEditorServices = areas.genomeEditorServices,
        .inspector = areas.inspector,
        .mainLoop = areas.mainLoop,
    });
}
