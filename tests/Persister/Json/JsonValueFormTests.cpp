/*
 * Checks how single values look in JSON and which notations are accepted when reading them. Most
 * tests load a small piece of JSON into a record or a bare value and look at the member, while
 * others save a record and look at the JSON numbers without printing them. Exact float comparisons
 * are intended throughout, because the rounding itself is what is tested. The last argument of
 * loadDescFromJson is the patch flag, which decides whether an absent member keeps its value or
 * takes its default.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Data/Description/Fields/FieldBound.h"
#include "JsonTestDescriptions.h"
#include "JsonTestSupport.h"
#include "Persister/Impl/Json/JsonValueForms.h"

TEST(JsonValueFormTests, acceptedInputsReadAsTheirValue)
{
    // The number is passed as text because the parser chooses the kind from the notation: "7"
    // becomes an integer, while "7.0" and "7e0" become doubles. A whole number must be accepted in
    // either kind.
    auto readColor = [](char const* json) {
        ObjectDesc object;
        cereal::loadDescFromJson(parseJson(std::string(R"({"color": )") + json + "}"), object, "", false);
        return object._color;
    };
    EXPECT_EQ(readColor("7"), 7);
    EXPECT_EQ(readColor("7.0"), 7);
    EXPECT_EQ(readColor("7e0"), 7);
    EXPECT_EQ(readColor("-2147483648"), -2147483648);
    EXPECT_EQ(readColor("2147483647"), 2147483647);

    auto readId = [](char const* json) {
        EnergyDesc energy;
        cereal::loadDescFromJson(parseJson(std::string(R"({"id": )") + json + "}"), energy, "", false);
        return energy._id;
    };
    EXPECT_EQ(readId(R"("0")"), 0);
    // Leading zeros in an id string are accepted and do not change its value.
    EXPECT_EQ(readId(R"("007")"), 7);
    EXPECT_EQ(readId(R"("18446744073709551615")"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(readId("42"), 42);
    // Boost.JSON parses this as an unsigned 64-bit integer, as it is too large for a signed one.
    // Read through a double it would be rounded to 2^64 and no longer fit.
    EXPECT_EQ(readId("18446744073709551615"), std::numeric_limits<uint64_t>::max());

    auto readAncestor = [](char const* json) {
        CreatureDesc creature;
        // The id starts out set, so that reading null has something to empty.
        creature._ancestorId = 1;
        cereal::loadDescFromJson(parseJson(std::string(R"({"ancestorId": )") + json + "}"), creature, "", false);
        return creature._ancestorId;
    };
    EXPECT_EQ(readAncestor("null"), std::nullopt);
    EXPECT_EQ(readAncestor(R"("12")"), 12);
    EXPECT_EQ(readAncestor("12"), 12);

    CreatureDesc creature;
    cereal::loadDescFromJson(parseJson(R"({"nextConstructionId": 4294967295})"), creature, "", false);
    EXPECT_EQ(creature._nextConstructionId, 4294967295u);

    CellTypeDesc cellType;
    // The member name selects the alternative of the variant. The same variable is used for all
    // three loads, so the later ones also have to replace the alternative left by the load before.
    cereal::loadDescFromJson(parseJson(R"({"sensor": {"lastMatch": {"creatureIdPart": 65535.0}}})"), cellType, "", false);
    EXPECT_EQ(std::get<SensorDesc>(cellType)._lastMatch->_creatureIdPart, 65535);
    cereal::loadDescFromJson(parseJson(R"({"defender": {"mode": 7}})"), cellType, "", false);
    EXPECT_EQ(std::get<DefenderDesc>(cellType)._mode, 7) << "codes are checked only against the width of their field";
    cereal::loadDescFromJson(parseJson(R"({"detonator": {"state": -1}})"), cellType, "", false);
    EXPECT_EQ(std::get<DetonatorDesc>(cellType)._state, -1);
}

// The checks after reading see a number beyond its bound as a float beyond it, also where the float nearest
// to the number would lie on the bound; a number on the bound as its shortest decimal reads as the bound.
TEST(JsonValueFormTests, numbersBeyondTheirBoundStayBeyondItAsFloats)
{
    auto constexpr infinity = std::numeric_limits<float>::infinity();
    // The lower bound is the float nearest to 0.1, about 0.1000000015, so the decimal 0.1 read as
    // a double lies slightly below it. It must still count as on the bound.
    FieldBound const tenthToOne{0.1f, 1};
    struct Case
    {
        char const* json;
        FieldBound bound;
        float read;
    };
    // A plain conversion would round several of these onto the bound. 16777217 lies halfway
    // between the floats 16777216 and 16777218 and would go to the even 16777216, so the next
    // float up is expected. -1e-46 is closer to zero than half the smallest float and becomes -0
    // where negative values are allowed, but the smallest negative float where they are not.
    // 3.4028235e38 is the shortest decimal of the largest float and reads as that float, although
    // as a double it is slightly larger.
    Case const cases[] = {
        {"16777217", ValueBounds::Energy, std::nextafter(16777216.0f, infinity)},
        {"16777216.001", ValueBounds::Energy, std::nextafter(16777216.0f, infinity)},
        {"16777216", ValueBounds::Energy, 16777216.0f},
        {"1.00000001", ValueBounds::Stiffness, std::nextafter(1.0f, infinity)},
        {"1", ValueBounds::Stiffness, 1.0f},
        {"-1e-46", FieldBounds::NonNegative, -std::numeric_limits<float>::denorm_min()},
        {"-1e-46", FieldBounds::Finite, -0.0f},
        {"0.1", tenthToOne, 0.1f},
        {"0.09999999999", tenthToOne, std::nextafter(0.1f, -infinity)},
        {"3.4028235e38", FieldBounds::Finite, std::numeric_limits<float>::max()},
        {"3.40282351e38", FieldBounds::Finite, infinity},
        {"1e39", FieldBounds::Finite, infinity},
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.json);
        float number = 0;
        cereal::fromJsonValue(parseJson(test.json), number, "x", test.bound);
        EXPECT_EQ(test.read, number);
        // -0 and 0 compare equal, so the sign has to be checked separately for the case that
        // expects -0.0f.
        EXPECT_EQ(std::signbit(test.read), std::signbit(number));
    }

    RealVector2D velocity;
    // The bound applies to each component by itself. Floats near 100 are about 0.0000076 apart, so
    // -100.000001 would round to -100 and has to move one float further down, while 100 stays as
    // it is.
    cereal::fromJsonValue(parseJson("[-100.000001, 100]"), velocity, "vel", ValueBounds::VelocityComponent);
    EXPECT_EQ(std::nextafter(-100.0f, -infinity), velocity.x);
    EXPECT_EQ(100.0f, velocity.y);
}

TEST(JsonValueFormTests, floatsAreWrittenInTheirShortestForm)
{
    ObjectDesc object;
    object._stiffness = 0.1f;
    object._pos = {0.3f, -1e-7f};
    auto json = cereal::saveDescToJson(object, {}, "");
    // Simply widening 0.1f to double would give about 0.10000000149. The expected value is the
    // double of the shortest decimal that reads back as the same float.
    EXPECT_EQ(json.at("stiffness").as_double(), 0.1);
    EXPECT_EQ(json.at("pos").as_array()[0].as_double(), 0.3);
    EXPECT_EQ(json.at("pos").as_array()[1].as_double(), -1e-7);

    object._stiffness = std::numeric_limits<float>::infinity();
    EXPECT_EQ(cereal::saveDescToJson(object, {}, "").at("stiffness").as_double(), std::numeric_limits<double>::infinity());
}

TEST(JsonValueFormTests, omittingDefaultsComparesFloatsAsNumbers)
{
    ConnectionDesc connection;
    connection._distance = -0.0f;
    connection._angleFromPrevious = std::numeric_limits<float>::quiet_NaN();
    auto json = cereal::saveDescToJson(connection, {.omitDefaults = true}, "");
    EXPECT_FALSE(json.contains("distance")) << "-0 equals the default 0";
    // An assertion that ends the test is needed here, since at() in the next check would throw if
    // the member were missing.
    ASSERT_TRUE(json.contains("angleFromPrevious")) << "a NaN never equals its default";
    EXPECT_TRUE(std::isnan(json.at("angleFromPrevious").as_double()));
}

TEST(JsonValueFormTests, weightsAreRoundedToTheFixedPointGridAndClamped)
{
    NeuralNetDesc network;
    // The array starts with 192 zeros, and the inputs then replace its first six entries.
    boost::json::array weights(192, 0.0);
    double const inputs[] = {0.1, -0.1, 0.015625, -0.015625, 5, -5};
    for (size_t index = 0; index < std::size(inputs); ++index) {
        weights[index] = inputs[index];
    }
    boost::json::object json;
    json["weights"] = weights;
    cereal::loadDescFromJson(json, network, "", false);

    // One raw step is 1/32, so 0.1 becomes 3.2 steps, is rounded to 3 and is written as 0.09375.
    // 0.015625 is exactly half a step and rounds away from zero, to 1 or -1 depending on the sign.
    // 5 would be 160 steps and is held at 127, written as 3.96875, while -5 stops at -128, written
    // as -4.
    int const expectedRaw[] = {3, -3, 1, -1, 127, -128};
    double const expectedWritten[] = {0.09375, -0.09375, 0.03125, -0.03125, 3.96875, -4};
    auto written = cereal::saveDescToJson(network, {}, "").at("weights").as_array();
    for (size_t index = 0; index < std::size(inputs); ++index) {
        EXPECT_EQ(network._weights[index].getRaw(), expectedRaw[index]) << inputs[index];
        EXPECT_EQ(written[index].as_double(), expectedWritten[index]) << inputs[index];
    }
}

TEST(JsonValueFormTests, optionalScalarNullEmptiesAndAbsentTakesDefaultWithoutPatch)
{
    AutoBendingDesc mode;
    mode._initialAngle = 3;
    cereal::loadDescFromJson(parseJson(R"({"initialAngle": 0.5})"), mode, "", false);
    EXPECT_EQ(mode._initialAngle, 0.5f);
    // The patch flag is set, so the value can only vanish because of the explicit null; an absent
    // member would have kept 0.5.
    cereal::loadDescFromJson(parseJson(R"({"initialAngle": null})"), mode, "", true);
    EXPECT_EQ(mode._initialAngle, std::nullopt);

    DetectCreatureDesc detect;
    detect._minNumCells = 4;
    cereal::loadDescFromJson(parseJson(R"({})"), detect, "", true);
    EXPECT_EQ(detect._minNumCells, 4) << "absent in a patch";
    cereal::loadDescFromJson(parseJson(R"({"minNumCells": 7.0})"), detect, "", false);
    EXPECT_EQ(detect._minNumCells, 7);
    // The 7 from the load before must not survive: without the patch flag an absent member goes
    // back to its default, which is empty here.
    cereal::loadDescFromJson(parseJson(R"({})"), detect, "", false);
    EXPECT_EQ(detect._minNumCells, std::nullopt) << "absent without patch";
}
