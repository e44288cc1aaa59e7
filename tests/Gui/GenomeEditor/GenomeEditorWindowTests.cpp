/*
 * Checks the genome editor window from the outside: the tests open genomes in tabs, click the
 * texts and icons found in the last drawn frame, and compare tabs, messages and simulation content
 * with what is expected. A recurring thread is the save point, the saved genome that a tab is
 * compared with to decide whether it has unsaved changes, and the question asked before such
 * changes are lost. Dialogs and settings are shared singletons, so a test that changes them must
 * leave them usable for the next. Look-ups see drawn text, hence frames have to run between an
 * action and its check.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "Base/GlobalSettings.h"
#include "Base/TemporaryFolder.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "GenomeEditorTest.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/GenomeEditor/ChangeColorDialog.h"
#include "Gui/GenomeEditor/CreateSpawningPointDialog.h"
#include "Gui/GenomeEditor/GenomeEditorIcons.h"
#include "Gui/GenomeEditor/PreviewSettingsDialog.h"
#include "Gui/GenomeViews/GenomeWithConstructors.h"
#include "Gui/Inspector/InspectionController.h"
#include "TestGuiAreas.h"

// Adds clicks that need geometry instead of a plain text search: a tab's close button, one of
// several equal icons, and the bounds of a window. Their ASSERT macros return from the helper
// alone, so the calling test goes on after such a failure.
class GenomeEditorWindowTests : public GenomeEditorTest
{
protected:
    void TearDown() override
    {
        // Tests store callbacks that capture the fixture and a faked selection count in the shared
        // areas. They are reset first, so that neither is in force while the base class takes the
        // window away.
        TestGuiAreas::reset();
        GenomeEditorTest::TearDown();
    }

    std::vector<GenomeTabWidget> const& tabs() { return window().getTabs(); }

    // The close button sits at the right end of a tab, after its title; it shows on a hovered tab.
    void clickTabCloseButton(std::string const& title, size_t occurrence = 0)
    {
        // Tab titles are drawn first in one row; the genome's name field may show the title too, further down.
        auto titles = drawnText().findAll(title);
        // The first match gives the height of the tab row. Without a match the row is 0 and the
        // list stays empty, so the assertion below reports the missing title.
        auto rowY = titles.empty() ? 0.0f : titles.front().first.y;
        // Titles of one row share exactly the same y, which makes the plain float comparison
        // sufficient. What remains are tabs, and occurrence counts among these.
        std::erase_if(titles, [rowY](auto const& rect) { return rect.first.y != rowY; });
        ASSERT_LT(occurrence, titles.size()) << title << "; the frame drew:\n" << drawnText().describe();
        auto const& [titleMin, titleMax] = titles[occurrence];
        auto fontSize = ImGui::GetFontSize();
        // The middle of the button is half a font size past the spacing that follows the title.
        // With a title ending at x = 100, a spacing of 4 and a font size of 14 that is 100 + 4 + 7
        // = 111.
        ImVec2 button{titleMax.x + ImGui::GetStyle().ItemInnerSpacing.x + fontSize / 2, (titleMin.y + titleMax.y) / 2};
        moveMouse(button);
        runFrames(2);
        clickAt(button);
        runFrames(2);
    }

    // Several toolbar buttons show the same icon; they are drawn from left to right.
    void clickToolbarIcon(std::string const& icon, size_t occurrence)
    {
        auto icons = drawnText().findAll(icon);
        ASSERT_LT(occurrence, icons.size()) << icon << "; the frame drew:\n" << drawnText().describe();
        // Sorting by the left edge makes occurrence independent of the order in which the matches
        // were collected: 0 is the leftmost icon, 1 the next one to its right.
        std::sort(icons.begin(), icons.end(), [](auto const& left, auto const& right) { return left.first.x < right.first.x; });
        auto const& [iconMin, iconMax] = icons[occurrence];
        clickAt({(iconMin.x + iconMax.x) / 2, (iconMin.y + iconMax.y) / 2});
        runFrames(2);
    }

    // Both corners of a text have to lie within the window's rectangle. A text that is not found
    // ends the check at once, so the texts after it in the list are not looked at.
    void expectShownInside(std::string const& windowName, std::vector<std::string> const& texts)
    {
        auto window = findWindow(windowName);
        ASSERT_TRUE(window) << windowName;
        for (auto const& text : texts) {
            auto rect = drawnText().find(text);
            ASSERT_TRUE(rect) << text << " is cut or missing; the frame drew:\n" << drawnText().describe();
            EXPECT_GE(rect->first.x, window->pos.x) << text;
            EXPECT_GE(rect->first.y, window->pos.y) << text;
            EXPECT_LE(rect->second.x, window->pos.x + window->size.x) << text;
            EXPECT_LE(rect->second.y, window->pos.y + window->size.y) << text;
        }
    }
};

TEST_F(GenomeEditorWindowTests, aNewWindowShowsOneGeneratedGenomeWithItsCountsAndDefaults)
{
    ASSERT_EQ(1u, tabs().size());
    auto const& genome = tabs().front()->getGenome();
    EXPECT_FALSE(genome._name.empty());
    EXPECT_EQ(-180.0f, genome._frontAngle);
    ASSERT_EQ(1u, genome._genes.size());
    EXPECT_EQ("Gene 0", genome._genes.front()._name);
    EXPECT_EQ(1u, genome._genes.front()._nodes.size());
    EXPECT_TRUE(window().getEditData()->showNodeIndex);
    EXPECT_FALSE(window().getEditData()->detailSimulation);
    EXPECT_TRUE(window().getEditData()->showNeuralActivityEditor);
    EXPECT_TRUE(drawnText().contains("1 gene")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("1 node"));
    EXPECT_TRUE(drawnText().contains("Selected: Node 0"));
    EXPECT_FALSE(drawnText().contains("Unsaved changes"));

    // Every click adds a tab and selects it, so two clicks lead to three tabs with index 2
    // selected. The names are compared in all three pairs, because two neighbouring differences
    // would still allow the first and last to be equal.
    clickText("+");
    runFrames(3);
    clickText("+");
    runFrames(3);
    ASSERT_EQ(3u, tabs().size());
    EXPECT_NE(tabs()[0]->getGenome()._name, tabs()[1]->getGenome()._name);
    EXPECT_NE(tabs()[1]->getGenome()._name, tabs()[2]->getGenome()._name);
    EXPECT_NE(tabs()[0]->getGenome()._name, tabs()[2]->getGenome()._name);
    EXPECT_EQ(2, window().getSelectedTabIndex());
}

TEST_F(GenomeEditorWindowTests, openingAnEqualGenomeSelectsTheLastTabHoldingItUnlessANewTabIsForced)
{
    auto genome = genomeWithGenes({2, 1});
    openInNewTab(genome);
    ASSERT_EQ(1u, tabs().size()) << "the untouched starting tab gives way to the opened genome";
    openInNewTab(genomeWithGenes({3}));
    openInNewTab(genome);
    openInNewTab(genomeWithGenes({4}));
    // The tabs now hold {2, 1}, {3}, {2, 1} and {4}. The genome in question sits at indices 0 and
    // 2, with a different one selected, so the selection has to move to show that the last match
    // was taken.
    ASSERT_EQ(4u, tabs().size());

    // The name is changed and restored without a frame in between, so the tab has to be found by
    // its present content.
    tabs()[2]->getEditData()->genome._name = "changed and back";
    tabs()[2]->getEditData()->genome._name = genome._name;
    auto copy = genome;
    // A different id must not prevent the match: the genome counts as equal by its content, and no
    // fifth tab appears.
    copy._id = 12345;
    // Without the forced tab, the call selects index 2 and puts the colour key 7 there. The equal
    // genome at index 0 stays without a key.
    window().openTab(copy, false, false, 7);
    runFrames(3);
    EXPECT_EQ(4u, tabs().size());
    EXPECT_EQ(2, window().getSelectedTabIndex());
    EXPECT_EQ(7, tabs()[2]->getColorKey());
    EXPECT_FALSE(tabs()[0]->getColorKey());

    window().openTab(copy, false, false, std::nullopt);
    runFrames(3);
    EXPECT_FALSE(tabs()[2]->getColorKey()) << "an empty lineage removes the marker";

    window().openTab(copy, true, false, std::nullopt);
    runFrames(3);
    EXPECT_EQ(5u, tabs().size());
    EXPECT_EQ(4, window().getSelectedTabIndex());

    // A genome opened from a file always gets a tab of its own, in the editor brought to the front.
    window().setOn(false);
    window().openGenomeInNewTab(copy);
    runFrames(3);
    EXPECT_EQ(6u, tabs().size());
    EXPECT_EQ(5, window().getSelectedTabIndex());
    EXPECT_TRUE(window().isOn());
}

TEST_F(GenomeEditorWindowTests, editsShowAsUnsavedUntilASavePointOrARevert)
{
    // genome() is a reference into the selected tab's edit data, so the assignment is an edit like
    // one made in the window. The frames let title and status bar follow.
    genome()._name = "Edited";
    runFrames(2);
    EXPECT_EQ("* Edited", selectedTab().getTitle());
    EXPECT_TRUE(drawnText().contains("Unsaved changes"));

    clickText(GenomeEditorIcons::Undo);
    runFrames(2);
    EXPECT_NE("Edited", genome()._name);
    EXPECT_FALSE(drawnText().contains("Unsaved changes"));

    genome()._name = "Edited";
    runFrames(2);
    // Unlike the revert above, this keeps the edited name and moves the save point to it, so the
    // star leaves the title while the genome stays as it is.
    clickText(GenomeEditorIcons::Camera);
    runFrames(2);
    EXPECT_EQ("Edited", genome()._name);
    EXPECT_FALSE(selectedTab().hasUnsavedChanges());
    EXPECT_EQ("Edited", selectedTab().getTitle());
}

// "Inspect genomes" (ALT+F) opens the genome of a creature of the world, which has been through the engine.
TEST_F(GenomeEditorWindowTests, aGenomeInspectedFromTheWorldOpensWithoutUnsavedChanges)
{
    // Routes genomes that the inspection opens into this fixture's window. The callback captures
    // the fixture, which is why TearDown has to reset the areas.
    TestGuiAreas::get().genomeEditor.onOpenGenomeTab = [this](GenomeDesc const& genome, std::optional<int> const& lineageId) {
        window().openGenomeTab(genome, lineageId);
    };
    auto shaped = genomeWithGenes({4, 3});
    shaped._genes.at(0)._shape = GeneShape_Triangle;
    shaped._genes.at(1)._shape = GeneShape_Zigzag;
    struct Case
    {
        std::string name;
        GenomeDesc genome;
    };
    // The genomes are copied into the cases before the loop starts, as opening other genomes can
    // replace the starting tab that the first case is taken from.
    std::vector<Case> const cases = {
        {"the genome of the starting tab", tabs().front()->getGenome()},
        {"plain genes", genomeWithGenes({2, 1})},
        {"shaped genes", shaped},
        {"a grown creature", createGenomeWithConstructors({{{.node = 5, .gene = 1}}, {{.node = 2, .gene = 2}}, {}})}};
    for (auto const& [name, genome] : cases) {
        // Each case starts with an empty world, so the selection over the full 200 x 100 area
        // below can only catch what grew from this case's seed and not a creature of an earlier
        // round.
        _facade->clear();
        _facade->addAndSelectSimulationData(GenomeDescEditService::get().createSeed(genome, {100, 50}, 0, true));
        _facade->calcTimesteps(300);
        _facade->setSelectionInArea({0, 0}, {200, 100});
        InspectionController::get().inspectSelectedGenomes();
        runFrames(3);
        EXPECT_FALSE(selectedTab().hasUnsavedChanges()) << name;
        EXPECT_FALSE(drawnText().contains("Unsaved changes")) << name;
        EXPECT_EQ(std::string::npos, selectedTab().getTitle().find("* ")) << name;
    }
}

TEST_F(GenomeEditorWindowTests, aDigestorKeepsItsConductivityWhenShownAndTakesTheComplementOfAnEditedConversion)
{
    // Mutated conductivities whose complement does not round-trip in floats, and values that do.
    for (auto conductivity : {0.1726776f, 0.3f, 0.77f, 0.5f}) {
        auto digestor = genomeWithGenes({1});
        digestor._genes.at(0)._nodes.at(0)._cellType = DigestorGenomeDesc{._rawEnergyConductivity = conductivity};
        openInNewTab(digestor);
        runFrames(3);
        ASSERT_TRUE(drawnText().contains("Energy conversion")) << conductivity;
        EXPECT_FALSE(selectedTab().hasUnsavedChanges()) << conductivity;
        // The comparison is exact because the field shows 1 minus the stored value. Writing back
        // an untouched field could change the last bits of the conductivity, and the tab would
        // then count as edited just by being shown.
        EXPECT_EQ(conductivity, std::get<DigestorGenomeDesc>(genome()._genes.at(0)._nodes.at(0)._cellType)._rawEnergyConductivity);
    }

    auto digestor = genomeWithGenes({1});
    digestor._genes.at(0)._nodes.at(0)._cellType = DigestorGenomeDesc{._rawEnergyConductivity = 0.3f};
    openInNewTab(digestor);
    runFrames(3);
    // A stored conductivity of 0.3 is shown as 1 - 0.3 = 0.70, so this text locates the field to
    // edit.
    auto conversion = findTextCenter("0.70");
    ASSERT_TRUE(conversion);
    // The click with the modifier held turns the slider into a text field. The modifier is
    // released before the next frame, and the key combination after it selects the old number so
    // that typing replaces it.
    setModifiers(true);
    clickAt(*conversion);
    setModifiers(false);
    runFrame();
    pressKey(GLFW_KEY_A, true);
    typeCharacters("0.9");
    pressKey(GLFW_KEY_ENTER);
    runFrames(2);
    // The typed conversion of 0.9 is stored as 1 - 0.9, which is 0.1 only up to rounding; hence
    // the tolerance, in contrast to the exact check for unedited values.
    EXPECT_NEAR(0.1f, std::get<DigestorGenomeDesc>(genome()._genes.at(0)._nodes.at(0)._cellType)._rawEnergyConductivity, 1e-6f);
    EXPECT_TRUE(selectedTab().hasUnsavedChanges());
}

TEST_F(GenomeEditorWindowTests, theSandboxToolbarWrapsInsideTheWindowWhenTheViewAreaIsNarrow)
{
    auto defaultWidth = selectedTab().getLayoutData()->_inspectorWidth;
    // A wider inspector takes its room from the view area, so the three widths make the toolbar
    // narrower step by step. Both texts must stay uncut at each of them.
    for (auto inspectorWidth : {defaultWidth, defaultWidth + 150, defaultWidth + 300}) {
        selectedTab().getLayoutData()->_inspectorWidth = inspectorWidth;
        runFrames(3);
        expectShownInside("Genome editor", {"% speed", "TPS:"});
    }
}

// A tree pane narrower than its table cuts columns at its right edge; its horizontal scrollbar must reach them whole.
TEST_F(GenomeEditorWindowTests, theReferencesColumnOfANarrowTreeIsReachedWholeByScrolling)
{
    auto genome = createGenomeWithConstructors({{{.node = 5, .gene = 1}}, {{.node = 2, .gene = 2}}, {}});
    genome._genes.at(1)._name = "Long arm of the creature";
    openInNewTab(genome);
    runFrames(3);
    // The right edge of the tree pane in screen coordinates: the window's left edge plus the width
    // given to the tree.
    auto paneRight = findWindow("Genome editor")->pos.x + selectedTab().getLayoutData()->_genomeEditorWidth;
    ASSERT_FALSE(drawnText().contains("Gene 1: Long arm of the creature")) << "the tree is wide enough to show the column unscrolled";

    auto name = findTextCenter("Name");
    ASSERT_TRUE(name);
    moveMouse(*name);
    // Header and longest cell both have to be drawn and end before the pane's edge. The edge test
    // is needed since a match further right does not lie in the visible part of the tree.
    auto isColumnWhole = [&] {
        for (auto const& text : {"References", "Gene 1: Long arm of the creature"}) {
            auto rect = drawnText().find(text);
            if (!rect || rect->second.x > paneRight) {
                return false;
            }
        }
        return true;
    };
    // With this modifier held the wheel scrolls sideways. The mouse already rests on the Name
    // header, so the wheel acts on the tree and not on another pane.
    setModifiers(false, false, true);
    auto whole = false;
    // Small steps with a check after each frame keep the scroll from jumping past a position that
    // shows the column whole. The limit of 100 steps ends the search if there is none.
    for (int step = 0; step < 100 && !whole; ++step) {
        addWheel(-0.2f);
        runFrame();
        whole = isColumnWhole();
    }
    EXPECT_TRUE(whole) << "no scroll position shows the column whole; the last frame drew:\n" << drawnText().describe();
}

TEST_F(GenomeEditorWindowTests, changeColorOpensUnscrolledWithAllItsRowsShown)
{
    // The dialog is opened twice because it is shared and may carry size or scroll position over
    // from the first showing; the second must look the same.
    for (int opening = 0; opening < 2; ++opening) {
        ChangeColorDialog::get().open(selectedTab().getEditData());
        runFrames(3);
        expectShownInside("Change color", {"Filter", "Restrict to selected gene", "Color transition rule", "OK", "Cancel"});
        EXPECT_EQ(0.0f, ImGui::FindWindowByName("Change color")->Scroll.y) << opening;
        clickText("Cancel");
        runFrames(2);
    }
}

// The pasted genome is an edit of the tab, as any other: the save point of the tab's file stays, and edits that
// were not saved are replaced only after a Yes.
TEST_F(GenomeEditorWindowTests, aPastedGenomeKeepsItsIdAndTheTabsSavePointAndReplacesUnsavedEditsOnlyAfterYes)
{
    openInNewTab(genomeWithGenes({2}));
    clickText(GenomeEditorIcons::Copy);
    runFrames(2);
    auto copied = genome();

    openInNewTab(genomeWithGenes({5, 1}));
    auto opened = genome();
    clickText(GenomeEditorIcons::Paste);
    runFrames(2);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << "a tab without unsaved edits loses nothing";
    EXPECT_EQ(copied, genome());
    EXPECT_TRUE(selectedTab().hasUnsavedChanges());
    // Pasting replaces the edited genome alone. The saved one is still {5, 1}, which is what the
    // revert below brings back.
    EXPECT_EQ(opened, selectedTab().getSavedGenome());
    clickText(GenomeEditorIcons::Undo);
    runFrames(2);
    EXPECT_EQ(opened, genome()) << "Revert to save point brings the tab's own genome back";

    genome()._name = "Edited";
    // Gene 1 exists in {5, 1} but not in the pasted genome with its single gene, so the paste
    // after Yes meets a selection that it has to drop.
    selectGene(1);
    auto edited = genome();
    // No has to come first: it leaves the genome named Edited, so the second round gets the very
    // same question. After Yes the genome carries the pasted name and the expected message would
    // no longer fit.
    for (auto const& [answer, replaced] : {std::pair{"No", false}, {"Yes", true}}) {
        clickText(GenomeEditorIcons::Paste);
        ASSERT_TRUE(isMessageShown("unsaved changes")) << drawnText().describe();
        EXPECT_EQ(
            "The genome \"Edited\" has unsaved changes. Do you really want to replace it with the pasted genome?", GenericMessageDialog::get().getMessage());
        // The loop variable hides the helper of the same name, so the call needs this.
        this->answer(answer);
        EXPECT_EQ(replaced ? copied : edited, genome()) << answer;
        EXPECT_EQ(opened, selectedTab().getSavedGenome()) << answer;
        // Holds for both answers: after No the edits remain, and after Yes the pasted genome
        // differs from the save point too.
        EXPECT_TRUE(selectedTab().hasUnsavedChanges()) << answer;
    }
    EXPECT_TRUE(drawnText().contains("1 gene")) << "the selection of the second gene, which the pasted genome lacks, is let go";
    clickText(GenomeEditorIcons::Undo);
    runFrames(2);
    EXPECT_EQ(opened, genome());
}

TEST_F(GenomeEditorWindowTests, injectingAGenomeWithWarningsAsksFirst)
{
    // Reports one selected creature to the editor, as the injection acts on the selection and
    // nothing was selected in the simulation itself.
    TestGuiAreas::get().editor.numSelectedCreatures = 1;
    // No node of gene 0 constructs gene 1, so gene 1 is unreachable and the genome carries a
    // warning.
    auto genome = genomeWithGenes({1, 1});
    openInNewTab(genome);
    // The changed name serves as a probe. Injecting makes the genome the save point, so changes
    // that are still unsaved after No show that the injection did not happen.
    editData().genome._name = "with an unreachable gene";
    runFrames(2);
    ASSERT_TRUE(selectedTab().hasUnsavedChanges());

    clickText(GenomeEditorIcons::Syringe);
    ASSERT_TRUE(isMessageShown("that offspring would correct")) << drawnText().describe();
    answer("No");
    EXPECT_TRUE(selectedTab().hasUnsavedChanges()) << "nothing was injected";

    clickText(GenomeEditorIcons::Syringe);
    ASSERT_TRUE(isMessageShown("that offspring would correct"));
    answer("Yes");
    EXPECT_FALSE(selectedTab().hasUnsavedChanges()) << "the injected genome is the save point";
}

// A genome without genes builds nothing; the tools refuse such a seed too.
TEST_F(GenomeEditorWindowTests, aGenomeWithoutGenesIsNeitherInjectedNorSeededNorSpawnedAndTheMessageSaysWhy)
{
    TestGuiAreas::get().editor.numSelectedCreatures = 1;
    auto empty = genomeWithGenes({});
    empty._name = "Empty";
    openInNewTab(empty);
    ASSERT_TRUE(genome()._genes.empty());
    // Taken before the clicks, so that the comparison after the loop reveals a seed placed by any
    // of the four buttons.
    auto const numObjects = _facade->getSimulationData()._objects.size();
    struct Case
    {
        std::string button;
        std::string icon;
        size_t occurrence;
        std::string consequence;
    };
    // The three seed buttons share one icon and are told apart by their place from the left, 0 to
    // 2. A reordered toolbar would need these numbers changed.
    for (auto const& [button, icon, occurrence, consequence] : std::vector<Case>{
             {"Inject genome", GenomeEditorIcons::Syringe, 0, "it cannot be injected"},
             {"Create seed", GenomeEditorIcons::Seedling, 0, "no seed can be created from it"},
             {"Create seed with energy", GenomeEditorIcons::Seedling, 1, "no seed can be created from it"},
             {"Create spawning point", GenomeEditorIcons::Seedling, 2, "no spawning point can be created for it"},
         }) {
        SCOPED_TRACE(button);
        clickToolbarIcon(icon, occurrence);
        ASSERT_TRUE(isMessageShown("has no genes")) << drawnText().describe();
        EXPECT_EQ("The genome \"Empty\" has no genes, so " + consequence + ". Please add a gene first.", GenericMessageDialog::get().getMessage());
        answer("OK");
        EXPECT_FALSE(CreateSpawningPointDialog::get().isOpen());
    }
    auto const content = _facade->getSimulationData();
    EXPECT_EQ(numObjects, content._objects.size());
    EXPECT_TRUE(content._spawningPoints.empty());
}

TEST_F(GenomeEditorWindowTests, aBrokenGenomeFileShowsItsErrorAndOpensNothing)
{
    TemporaryFolder folder;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the dialog opens it.
    std::ofstream(folder.path() / "broken.genome") << "not a genome";
    // The folder is stored before the controller is initialised, so that the file dialog starts
    // where the broken file lies.
    GlobalSettings::get().setString("dialogs.directory.reference path", folder.path().string() + "/");
    FileTransferController::get().init();
    openInNewTab(genomeWithGenes({1}));

    clickText(GenomeEditorIcons::FolderOpen);
    runFrames(3);
    clickText("broken.genome");
    runFrames(2);
    clickText("Open");
    ASSERT_TRUE(isMessageShown("The selected file could not be opened.")) << drawnText().describe();
    answer("OK");
    runFrames(3);
    // The opened genome has replaced the untouched starting tab, so one tab means that the failed
    // file added none.
    EXPECT_EQ(1u, tabs().size());
}

TEST_F(GenomeEditorWindowTests, theWarningCountOfTheStatusBarLeadsToTheGeneNetwork)
{
    openInNewTab(genomeWithGenes({1, 1, 1}));
    EXPECT_TRUE(drawnText().contains("3 genes")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("3 nodes"));
    // None of the three genes constructs another, so genes 1 and 2 cannot be reached from gene 0:
    // two unreachable genes, two warnings.
    ASSERT_TRUE(drawnText().contains("2 warnings"));
    EXPECT_EQ(GenomeView::Phenotype, selectedTab().getSelectedView());
    clickText("2 warnings");
    runFrames(2);
    EXPECT_EQ(GenomeView::GeneNetwork, selectedTab().getSelectedView());
}

TEST_F(GenomeEditorWindowTests, spawningPointsGetTheGenomeWithFreshIdsAtTheViewCentre)
{
    auto genome = genomeWithGenes({2});
    genome._name = "Spawned";
    // The same genome goes through the dialog twice, which shows that ids and lineage are drawn
    // anew for each spawning point and not once per genome.
    for (int round = 0; round < 2; ++round) {
        CreateSpawningPointDialog::get().open(genome);
        runFrames(3);
        ASSERT_TRUE(drawnText().contains("Spawning point for Spawned")) << drawnText().describe();
        clickText("OK");
        runFrames(3);
    }
    auto spawningPoints = _facade->getSimulationData()._spawningPoints;
    ASSERT_EQ(2u, spawningPoints.size());
    auto const& first = spawningPoints[0];
    auto const& second = spawningPoints[1];
    EXPECT_NE(first._id, second._id);
    ASSERT_EQ(1u, first._genomes.size());
    EXPECT_NE(first._genomes[0]._genome._id, second._genomes[0]._genome._id);
    EXPECT_NE(genome._id, first._genomes[0]._genome._id);
    EXPECT_NE(first._genomes[0]._lineageId, second._genomes[0]._lineageId);
    EXPECT_EQ(genome._genes, first._genomes[0]._genome._genes);
    // These are the dialog's initial values. The dialog keeps what was entered, so the numbers
    // hold only as long as other tests put changed fields back.
    EXPECT_EQ(2000, first._interval);
    EXPECT_EQ(50, first._autoTriggerInterval);
    EXPECT_EQ(10, first._maxNumGenomes);
    EXPECT_EQ(1023, first._restrictToColors);
}

TEST_F(GenomeEditorWindowTests, aSpawningPointCountBeyondItsBoundIsTakenAtItWithAWord)
{
    struct Case
    {
        std::string label;
        std::string typed;
        std::string message;
        std::function<int(SpawningPointDesc const&)> value;
        int taken;
        std::string restored;  // the dialog keeps its values; the next test finds the defaults
    };
    auto concatenations = [](SpawningPointDesc const& point) { return point._numConcatenations; };
    auto spawnInterval = [](SpawningPointDesc const& point) { return point._interval; };
    auto buildInterval = [](SpawningPointDesc const& point) { return point._autoTriggerInterval; };
    // The bound is one below the largest int: 2147483647 - 1 = 2147483646, the number that the
    // message names.
    auto const largest = std::numeric_limits<int>::max() - 1;
    auto genome = genomeWithGenes({1});
    for (auto const& [label, typed, message, value, taken, restored] : std::vector<Case>{
             {"Concatenations", "0", "Must be at least 1, taken as 1", concatenations, 1, "1"},
             {"Concatenations", "1e30", "Must lie between 1 and 2147483646, taken as 2147483646", concatenations, largest, "1"},
             {"Spawn interval", "-5", "Must be at least 1, taken as 1", spawnInterval, 1, "2000"},
             {"Build interval", "0", "Must be at least 1, taken as 1", buildInterval, 1, "50"},
         }) {
        SCOPED_TRACE(label + ": " + typed);
        auto typeIntoField = [&](std::string const& text, bool checkMessage) {
            CreateSpawningPointDialog::get().open(genome);
            runFrames(3);
            auto labelRect = drawnText().find(label);
            ASSERT_TRUE(labelRect) << drawnText().describe();
            // The input field lies to the left of its label, so the click goes 150 pixels left of
            // the label's start, at half its height.
            clickAt({labelRect->first.x - 150, (labelRect->first.y + labelRect->second.y) / 2});
            pressKey(GLFW_KEY_A, true);
            typeCharacters(text);
            runFrame();
            // The message is looked for while the field is still being edited, before Enter takes
            // the value over.
            if (checkMessage) {
                EXPECT_TRUE(drawnText().contains(message)) << drawnText().describe();
            }
            pressKey(GLFW_KEY_ENTER);
            runFrame();
            clickText("OK");
            runFrames(3);
        };
        typeIntoField(typed, true);
        // Every confirmed dialog adds a spawning point, the restoring ones included. The last
        // entry is therefore the one made from the value just typed.
        auto spawningPoints = _facade->getSimulationData()._spawningPoints;
        ASSERT_FALSE(spawningPoints.empty());
        EXPECT_EQ(taken, value(spawningPoints.back()));
        // Entering the default again also needs OK, as that is how the dialog takes its values
        // over. The message is not checked here because a value within the bounds brings none.
        typeIntoField(restored, false);
    }
}

TEST_F(GenomeEditorWindowTests, adoptedPreviewSettingsChangeTheirTabAndNewTabsButNotOtherTabs)
{
    openInNewTab(genomeWithGenes({1}));
    openInNewTab(genomeWithGenes({2}));
    auto& dialog = PreviewSettingsDialog::get();
    // The dialog gets two targets: the window's edit data, which new tabs start from, and that of
    // tab 0. Tab 1 is in neither, so it has to keep its setting.
    dialog.setup(window().getEditData(), tabs()[0]->getEditData());
    dialog.open();
    runFrames(3);
    ASSERT_TRUE(drawnText().contains("Node index")) << drawnText().describe();
    // One click moves the choice from Node index to Cell type. The Cancel that follows must leave
    // showNodeIndex as it was.
    clickText("\uF0DA");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Cell type"));
    clickText("Cancel");
    runFrames(3);
    EXPECT_TRUE(tabs()[0]->getEditData()->showNodeIndex);

    dialog.open();
    runFrames(3);
    // After the cancelled round the dialog starts from Node index again, so a single click leads
    // away from it once more.
    clickText("\uF0DA");
    runFrames(2);
    clickText("Adopt");
    runFrames(3);
    EXPECT_FALSE(tabs()[0]->getEditData()->showNodeIndex);
    EXPECT_FALSE(window().getEditData()->showNodeIndex);
    EXPECT_TRUE(tabs()[1]->getEditData()->showNodeIndex);
}

TEST_F(GenomeEditorWindowTests, aTabsCloseButtonClosesASavedTabAtOnceAndAsksBeforeClosingOneWithUnsavedChanges)
{
    openInNewTab(genomeWithGenes({1}));
    openInNewTab(genomeWithGenes({2}));
    genome()._name = "Edited";
    runFrames(2);
    openInNewTab(genomeWithGenes({3}));
    ASSERT_EQ(3u, tabs().size());

    // No comes first and keeps all three tabs, so the edited one is still there to be closed with
    // Yes. It is not the selected tab, which shows that the button acts on its own tab.
    for (auto const& [answer, numTabsLeft] : {std::pair{"No", 3u}, {"Yes", 2u}}) {
        clickTabCloseButton("* Edited");
        ASSERT_TRUE(isMessageShown("unsaved changes")) << drawnText().describe();
        EXPECT_EQ("The genome \"Edited\" has unsaved changes. Do you really want to close its tab?", GenericMessageDialog::get().getMessage());
        this->answer(answer);
        EXPECT_EQ(numTabsLeft, tabs().size()) << answer;
        if (numTabsLeft == 3u) {
            auto edited = drawnText().find("* Edited");
            auto otherTabs = drawnText().findAll("Test genome");
            ASSERT_TRUE(edited && !otherTabs.empty()) << drawnText().describe();
            EXPECT_LT(edited->first.x, otherTabs.back().first.x) << "the tab kept its place in the tab bar";
        }
    }
    EXPECT_FALSE(drawnText().contains("Edited"));

    // The two tabs left carry the same title, so the second match in the row is meant. Neither has
    // unsaved changes.
    clickTabCloseButton("Test genome", 1);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << "a saved tab closes without a question";
    ASSERT_EQ(1u, tabs().size());
    EXPECT_EQ(1u, tabs().front()->getGenome()._genes.size());
    EXPECT_EQ(0, window().getSelectedTabIndex());
}

TEST_F(GenomeEditorWindowTests, closeOtherTabsNamesTheOtherTabsWithUnsavedChangesAndClosesNoneOfThemUnlessConfirmed)
{
    openInNewTab(genomeWithGenes({1}));
    genome()._name = "First edit";
    runFrames(2);
    openInNewTab(genomeWithGenes({2}));
    genome()._name = "Second edit";
    runFrames(2);
    openInNewTab(genomeWithGenes({3}));
    genome()._name = "Kept";
    runFrames(2);
    openInNewTab(genomeWithGenes({4}));
    ASSERT_EQ(4u, tabs().size());
    // An equal genome is already open at index 2, so this call just switches to that tab and adds
    // none.
    window().openTab(tabs()[2]->getGenome(), false, false, std::nullopt);
    runFrames(3);
    ASSERT_EQ(2, window().getSelectedTabIndex());

    for (auto const& [answer, numTabsLeft] : {std::pair{"No", 4u}, {"Yes", 1u}}) {
        clickText(GenomeEditorIcons::WindowClose);
        ASSERT_TRUE(isMessageShown("unsaved changes")) << drawnText().describe();
        // Kept is edited as well but is the tab that stays, and the fourth tab is unedited. That
        // leaves two names for the question.
        EXPECT_EQ(
            "The genomes \"First edit\" and \"Second edit\" have unsaved changes. Do you really want to close these tabs?",
            GenericMessageDialog::get().getMessage());
        this->answer(answer);
        EXPECT_EQ(numTabsLeft, tabs().size()) << answer;
    }
    EXPECT_EQ("Kept", tabs().front()->getGenome()._name);
    EXPECT_EQ(0, window().getSelectedTabIndex());
}

// A genome without a name is named as unnamed in the questions, not as "".
TEST_F(GenomeEditorWindowTests, theQuestionsBeforePastingOverAndClosingTabsCallAGenomeWithoutANameUnnamed)
{
    openInNewTab(genomeWithGenes({2}));
    clickText(GenomeEditorIcons::Copy);
    openInNewTab(genomeWithGenes({1}));
    genome()._name = "Edited";
    runFrames(2);
    openInNewTab(genomeWithGenes({3}));
    // Clearing the name is itself the unsaved change, so the question has to be asked about a
    // genome that has no name to show.
    genome()._name.clear();
    runFrames(2);

    clickText(GenomeEditorIcons::Paste);
    ASSERT_TRUE(isMessageShown("unsaved changes")) << drawnText().describe();
    EXPECT_EQ("The unnamed genome has unsaved changes. Do you really want to replace it with the pasted genome?", GenericMessageDialog::get().getMessage());
    answer("No");

    // Switches to the first tab, whose {2} is unedited. The edited tab and the unnamed one, kept
    // by the No above, are now the others.
    window().openTab(genomeWithGenes({2}), false, false, std::nullopt);
    runFrames(3);
    clickText(GenomeEditorIcons::WindowClose);
    ASSERT_TRUE(isMessageShown("unsaved changes")) << drawnText().describe();
    EXPECT_EQ(
        "The genomes \"Edited\" and 1 unnamed genome have unsaved changes. Do you really want to close these tabs?", GenericMessageDialog::get().getMessage());
    answer("No");
}

// As many names as the exit question gives, so that the question keeps its buttons in view.
TEST_F(GenomeEditorWindowTests, closeOtherTabsNamesFiveUnsavedGenomesAndCountsTheRest)
{
    for (int numNodes = 1; numNodes <= 7; ++numNodes) {
        openInNewTab(genomeWithGenes({numNodes}));
        genome()._name = "Edit " + std::to_string(numNodes);
        runFrames(2);
    }
    openInNewTab(genomeWithGenes({8}));
    auto numTabs = tabs().size();

    clickText(GenomeEditorIcons::WindowClose);
    ASSERT_TRUE(isMessageShown("unsaved changes")) << drawnText().describe();
    // Seven edited tabs are to be closed: the first five are named and 7 - 5 = 2 are counted. The
    // selected eighth tab is unedited and stays out of the count.
    EXPECT_EQ(
        "The genomes \"Edit 1\", \"Edit 2\", \"Edit 3\", \"Edit 4\", \"Edit 5\" and 2 other genomes have unsaved changes. Do you really want to "
        "close these tabs?",
        GenericMessageDialog::get().getMessage());
    answer("No");
    EXPECT_EQ(numTabs, tabs().size());
}

TEST_F(GenomeEditorWindowTests, reopenedUnsavedGenomesReplaceTheUntouchedStartingTabAndShowTheirMarkUntilReverted)
{
    auto edited = genomeWithGenes({2, 1});
    edited._name = "Edited";
    auto savePoint = genomeWithGenes({2});
    savePoint._name = "Edited";
    window().setOn(false);
    // The second entry swaps genome and save point of the first. Both are named Edited and differ
    // just in their genes, so both are unsaved and both names appear in the list further down.
    window().reopenUnsavedGenomes({{.genome = edited, .savedGenome = savePoint}, {.genome = savePoint, .savedGenome = edited}});
    EXPECT_TRUE(window().isOn());
    // No frame has run since the call, so this also covers genomes that are still waiting for
    // their tab.
    ASSERT_EQ(2u, window().getUnsavedGenomes().size()) << "tabs not shown yet count as well";
    runFrames(3);
    ASSERT_EQ(2u, tabs().size());
    EXPECT_EQ("* Edited", tabs()[0]->getTitle());
    EXPECT_EQ((std::vector<std::string>{"Edited", "Edited"}), window().getUnsavedGenomeNames());
    EXPECT_TRUE(drawnText().contains("Unsaved changes"));

    window().openTab(tabs()[0]->getGenome(), false, false, std::nullopt);
    runFrames(3);
    ASSERT_EQ(0, window().getSelectedTabIndex());
    selectedTab().markAsSaved();
    EXPECT_EQ(1u, window().getUnsavedGenomes().size());
    // Puts the earlier save point back after markAsSaved had moved it to the current genome. The
    // tab is unsaved again, and the revert takes it from the two genes of {2, 1} to the one gene
    // of {2}.
    selectedTab().setSavedGenome(savePoint);
    clickText(GenomeEditorIcons::Undo);
    runFrames(2);
    EXPECT_EQ(1u, genome()._genes.size()) << "the save point came back with the genome";
    EXPECT_FALSE(selectedTab().hasUnsavedChanges());
}
