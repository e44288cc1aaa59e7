/*
 * Checks the pure calculations that place windows, without drawing anything. One group runs the
 * first start layout over several screen sizes and scales and tests the resulting rectangles
 * against the screen, the menu bar and each other. The other feeds single placements into the
 * fitting function and compares them with worked results.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "Gui/Windows/FirstStartLayout.h"

namespace
{
    // One parameter of the layout tests. The same size may come with different scales, as 2560 x
    // 1440 does below.
    struct Screen
    {
        RealVector2D size;
        float contentScale;
    };

    struct Rect
    {
        std::string name;
        RealVector2D min;
        RealVector2D max;
    };

    // A collapsed window shows only its title bar.
    Rect occupiedRect(std::string const& name, WindowPlacement const& placement, float contentScale)
    {
        // The placement keeps the height of the opened window, so a collapsed one counts with 26
        // per unit of scale, 39 at scale 1.5.
        auto height = placement.collapsed ? 26.0f * contentScale : placement.size.y;
        return {name, placement.pos, {placement.pos.x + placement.size.x, placement.pos.y + height}};
    }

    float area(Rect const& rect)
    {
        return (rect.max.x - rect.min.x) * (rect.max.y - rect.min.y);
    }

    // The comparisons are strict: a window that ends at x = 300 and one that starts there touch
    // but do not overlap.
    bool overlap(Rect const& a, Rect const& b)
    {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }

    class FirstStartLayoutTests : public testing::TestWithParam<Screen>
    {};
}

TEST_P(FirstStartLayoutTests, windowsLieInsideTheScreenBelowTheMenuBarApartAndLeaveMostOfTheWorldInView)
{
    auto [screen, contentScale] = GetParam();
    auto layout = calcFirstStartLayout(screen, contentScale);
    std::array<Rect, 4> rects = {
        occupiedRect("browser", layout.browser, contentScale),
        occupiedRect("documentation", layout.documentation, contentScale),
        occupiedRect("spatial control", layout.spatialControl, contentScale),
        occupiedRect("temporal control", layout.temporalControl, contentScale)};

    float covered = 0;
    for (auto const& rect : rects) {
        EXPECT_GE(rect.min.x, 0) << rect.name;
        EXPECT_GE(rect.min.y, 22 * contentScale) << rect.name << " under the menu bar";
        EXPECT_LE(rect.max.x, screen.x) << rect.name << ": its close button would be off the screen";
        EXPECT_LE(rect.max.y, screen.y) << rect.name;
        EXPECT_GE(rect.max.x - rect.min.x, 300 * contentScale) << rect.name << " narrower than its minimum";
        covered += area(rect);
    }
    // Starting at i + 1 compares each pair once and no window with itself, which makes six pairs
    // for four windows.
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(overlap(rects[i], rects[j])) << rects[i].name << " and " << rects[j].name;
        }
    }
    // The plain sum of areas is the covered area because no two rectangles overlap.
    EXPECT_LT(covered, 0.5f * screen.x * screen.y);
    EXPECT_TRUE(layout.browser.collapsed);
    // Compares the full heights, not the title bar used for the area above.
    EXPECT_GE(layout.browser.size.y, layout.documentation.size.y) << "opened, the browser gets a useful height";
}

INSTANTIATE_TEST_SUITE_P(
    Screens,
    FirstStartLayoutTests,
    testing::Values(
        Screen{{1280, 800}, 1.0f},
        Screen{{1600, 1000}, 1.0f},
        Screen{{1920, 1080}, 1.0f},
        Screen{{2560, 1440}, 1.0f},
        Screen{{2560, 1440}, 1.5f},
        Screen{{3840, 2160}, 2.0f}),
    [](auto const& info) {
        // GoogleTest allows no dot in a test name, so the scale is multiplied by ten:
        // 2560x1440AtScale15 stands beside 2560x1440AtScale10.
        return std::to_string(static_cast<int>(info.param.size.x)) + "x" + std::to_string(static_cast<int>(info.param.size.y)) + "AtScale"
            + std::to_string(static_cast<int>(info.param.contentScale * 10));
    });

TEST(FirstStartLayoutSizeTests, aLargeScreenKeepsTheWindowsAtTheirOwnSizes)
{
    auto layout = calcFirstStartLayout({3000, 2000}, 1.0f);
    EXPECT_EQ(RealVector2D(341, 397), layout.spatialControl.size);
    EXPECT_EQ(RealVector2D(341, 393), layout.temporalControl.size);
    EXPECT_EQ(RealVector2D(1000, 700), layout.documentation.size);
    // The window's right edge keeps 8 from the screen's, which puts its left edge at 2651.
    EXPECT_EQ(3000 - 8 - 341, layout.spatialControl.pos.x);
}

// The heights scale but do not shrink on a small screen. On 1280 x 800 they add up to 790, more
// than the 778 below a menu bar of 22, so the two windows cannot stand one above the other there.
TEST_P(FirstStartLayoutTests, theControlWindowsGetTheHeightsTheirRowsNeed)
{
    auto [screen, contentScale] = GetParam();
    auto layout = calcFirstStartLayout(screen, contentScale);
    EXPECT_FLOAT_EQ(397 * contentScale, layout.spatialControl.size.y);
    EXPECT_FLOAT_EQ(393 * contentScale, layout.temporalControl.size.y);
}

namespace
{
    // A placement, the view it has to fit into and the expected result; the name becomes the name
    // of the test.
    struct FitCase
    {
        std::string name;
        WindowPlacement given;
        RealVector2D viewSize;
        WindowPlacement expected;
    };

    class FitIntoViewTests : public testing::TestWithParam<FitCase>
    {};
}

TEST_P(FitIntoViewTests, aFirstPlacementLiesBelowTheMenuBarAndInsideTheView)
{
    auto const& fitCase = GetParam();
    auto fitted = fitIntoView(fitCase.given, fitCase.viewSize, 1.0f);
    EXPECT_EQ(fitCase.expected.pos, fitted.pos);
    EXPECT_EQ(fitCase.expected.size, fitted.size);
}

// The view starts 30 below its top, which leaves 770 of a height of 800. A window that is too
// large is cut to that and to the full width. One that fits is just moved: with a size of 652 x
// 414 it goes to 1280 - 652 = 628 and 800 - 414 = 386.
INSTANTIATE_TEST_SUITE_P(
    Windows,
    FitIntoViewTests,
    testing::Values(
        FitCase{"tallerThanTheView", {.pos = {60, 60}, .size = {700, 910}}, {1280, 800}, {.pos = {60, 30}, .size = {700, 770}}},
        FitCase{"largerThanTheView", {.pos = {345, 80}, .size = {1320, 900}}, {1280, 800}, {.pos = {0, 30}, .size = {1280, 770}}},
        FitCase{"reachingBeyondTheLowerRight", {.pos = {934, 636}, .size = {652, 414}}, {1280, 800}, {.pos = {628, 386}, .size = {652, 414}}},
        FitCase{"overTheMenuBar", {.pos = {-20, 0}, .size = {300, 200}}, {1280, 800}, {.pos = {0, 30}, .size = {300, 200}}},
        FitCase{"alreadyInside", {.pos = {100, 100}, .size = {300, 200}}, {1920, 1080}, {.pos = {100, 100}, .size = {300, 200}}}),
    [](auto const& info) { return info.param.name; });
