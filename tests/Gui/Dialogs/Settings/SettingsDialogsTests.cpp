/*
 * Checks what adopting the network and display settings changes and what it leaves alone. The
 * fixture installs a real persister, points the network service at a test server and processes
 * both dialogs and the message dialog in each frame. The network test follows a login, the origin
 * of the simulation and the requests at the server through two adoptions, first with the same
 * address and then with a changed one.
 */
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Gui/Controllers/LoginController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Settings/DisplaySettingsDialog.h"
#include "Gui/Dialogs/Settings/NetworkSettingsDialog.h"
#include "GuiTestHarness.h"
#include "Network/NetworkService.h"
#include "Persister/Impl/PersisterFacadeImpl.h"
#include "TestGuiAreas.h"
#include "TestServer/TestServer.h"
#include "TestServerLogin.h"

namespace
{
    class SettingsDialogsTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            _persister->init();
            // The persister is made available before the other parts are initialized, because the
            // logout is sent by one of its workers.
            setPersisterFacade(_persister);
            LoginController::get().init();
            NetworkService::get().init();
            NetworkService::get().setServerAddress(server.getAddress());
            TestGuiAreas::get().browser.onRequestRefresh = [this] { ++refreshCount; };
            setContent([] {
                DelayedExecutionController::get().process();
                for (MainLoopEntity* dialog :
                     std::initializer_list<MainLoopEntity*>{&NetworkSettingsDialog::get(), &DisplaySettingsDialog::get(), &GenericMessageDialog::get()}) {
                    dialog->process();
                }
            });
            runFrames(2);
        }

        void TearDown() override
        {
            // The workers are stopped while the test server still exists. The test areas are reset
            // because their refresh callback refers to this fixture.
            _persister->shutdown();
            setPersisterFacade(nullptr);
            TestGuiAreas::reset();
            GuiTest::TearDown();
        }

        TestServer server;
        std::shared_ptr<_PersisterFacadeImpl> _persister = std::make_shared<_PersisterFacadeImpl>();
        int refreshCount = 0;
    };
}

TEST_F(SettingsDialogsTests, adoptingTheNetworkSettingsEndsTheLoginAndKeepsTheOriginWhileTheAddressStays)
{
    loginAtTestServer(server);
    SimulationOriginService::get().setOrigin(std::string("resource-1"));
    NetworkSettingsDialog::get().open();
    runFrames(2);
    // The reply must be in place before Adopt is clicked, since that click triggers the logout.
    server.setReply("/logout", {.body = R"({"result": true})"});
    clickText("Adopt");
    runFrames(3);
    EXPECT_FALSE(NetworkService::get().isLoggedIn());
    EXPECT_EQ(1, refreshCount);
    // Stopping the persister before counting ensures that its worker has sent the request. It is
    // started again for the second half.
    _persister->shutdown();
    EXPECT_EQ(1u, server.getRequests("/logout").size()) << "sent by a persister worker to the server of the login";
    _persister->restart();
    EXPECT_EQ(std::optional<std::string>("resource-1"), SimulationOriginService::get().getOrigin());

    NetworkSettingsDialog::get().open();
    runFrames(2);
    clickText(server.getAddress());
    // The click may put the caret anywhere in the address; End moves it behind the last character,
    // so the 9 is appended.
    pressKey(GLFW_KEY_END);
    typeCharacters("9");
    runFrame();
    clickText("Adopt");
    runFrames(3);
    EXPECT_EQ(server.getAddress() + "9", NetworkService::get().getServerAddress());
    // The origin names a resource on the former server, so it is dropped once the address changes.
    EXPECT_EQ(std::nullopt, SimulationOriginService::get().getOrigin());
    NetworkService::get().setServerAddress(server.getAddress());
}

// The harness loses the glyphs drawn after the toggle's circle, so "Adopt" is found by its place: the first
// button of the dialog's bottom row.
TEST_F(SettingsDialogsTests, adoptingUnchangedDisplaySettingsKeepsTheModeAndAsksNothing)
{
    auto& window = WindowController::get();
    auto fpsBefore = window.getFps();
    DisplaySettingsDialog::get().open();
    runFrames(2);
    auto dialog = findWindow("Display settings");
    ASSERT_TRUE(dialog.has_value());
    // The point lies 30 pixels from the left edge and 20 above the bottom edge of the window.
    clickAt({dialog->pos.x + 30, dialog->pos.y + dialog->size.y - 20});
    // Leaves time for a message dialog to appear, so that its absence means something.
    runFrames(5);
    EXPECT_FALSE(DisplaySettingsDialog::get().isOpen());
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
    EXPECT_TRUE(window.isWindowedMode());
    EXPECT_EQ(fpsBefore, window.getFps());
}
