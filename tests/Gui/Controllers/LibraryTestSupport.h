/*
 * Provides the surroundings shared by tests that work with the library and its dialogs, and the
 * means to let time pass in them. A derived fixture calls this SetUp first and this TearDown last,
 * hands its per-frame work to setLibraryContent, and then advances by frames; dialogs and delayed
 * calls make no progress in between.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "GuiTestHarness.h"
#include "Persister/Impl/PersisterFacadeImpl.h"

// Frames with a running persister, a small simulation and a library folder of its own per test; the message
// and file dialogs are processed in every frame after the test's own content.
class LibraryTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        libraryFolder = settingsFolder() / ("library-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run may have left under the same test name; a missing folder is
        // no error here.
        std::filesystem::remove_all(libraryFolder);
        std::filesystem::create_directories(libraryFolder);
        GlobalSettings::get().setString("controllers.simulation library.main folder", libraryFolder.string());
        _persister = std::make_shared<_PersisterFacadeImpl>();
        setPersisterFacade(_persister);
        _persister->init();
        SimulationFacade::get()->newSimulation(0, {100, 80}, SimulationParameters());
        setLibraryContent([] {});
    }

    void TearDown() override
    {
        // The persister stops before the simulation is closed, so that none of its workers is
        // still using the world.
        _persister->shutdown();
        setPersisterFacade(nullptr);
        SimulationFacade::get()->closeSimulation();
        // Messages wait behind each other: answer each until none is left.
        for (int i = 0; i < 10 && GenericMessageDialog::get().isOpen(); ++i) {
            runFrames(2);
            // A message without an OK button is taken to be a question and is answered with "No".
            // The frames before let the message appear, those after let it close and the next one
            // open.
            clickText(findTextCenter("OK") ? "OK" : "No");
            runFrames(3);
        }
        GuiTest::TearDown();
    }

    void setLibraryContent(std::function<void()> const& content)
    {
        // The function is copied into the frame's content, but what it captured by reference must
        // stay alive as long as frames run, including those in TearDown.
        setContent([content] {
            content();
            DelayedExecutionController::get().process();
            static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process();
            GenericFileDialog::get().process();
        });
    }

    // Frames until the condition holds; fails the test after ten seconds.
    void runFramesUntil(std::function<bool()> const& condition, std::string const& what)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Checked before the first frame, so a condition that already holds runs none.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                // Leaves only this helper. The calling test is marked as failed but goes on with
                // its next line.
                FAIL() << "timed out waiting for " << what << "; message: " << GenericMessageDialog::get().getMessage();
            }
            runFrame();
        }
    }

    static std::vector<std::string> fileNamesIn(std::filesystem::path const& folder)
    {
        std::vector<std::string> result;
        for (auto const& entry : std::filesystem::directory_iterator(folder)) {
            result.emplace_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order, so the names are sorted to be comparable.
        std::sort(result.begin(), result.end());
        return result;
    }

    std::filesystem::path libraryFolder;

private:
    std::shared_ptr<_PersisterFacadeImpl> _persister;
};
