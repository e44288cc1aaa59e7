/*
 * Checks that numbers outside their permitted range are reported by field path and moved back into
 * range, for objects, energy particles and spawning points. A table case damages a default object,
 * which is examined by findValueOutOfBounds and isWithinValueBounds before clampIntoValueBounds
 * changes it in place. The same two queries then run again and must find nothing left to move.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/ValueBoundsCheck.h"

namespace
{
    // NaN makes every ordered comparison false, so a range check written as "below min or above
    // max" would let it through. The velocity case therefore includes one.
    auto constexpr NaN = std::numeric_limits<float>::quiet_NaN();

    // damage alters a default object, movedFields lists the expected field paths in the order they
    // are reported, and check inspects the object after clamping. An empty movedFields means that
    // the object was already in range.
    struct ObjectCase
    {
        std::string name;
        std::function<void(ObjectDesc&)> damage;
        std::vector<std::string> movedFields;
        std::function<void(ObjectDesc const&)> check;
    };
}

TEST(ValueBoundsCheckTests, aNumberOutsideItsRangeIsFoundByItsFieldAndMovedToTheNearerEnd)
{
    std::vector<ObjectCase> const cases = {
        {"energy far above what a float sums exactly",
         [](auto& o) { o._type = SolidDesc{._energy = 1e30f}; },
         {"type.solid.energy"},
         [](auto const& o) { EXPECT_EQ(ValueBounds::MaxEnergy, o.getSolidRef()._energy); }},
        {"negative energy of a free cell",
         [](auto& o) { o._type = FreeCellDesc{._energy = -5}; },
         {"type.freeCell.energy"},
         [](auto const& o) { EXPECT_EQ(0, o.getFreeCellRef()._energy); }},
        {"velocity beyond any step, one component not a number",
         [](auto& o) {
             // The components are handled separately, so "vel" is expected twice. 1e30 goes to the
             // upper end, 100, while NaN has no nearer end and becomes 0.
             o._vel = {1e30f, NaN};
         },
         {"vel", "vel"},
         [](auto const& o) {
             EXPECT_EQ((RealVector2D{100, 0}), o._vel);
         }},
        {"glow and energy of a fluid",
         [](auto& o) { o._type = FluidDesc{._energy = -1, ._glow = 2}; },
         {"type.fluid.energy", "type.fluid.glow"},
         [](auto const& o) { EXPECT_EQ((FluidDesc{._energy = 0, ._glow = 1}), o.getFluidRef()); }},
        {"usable energy of a cell",
         [](auto& o) {
             CellDesc cell;
             cell._usableEnergy = 3e7f;
             o._type = cell;
         },
         {"type.cell.usableEnergy"},
         [](auto const& o) { EXPECT_EQ(ValueBounds::MaxEnergy, o.getCellRef()._usableEnergy); }},
        {"distance of the second connection",
         [](auto& o) {
             // The first distance is in range, so the path must name index 1, counted from zero.
             o._connections = {{._objectId = 1, ._distance = 1}, {._objectId = 2, ._distance = 20}};
         },
         {"connections[1].distance"},
         [](auto const& o) { EXPECT_EQ(ValueBounds::ConnectionDistance.max, o._connections[1]._distance); }},
        {"values inside their ranges",
         [](auto& o) {
             // Both ends belong to the range: -100, 100 and MaxEnergy itself must not be reported
             // or moved.
             o._vel = {-100, 100};
             o._type = SolidDesc{._energy = ValueBounds::MaxEnergy};
         },
         {},
         [](auto const& o) { EXPECT_EQ(ValueBounds::MaxEnergy, o.getSolidRef()._energy); }},
    };
    for (auto const& [name, damage, movedFields, check] : cases) {
        SCOPED_TRACE(name);
        ObjectDesc object;
        damage(object);
        auto const found = findValueOutOfBounds(object);
        // The search returns just the first offending field, so it is compared with the front of
        // movedFields, or with an empty optional when nothing is wrong.
        EXPECT_EQ(movedFields.empty() ? std::nullopt : std::optional(movedFields.front()), found ? std::optional(found->field) : std::nullopt);
        EXPECT_EQ(movedFields.empty(), isWithinValueBounds(object));

        // Clamping must come after the queries above, because it repairs the object they are meant
        // to find damaged.
        EXPECT_EQ(movedFields, clampIntoValueBounds(object));
        check(object);
        EXPECT_FALSE(findValueOutOfBounds(object)) << "a moved object lies inside every range";
        EXPECT_TRUE(isWithinValueBounds(object));
    }
}

TEST(ValueBoundsCheckTests, energyParticlesAndSpawningPointsAreMovedIntoTheSameRanges)
{
    EnergyDesc energy;
    energy._vel = {0, -500};
    energy._energy = 1e30f;
    // "vel" appears once here because the x component 0 is in range and only y moves, from -500 to
    // -100.
    EXPECT_EQ((std::vector<std::string>{"vel", "energy"}), clampIntoValueBounds(energy));
    EXPECT_EQ((RealVector2D{0, -100}), energy._vel);
    EXPECT_EQ(ValueBounds::MaxEnergy, energy._energy);

    SpawningPointDesc point;
    point._radius = -3;
    // The result is dereferenced directly, so this must run while the radius is still -3. After
    // clamping to 0 there is no result to read.
    EXPECT_EQ("radius", findValueOutOfBounds(point)->field);
    EXPECT_FALSE(isWithinValueBounds(point));
    EXPECT_EQ((std::vector<std::string>{"radius"}), clampIntoValueBounds(point));
    EXPECT_EQ(0, point._radius);
}
