/*
 * Checks that findCascadePosition keeps window positions apart and within given limits, also when
 * the wanted place is taken, lies outside or no room exists.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Gui/Inspector/InspectionWindowCascade.h"

TEST(InspectionWindowCascadeTests, twentyWindowsWantedAtOnePlaceStayApartAndInsideTheScreen)
{
    RealVector2D const minPos = {40, 40};
    RealVector2D const maxPos = {1280 - 450, 800 - 500};
    std::vector<RealVector2D> occupied;
    for (int i = 0; i < 20; ++i) {
        auto pos = findCascadePosition({2000, 2000}, occupied, 40, minPos, maxPos);
        EXPECT_GE(pos.x, minPos.x) << i;
        EXPECT_GE(pos.y, minPos.y) << i;
        EXPECT_LE(pos.x, maxPos.x) << i;
        EXPECT_LE(pos.y, maxPos.y) << i;
        for (auto const& other : occupied) {
            EXPECT_GE(std::hypot(other.x - pos.x, other.y - pos.y), 20) << i;
        }
        // The function knows only the places it is handed, so each result has to be added before
        // the next call.
        occupied.emplace_back(pos);
    }
}

TEST(InspectionWindowCascadeTests, aFreeWantedPlaceIsKeptAndAScreenSmallerThanAWindowGivesTheTopLeft)
{
    EXPECT_EQ(RealVector2D(300, 200), findCascadePosition({300, 200}, {{40, 40}}, 40, {40, 40}, {830, 300}));
    EXPECT_EQ(RealVector2D(80, 80), findCascadePosition({40, 40}, {{40, 40}}, 40, {40, 40}, {830, 300}));
    // The maximum of -100 lies below the minimum of 40; the minimum wins.
    EXPECT_EQ(RealVector2D(40, 40), findCascadePosition({500, 500}, {}, 40, {40, 40}, {-100, -100}));
}
