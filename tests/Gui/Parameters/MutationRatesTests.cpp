/*
 * Tests how mutation rates are stored in the settings and how the widget and its dialog hand them
 * to their owner. The storage test works on the dialog's save and load functions alone, without
 * drawing. The others draw two widgets side by side, each over its own record, and find a dialog's
 * button by the number of active kinds it shows.
 */
#include <string>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Gui/Dialogs/MutationRatesWidget.h"
#include "GuiTestHarness.h"

namespace
{
    // Every one of the 49 fields gets a value of its own.
    MutationRatesDesc distinctRates()
    {
        MutationRatesDesc result;
        // Treats the record as a plain array of floats, which holds only as long as it consists of
        // exactly 49 floats without padding. A field that is added or has another type stops the
        // build at the assertion.
        auto* fields = reinterpret_cast<float*>(&result);
        static_assert(sizeof(MutationRatesDesc) == 49 * sizeof(float));
        for (int i = 0; i < 49; ++i) {
            // Values run from 0.01 to 0.49, so two fields that were mixed up in saving or loading
            // would show.
            fields[i] = 0.01f * static_cast<float>(i + 1);
        }
        return result;
    }
}

class MutationRatesTests : public GuiTest
{
protected:
    void TearDown() override
    {
        // The draw callback refers to widgets and records that are local to the test body and gone
        // by now, so it has to be removed before another frame is drawn.
        setContent({});
        GuiTest::TearDown();
    }

    // The callback keeps references, so the widgets and records have to live as long as frames are
    // drawn. Both widgets have equal labels inside, and the pushed ids keep their Dear ImGui state
    // apart.
    void drawWidgets(MutationRatesWidget& first, MutationRatesDesc& firstRates, MutationRatesWidget& second, MutationRatesDesc& secondRates)
    {
        setContent([&] {
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize({static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)});
            ImGui::Begin("Owner", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
            ImGui::PushID("first");
            first.process(firstRates, 150, false);
            ImGui::PopID();
            ImGui::PushID("second");
            second.process(secondRates, 150, false);
            ImGui::PopID();
            ImGui::End();
        });
        runFrames(2);
    }

    // The count in the button text selects the widget, so the two widgets need different counts at
    // the time of the call.
    void openDialogBy(std::string const& buttonText)
    {
        clickText(buttonText);
        runFrames(3);
        ASSERT_TRUE(drawnText().contains("Adopt")) << drawnText().describe();
    }

    void press(std::string const& button)
    {
        clickText(button);
        runFrames(2);
    }
};

TEST_F(MutationRatesTests, ratesSavedUnderAPrefixLoadBackAndPrefixesStayApart)
{
    auto saved = distinctRates();
    // With six decimals 0.0000004 is written as 0.000000, which is why 0 is expected after
    // loading.
    saved._voidMutation._nodeProbability = 0.0000004f;  // stored with six decimals
    MutationRatesDialog::saveToSettings(saved, "tests.round trip.");
    // Saved after the first record, so that defaults would overwrite its values if the prefixes
    // were not kept apart.
    MutationRatesDialog::saveToSettings(MutationRatesDesc(), "tests.other.");

    MutationRatesDesc loaded;
    MutationRatesDialog::loadFromSettings(loaded, "tests.round trip.");
    auto expected = saved;
    expected._voidMutation._nodeProbability = 0;
    // The tolerance is half a unit of the sixth decimal, the largest error that rounding to six
    // decimals can cause.
    for (int i = 0; i < 49; ++i) {
        EXPECT_NEAR(reinterpret_cast<float const*>(&expected)[i], reinterpret_cast<float const*>(&loaded)[i], 0.0000005f) << "field " << i;
    }

    MutationRatesDesc other;
    MutationRatesDialog::loadFromSettings(other, "tests.other.");
    EXPECT_TRUE(other == MutationRatesDesc());

    // Keys that are not stored leave the fields as they are, such as the differing defaults of the second records.
    MutationRatesDesc unstored;
    MutationRatesDialog::loadFromSettings(unstored, "tests.never stored.");
    EXPECT_TRUE(unstored == MutationRatesDesc());
    EXPECT_EQ(0.0f, unstored._constructorMutation2._valueChangeSigma);
    EXPECT_EQ(1.0f, unstored._geometryMutation2._valueChangeSigma);

    auto& settings = GlobalSettings::get();
    // Reading by literal key pins the stored names: renaming a key would make settings saved
    // earlier unreadable. The fallback -1 lies outside the saved values, so a missing key fails
    // the comparison.
    EXPECT_FLOAT_EQ(saved._cellTypePropertiesMutation1._valueChangeSigma, settings.getFloat("tests.round trip.cell type property mutation 1.sigma", -1));
    EXPECT_FLOAT_EQ(
        saved._neuronMutation1._actfnChangeProbability, settings.getFloat("tests.round trip.neuron mutation 1.activation function probability", -1));
    EXPECT_FLOAT_EQ(
        saved._constructorMutation2._constructorToggleProbability,
        settings.getFloat("tests.round trip.constructor mutation 2.exist constructor probability", -1));
}

TEST_F(MutationRatesTests, theButtonCountsTheKindsWithAProbabilityAboveZero)
{
    MutationRatesWidget first;
    MutationRatesWidget second;
    MutationRatesDesc defaults;
    MutationRatesDesc someActive;
    someActive._addNodeMutation._nodeProbability = 0.05f;
    // Even a tiny probability counts, since the limit is zero itself. With the add node kind that
    // makes two active kinds.
    someActive._constructorMutation2._nodeProbability = 0.001f;
    someActive._neuronMutation1._weightChangeSigma = 0.7f;  // a sigma makes no kind active
    drawWidgets(first, defaults, second, someActive);
    EXPECT_TRUE(drawnText().contains("Edit (0 active)")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Edit (2 active)"));
}

TEST_F(MutationRatesTests, onlyAdoptHandsTheEditedRatesToTheOwnerAndCopiedRatesPasteIntoAnotherDialog)
{
    MutationRatesWidget first;
    MutationRatesWidget second;
    MutationRatesDesc source;
    source._addNodeMutation._nodeProbability = 0.05f;
    source._swapGeneMutation._geneProbability = 0.25f;
    MutationRatesDesc target;
    drawWidgets(first, source, second, target);

    openDialogBy("Edit (2 active)");
    // The copy has to outlast the dialog it was made in, which is cancelled before the other one
    // opens.
    press("Copy");
    press("Cancel");
    EXPECT_FALSE(drawnText().contains("Adopt"));

    // The target still holds defaults, so the count 0 leads to the second widget while the
    // source's button shows 2.
    openDialogBy("Edit (0 active)");
    press("Paste");
    press("Cancel");
    EXPECT_TRUE(target == MutationRatesDesc()) << "cancel changed the owner's rates";

    // The dialog starts again from the owner's rates, so the paste that was cancelled before has
    // to be repeated.
    openDialogBy("Edit (0 active)");
    EXPECT_TRUE(target == MutationRatesDesc());
    press("Paste");
    EXPECT_TRUE(target == MutationRatesDesc()) << "the owner's rates changed before adopting";
    press("Adopt");
    EXPECT_TRUE(target == source);
    EXPECT_TRUE(drawnText().contains("Edit (2 active)"));
}
