/*
 * Sends messages through the shared LoggingService and checks what a _GuiLogger has collected. A
 * logger receives messages from its construction to its destruction, and its list for Unimportant
 * holds the important ones as well.
 */
#include <string>

#include <gtest/gtest.h>

#include "Base/LoggingService.h"
#include "Gui/Core/GuiLogger.h"

TEST(GuiLoggerTests, keepsAllMessagesAndTheImportantOnesApartInArrivalOrder)
{
    // The service's own first line (its time zone) arrives before the logger exists.
    auto& logging = *LoggingService::get();
    logging.log(LogPriority::Unimportant, "before the logger");
    _GuiLogger logger;
    for (int i = 0; i < 3000; ++i) {
        // Numbers divisible by 3 are important: 0, 3, up to 2997, which makes 1000 of 3000.
        logging.log(i % 3 == 0 ? LogPriority::Important : LogPriority::Unimportant, "message " + std::to_string(i));
    }
    auto const& all = logger.getMessages(LogPriority::Unimportant);
    ASSERT_EQ(3000u, all.size());
    EXPECT_EQ("message 2999", all.back().message);
    auto const& important = logger.getMessages(LogPriority::Important);
    ASSERT_EQ(1000u, important.size());
    EXPECT_EQ("message 0", important.front().message);
    EXPECT_EQ("message 2997", important.back().message);
    EXPECT_EQ(LogPriority::Important, important[1].priority);
}

TEST(GuiLoggerTests, receivesNothingAfterItsDestruction)
{
    {
        _GuiLogger logger;
    }
    // The service lives on, so a logger that stayed registered would be called here after its end.
    LoggingService::get()->log(LogPriority::Important, "after the logger");
    _GuiLogger later;
    EXPECT_TRUE(later.getMessages(LogPriority::Unimportant).empty());
}
