/*
 * Checks the stored form of a scope and the rules for reading it back: which bytes it writes,
 * which stored values a field accepts, and what makes a load fail. Valid input comes from saving
 * records or from a scope filled by hand; damaged input comes from patching single bytes at
 * computed offsets or from writing counts, keys and blobs directly. A refused load leaves a flag
 * and a reason outside the record and the archive. The loading helpers clear them before they
 * start, and the tests that read a reason mostly clear it again at their end.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "ScopeTestRecords.h"
#include "ScopeTestSupport.h"

using cereal::ScalarValue;

namespace
{
    // Holds a value for each alternative at the position of its index, many of them at the edge of
    // their range or empty.
    std::vector<ScalarValue> oneValuePerAlternative()
    {
        // Choosing the alternative by number avoids a conversion to a neighbouring type and pins
        // the index that the file stores. The explicit length 14 keeps the zero byte inside the
        // text, which a plain literal would cut off after 9 characters.
        return {
            ScalarValue(std::in_place_index<0>, -123456),
            ScalarValue(std::in_place_index<1>, 3.25f),
            ScalarValue(std::in_place_index<2>, true),
            ScalarValue(std::in_place_index<3>, -1.0e300),
            ScalarValue(std::in_place_index<4>, std::string("text with\0zero", 14)),
            ScalarValue(std::in_place_index<5>, std::numeric_limits<uint64_t>::max()),
            ScalarValue(std::in_place_index<6>, 4000000000u),
            ScalarValue(std::in_place_index<7>, uint16_t(65000)),
            ScalarValue(std::in_place_index<8>, uint8_t(250)),
            ScalarValue(std::in_place_index<9>, std::numeric_limits<int64_t>::min()),
            ScalarValue(std::in_place_index<10>, int16_t(-32000)),
            ScalarValue(std::in_place_index<11>, int8_t(-100)),
            ScalarValue(std::in_place_index<12>, RealVector2D{1.5f, -2.5f}),
            ScalarValue(std::in_place_index<13>, std::optional<bool>(false)),
            ScalarValue(std::in_place_index<14>, std::optional<uint64_t>(1ull << 40)),
            ScalarValue(std::in_place_index<15>, std::optional<uint8_t>()),
            ScalarValue(std::in_place_index<16>, std::optional<int8_t>(-5)),
            ScalarValue(std::in_place_index<17>, std::optional<int32_t>(-7)),
            ScalarValue(std::in_place_index<18>, std::optional<float>()),
            ScalarValue(std::in_place_index<19>, std::optional<RealVector2D>(RealVector2D{3, 4})),
            ScalarValue(std::in_place_index<20>, std::vector<bool>{true, false, true}),
            ScalarValue(std::in_place_index<21>, std::vector<uint8_t>{0, 255, 7}),
            ScalarValue(std::in_place_index<22>, std::vector<int8_t>{-128, 127}),
            ScalarValue(std::in_place_index<23>, std::vector<int32_t>{-1, 2, 1 << 30}),
            ScalarValue(std::in_place_index<24>, std::vector<float>{0.5f, -0.25f}),
            ScalarValue(std::in_place_index<25>, std::vector<RealVector2D>{{1, 2}, {3, 4}}),
            ScalarValue(std::in_place_index<26>, std::vector<std::vector<int8_t>>{{-1}, {}, {2, 3}}),
            ScalarValue(std::in_place_index<27>, std::vector<std::vector<uint8_t>>{{200, 201}}),
            ScalarValue(std::in_place_index<28>, std::vector<std::vector<int32_t>>{{-5, 6}, {7}}),
            ScalarValue(std::in_place_index<29>, std::vector<std::vector<float>>{{}, {1.5f}}),
            ScalarValue(std::in_place_index<30>, IntVector2D{-3, 1000}),
            ScalarValue(std::in_place_index<31>, std::chrono::milliseconds(-123456789012)),
        };
    }

    // Reads the scalar part back as a list in stored order, so that the comparison covers the
    // order and the keys too. The count of data keys that follows is left unread.
    std::vector<std::pair<int32_t, ScalarValue>> readScalarMap(std::string const& bytes)
    {
        std::istringstream stream(bytes, std::ios::binary);
        cereal::PortableBinaryInputArchive archive(stream);
        std::vector<std::pair<int32_t, ScalarValue>> result;
        auto const count = cereal::readCount(archive);
        for (uint64_t i = 0; i < count; ++i) {
            // Key and index go into locals first, since function arguments are evaluated in no
            // fixed order while the bytes come in sequence.
            auto const key = cereal::readValue<int32_t>(archive);
            auto const index = cereal::readValue<uint32_t>(archive);
            result.emplace_back(key, cereal::readScalarValue(archive, index));
        }
        return result;
    }
}

TEST(SerializationScopeTests, everyScalarAlternativeSurvivesTheScalarMap)
{
    std::vector<std::pair<int32_t, ScalarValue>> entries;
    auto const values = oneValuePerAlternative();
    // Fails when the variant gains an alternative that has no sample value above.
    ASSERT_EQ(cereal::NumScalarAlternatives, values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(i, values[i].index());
        // Keys run 0, 3, 6 up to 93, so a reader that mixed up key and index would show.
        entries.emplace_back(static_cast<int32_t>(i) * 3, values[i]);
    }
    auto const bytes = scalarOnlyScope(entries);
    EXPECT_EQ(entries, readScalarMap(bytes));
}

// Pins the encoded sizes, since a changed width would make existing files unreadable even if a
// round trip still worked.
TEST(SerializationScopeTests, fixedWidthEncodingsHaveTheirFileSize)
{
    struct Case
    {
        ScalarValue value;
        size_t encodedBytes;
    };
    // Strings and vectors cost an 8-byte count plus their elements, with a whole byte for each
    // bool. An optional costs a flag byte plus its value if present, so 1 + 4 for an int32. The
    // nested vector has an outer count, an inner count and two int32, which makes 24.
    std::vector<Case> cases = {
        {ScalarValue(std::in_place_index<0>, 1), 4},
        {ScalarValue(std::in_place_index<3>, 1.0), 8},
        {ScalarValue(std::in_place_index<4>, std::string("abc")), 8 + 3},
        {ScalarValue(std::in_place_index<13>, std::optional<bool>()), 1},
        {ScalarValue(std::in_place_index<17>, std::optional<int32_t>(1)), 5},
        {ScalarValue(std::in_place_index<19>, std::optional<RealVector2D>(RealVector2D{})), 9},
        {ScalarValue(std::in_place_index<20>, std::vector<bool>{true, true}), 8 + 2},
        {ScalarValue(std::in_place_index<28>, std::vector<std::vector<int32_t>>{{1, 2}}), 8 + 8 + 8},
        {ScalarValue(std::in_place_index<30>, IntVector2D{}), 8},
        {ScalarValue(std::in_place_index<31>, std::chrono::milliseconds(5)), 8},
    };
    for (auto const& testCase : cases) {
        // For the int32 case the sum is 1 + 8 + 4 + 4 + 4 + 8 = 29 bytes.
        auto const bytes = scalarOnlyScope({{0, testCase.value}});
        // endianness byte, count, key, index, value, data key count
        EXPECT_EQ(1 + 8 + 4 + 4 + testCase.encodedBytes + 8, bytes.size()) << "alternative " << testCase.value.index();
    }
}

TEST(SerializationScopeTests, recordRoundTripKeepsEveryField)
{
    NestedRecord record;
    record.after = -9;
    record.inner.intValue = 42;
    record.inner.optionalInt = 5;
    // Replacement values keep the length of 8, because the load would refuse any other.
    record.inner.floats = {1, 2, 3, 4, 5, 6, 7, 8};
    record.inner.text = "inner";
    record.list.resize(3);
    // Only the middle element differs from the defaults, so a list that lost its order or an
    // element would not compare equal.
    record.list[1].floatValue = -8.0f;
    record.optionalInner = ScalarRecord{};
    // The empty text differs from the default "default", so it must be stored as a value and not
    // be treated as missing.
    record.optionalInner->text = "";
    record.choice = ScalarRecord{1, 2.0f, std::nullopt, std::vector<float>(8, 0.5f), "choice"};

    auto const bytes = saveToBytes(record);
    NestedRecord loaded;
    ASSERT_TRUE(loadFromBytes(bytes, loaded));
    EXPECT_EQ(record, loaded);
}

TEST(SerializationScopeTests, recordWithoutFieldsIsSixteenZeroBytes)
{
    EmptyRecord record;
    auto const bytes = saveToBytes(record);
    // The first byte marks the archive as little-endian; the zeros are the 8-byte counts of
    // scalars and of data keys.
    EXPECT_EQ(std::string(1, '\x01') + std::string(16, '\0'), bytes);
    EXPECT_TRUE(loadFromBytes(bytes, record));
}

// Scalars and data entries differ when absent: "after" goes from 77 to its default 0, while the
// nested record keeps 99 instead of going back to 7, and the list keeps its two elements.
TEST(SerializationScopeTests, missingScalarsTakeDefaultsAndMissingDataKeepsItsValue)
{
    // A stored NestedRecord scope without any entry.
    auto const bytes = ScopeWriter().bytes();
    NestedRecord loaded;
    loaded.after = 77;
    loaded.inner.intValue = 99;
    loaded.list.resize(2);
    ASSERT_TRUE(loadFromBytes(bytes, loaded));
    EXPECT_EQ(0, loaded.after);
    EXPECT_EQ(99, loaded.inner.intValue);
    EXPECT_EQ(2u, loaded.list.size());
}

TEST(SerializationScopeTests, unknownScalarsAndBlobsAreSkipped)
{
    // Data key 30 is added before 4 below. Loading refuses descending keys, so this passes only
    // because the scope sorts them when it writes.
    ScalarRecord inner;
    inner.intValue = 3;
    // Unknown data keys before, between and after the known ones; an unknown scalar too.
    auto const bytes = ScopeWriter()
                           .scalar(0, int32_t(12))
                           .scalar(55, std::string("from a newer version"))
                           .data(-4, std::vector<double>{1, 2, 3})
                           .data(1, std::vector<ScalarRecord>(2))
                           .data(3, inner)
                           .data(30, ScalarRecord{})
                           .data(4, std::variant<EmptyRecord, ScalarRecord>(inner))
                           .data(99, std::vector<uint32_t>{7})
                           .bytes();
    NestedRecord loaded;
    ASSERT_TRUE(loadFromBytes(bytes, loaded));
    EXPECT_EQ(12, loaded.after);
    EXPECT_EQ(2u, loaded.list.size());
    EXPECT_EQ(inner, loaded.inner);
    EXPECT_EQ(inner, std::get<ScalarRecord>(loaded.choice));
}

// A file holds each field once: a second value would be a second record read as the first without a word.
TEST(SerializationScopeTests, savingKeepsTheFirstValueOfAKeyAndLoadingRefusesAKeyStoredTwice)
{
    ScalarRecord record;
    {
        std::ostringstream stream(std::ios::binary);
        {
            // The inner block destroys the scope and then the archive before str() takes the
            // bytes, as the scope has to finish its output while the archive still exists.
            cereal::PortableBinaryOutputArchive archive(stream);
            cereal::SerializationScope<cereal::PortableBinaryOutputArchive> scope(cereal::ScopeMode::Save, archive);
            int32_t first = 1, second = 2;
            scope.add(SerializationKey{0, nullptr}, first, first, FieldBounds::Unrestricted);
            scope.add(SerializationKey{0, nullptr}, second, second, FieldBounds::Unrestricted);
        }
        ASSERT_TRUE(loadFromBytes(stream.str(), record));
        // The second call with key 0 left no trace in the file: had both values been written, the
        // load above would have been refused.
        EXPECT_EQ(1, record.intValue);
    }
    // Scalars may be stored in any order, in contrast to data keys, which must ascend.
    auto const inAnyOrder = scalarOnlyScope({{1, ScalarValue(2.0f)}, {0, ScalarValue(int32_t(5))}});
    ASSERT_TRUE(loadFromBytes(inAnyOrder, record));
    EXPECT_EQ(5, record.intValue);
    EXPECT_EQ(2.0f, record.floatValue);

    // Both values of key 0 are equal here, so it is the repetition that is refused, not a
    // contradiction.
    EXPECT_FALSE(loadFromBytes(scalarOnlyScope({{1, ScalarValue(2.0f)}, {0, ScalarValue(int32_t(5))}, {0, ScalarValue(int32_t(5))}}), record));
    EXPECT_EQ("The file holds the field 'intValue' more than once.", cereal::getScopeReadFailureReason());
    // The record has no field with key 70, so the message gives the number instead of a name.
    // Skipping unknown scalars does not exempt them from the check for repetition.
    EXPECT_FALSE(loadFromBytes(scalarOnlyScope({{70, ScalarValue(int32_t(1))}, {70, ScalarValue(int32_t(2))}}), record));
    EXPECT_EQ("The file holds the field with key 70 more than once.", cereal::getScopeReadFailureReason());
    cereal::clearScopeReadFailure();
}

// A number of another alternative converts when the field holds it exactly, and only then: wrapping, cutting a
// fraction, saturating or turning NaN into 0 would load another world than the one stored.
TEST(SerializationScopeTests, readRuleConvertsNumbersThatTheFieldHoldsExactly)
{
    EXPECT_EQ(7.0f, readScalarAs(ScalarValue(int32_t(7)), 1.0f));
    // 2^24 = 16777216 is exact in a float, and so passes; 2^24 + 1 further down does not.
    EXPECT_EQ(16777216.0f, readScalarAs(ScalarValue(int64_t(1) << 24), 1.0f));
    EXPECT_EQ(0.5f, readScalarAs(ScalarValue(0.5), 1.0f));
    EXPECT_EQ(0.25, readScalarAs(ScalarValue(0.25f), 1.0));
    EXPECT_EQ(200, readScalarAs<uint8_t>(ScalarValue(int32_t(200)), 0));
    EXPECT_EQ(-2, readScalarAs<int32_t>(ScalarValue(-2.0), 0));
    // A filled optional is unwrapped when the field is a plain number.
    EXPECT_EQ(9u, readScalarAs<uint64_t>(ScalarValue(std::optional<int32_t>(9)), 0));
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), readScalarAs<uint64_t>(ScalarValue(std::numeric_limits<uint64_t>::max()), 0));
    // -2^63 is exact as a double and is the smallest int64, so the lower bound belongs to the
    // range, while 2^63 is refused below.
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), readScalarAs<int64_t>(ScalarValue(-9223372036854775808.0), 0));
    EXPECT_TRUE(readScalarAs<bool>(ScalarValue(int32_t(1)), false));
    EXPECT_FALSE(readScalarAs<bool>(ScalarValue(0.0f), true));
    EXPECT_EQ(1u, readScalarAs<uint32_t>(ScalarValue(true), 0));
    // NaN and infinity exist in both floating types and pass between them, although integer and
    // bool fields refuse them.
    EXPECT_TRUE(std::isnan(readScalarAs(ScalarValue(std::numeric_limits<double>::quiet_NaN()), 1.0f)));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), readScalarAs(ScalarValue(std::numeric_limits<double>::infinity()), 1.0f));

    struct NotHeldCase
    {
        char const* name;
        std::function<bool()> refuses;
    };
    float const NaN = std::numeric_limits<float>::quiet_NaN();
    // Values that a plain cast would silently change: 4294967299 would wrap to 3 and -4294967295
    // to 1 in a uint32, and 2^24 + 1 would round to 2^24 in a float. The cases 2^63 and 2^64 lie
    // one above the largest integer of their field; as a double that largest integer rounds up to
    // the same number, so a comparison against it would let them through.
    std::vector<NotHeldCase> const notHeld = {
        {"int64 beyond uint32", [] { return refusesScalar<uint32_t>(ScalarValue(int64_t(4294967299)), 0); }},
        {"negative int64 into uint32", [] { return refusesScalar<uint32_t>(ScalarValue(int64_t(-4294967295)), 0); }},
        {"2^32 into int32", [] { return refusesScalar<int32_t>(ScalarValue(int64_t(1) << 32), 0); }},
        {"256 into uint8", [] { return refusesScalar<uint8_t>(ScalarValue(int32_t(256)), 0); }},
        {"-5 into uint64", [] { return refusesScalar<uint64_t>(ScalarValue(int32_t(-5)), 0); }},
        {"-1 into uint64", [] { return refusesScalar<uint64_t>(ScalarValue(int32_t(-1)), 0); }},
        {"NaN into uint64", [NaN] { return refusesScalar<uint64_t>(ScalarValue(NaN), 0); }},
        {"1e30 into uint64", [] { return refusesScalar<uint64_t>(ScalarValue(1e30f), 0); }},
        {"2^64 into uint64", [] { return refusesScalar<uint64_t>(ScalarValue(18446744073709551616.0), 0); }},
        {"2^63 into int64", [] { return refusesScalar<int64_t>(ScalarValue(9223372036854775808.0), 0); }},
        {"infinity into int32", [] { return refusesScalar<int32_t>(ScalarValue(std::numeric_limits<float>::infinity()), 0); }},
        {"fraction into int32", [] { return refusesScalar<int32_t>(ScalarValue(2.7f), 0); }},
        {"negative fraction into int32", [] { return refusesScalar<int32_t>(ScalarValue(-2.9), 0); }},
        {"2^24 + 1 into float", [] { return refusesScalar(ScalarValue(int32_t((1 << 24) + 1)), 1.0f); }},
        {"int64 max into float", [] { return refusesScalar(ScalarValue(std::numeric_limits<int64_t>::max()), 1.0f); }},
        {"0.1 as double into float", [] { return refusesScalar(ScalarValue(0.1), 1.0f); }},
        {"1e300 into float", [] { return refusesScalar(ScalarValue(1e300), 1.0f); }},
        {"2 into bool", [] { return refusesScalar<bool>(ScalarValue(int32_t(2)), false); }},
        {"-3 into bool", [] { return refusesScalar<bool>(ScalarValue(int32_t(-3)), false); }},
        {"NaN into bool", [NaN] { return refusesScalar<bool>(ScalarValue(NaN), false); }},
        {"300 into an optional uint8", [] { return refusesScalar(ScalarValue(int32_t(300)), std::optional<uint8_t>()); }},
        {"fraction in a vector of bytes",
         [] {
             // The length of 3 matches the default, so the refusal comes from the 1.9 alone: one
             // element that does not fit refuses the whole vector.
             return refusesScalar(ScalarValue(std::vector<float>{1.0f, 1.9f, 2.0f}), std::vector<uint8_t>{2, 2, 2});
         }},
    };
    for (auto const& [name, refuses] : notHeld) {
        EXPECT_TRUE(refuses()) << name;
    }

    int32_t result = 0;
    ASSERT_TRUE(readScalarInto(ScalarValue(2.5f), int32_t(0), result));
    cereal::clearScopeReadFailure();

    // of another type: refused, not taken as the default
    EXPECT_TRUE(refusesScalar<int32_t>(ScalarValue(std::optional<int32_t>()), 4));
    // Text is not parsed, even where it spells a number.
    EXPECT_TRUE(refusesScalar(ScalarValue(std::string("1.0")), 4.5f));
    EXPECT_TRUE(refusesScalar<int32_t>(ScalarValue(RealVector2D{1, 1}), 4));
    // A vector with a single element is not unwrapped, unlike a filled optional.
    EXPECT_TRUE(refusesScalar<int32_t>(ScalarValue(std::vector<int32_t>{1}), 4));
    EXPECT_TRUE(refusesScalar<int32_t>(ScalarValue(std::optional<RealVector2D>(RealVector2D{})), 4));
}

// The message names the stored value and the field.
TEST(SerializationScopeTests, aNumberTheFieldCannotHoldIsRefusedNamingIt)
{
    ScalarRecord record;
    EXPECT_FALSE(loadFromBytes(scalarOnlyScope({{0, ScalarValue(int64_t(4294967299))}}), record));
    EXPECT_EQ("The file stores 4294967299 in 'intValue', which that field cannot hold.", cereal::getScopeReadFailureReason());
    // Loading clears the earlier reason first, so the message below belongs to this value and not
    // to the one before.
    EXPECT_FALSE(loadFromBytes(scalarOnlyScope({{0, ScalarValue(2.7f)}}), record));
    EXPECT_EQ("The file stores 2.7 in 'intValue', which that field cannot hold.", cereal::getScopeReadFailureReason());
    // The flag and the reason outlive the load, so they are cleared here rather than left for the
    // next test.
    cereal::clearScopeReadFailure();
}

// Before an optional value a byte marks it present (0) or empty (1). Any other byte is damage, in a plain field as in
// an optional record: taken as "present" it would read what follows as the value.
TEST(SerializationScopeTests, anOptionalMarkedByAnotherByteThan0Or1IsRefusedNamingTheRecordAndTheField)
{
    // The scope's endianness byte, the count of scalars, the key and the alternative index come first.
    size_t constexpr PlainFlagOffset = 1 + 8 + 4 + 4;
    // 2 is the first value after the valid flags, and 255 has all bits set.
    for (int flag : {2, 7, 255}) {
        auto const expectedEnd = " by " + std::to_string(flag) + ", which is neither 0 (present) nor 1 (empty).";
        for (bool present : {true, false}) {
            auto bytes = scalarOnlyScope({{2, present ? ScalarValue(std::optional<int32_t>(5)) : ScalarValue(std::optional<int32_t>())}});
            // Confirms that the offset of 17 really hits the flag before it is overwritten; a
            // changed layout fails here instead of damaging another byte.
            ASSERT_EQ(present ? 0 : 1, bytes[PlainFlagOffset]);
            // Where char is signed, 255 is stored as -1, yet the message must say 255.
            bytes[PlainFlagOffset] = static_cast<char>(flag);
            ScalarRecord record;
            EXPECT_FALSE(loadFromBytes(bytes, record)) << flag;
            EXPECT_EQ("The file marks its optional field 'optionalInt'" + expectedEnd, cereal::getScopeReadFailureReason());
        }
        NestedRecord nested;
        // The blob holds nothing but the flag, and the message must still be about the flag rather
        // than about missing data after it.
        EXPECT_FALSE(loadFromBytes(ScopeWriter().rawData(2, std::string(1, static_cast<char>(flag))).bytes(), nested)) << flag;
        EXPECT_EQ("The file marks its optional field 'optionalInner'" + expectedEnd, cereal::getScopeReadFailureReason());
    }
    cereal::clearScopeReadFailure();
}

TEST(SerializationScopeTests, readRuleForOptionalNumbers)
{
    using OptionalFloat = std::optional<float>;
    EXPECT_EQ(OptionalFloat(30.0f), readScalarAs(ScalarValue(30.0f), OptionalFloat()));
    EXPECT_EQ(OptionalFloat(3.0f), readScalarAs(ScalarValue(int32_t(3)), OptionalFloat()));
    // A stored empty optional is a value of its own: the field becomes empty and does not fall
    // back to its default of 1.
    EXPECT_EQ(OptionalFloat(), readScalarAs(ScalarValue(std::optional<int32_t>()), OptionalFloat(1.0f)));
    EXPECT_EQ(OptionalFloat(2.0f), readScalarAs(ScalarValue(std::optional<uint8_t>(2)), OptionalFloat()));
    // An empty optional holds nothing to convert, so even one of a vector type reads as empty. The
    // filled one on the next line is refused.
    EXPECT_EQ(OptionalFloat(), readScalarAs(ScalarValue(std::optional<RealVector2D>()), OptionalFloat(1.0f)));
    EXPECT_TRUE(refusesScalar(ScalarValue(std::optional<RealVector2D>(RealVector2D{})), OptionalFloat(1.0f)));
    EXPECT_TRUE(refusesScalar(ScalarValue(std::string("x")), OptionalFloat()));
    EXPECT_EQ(std::optional<uint64_t>(), readScalarAs(ScalarValue(std::optional<int32_t>()), std::optional<uint64_t>(8)));
    EXPECT_EQ(std::optional<int32_t>(7), readScalarAs(ScalarValue(int32_t(7)), std::optional<int32_t>()));
}

TEST(SerializationScopeTests, readRuleForVectorsStringsAndTypedValues)
{
    RealVector2D const defaultVector{9, 9};
    EXPECT_EQ((RealVector2D{1, 2}), readScalarAs(ScalarValue(RealVector2D{1, 2}), defaultVector));
    EXPECT_EQ((RealVector2D{1, 2}), readScalarAs(ScalarValue(std::optional<RealVector2D>(RealVector2D{1, 2})), defaultVector));
    // Integer and float vectors do not convert into each other, not even where the components
    // would fit exactly, as 1 and 2 do here.
    EXPECT_TRUE(refusesScalar(ScalarValue(IntVector2D{1, 2}), defaultVector));
    EXPECT_TRUE(refusesScalar(ScalarValue(RealVector2D{5, 5}), IntVector2D{1000, 1000}));
    // A bare integer does not become a duration; only the alternative for milliseconds fills this
    // field.
    EXPECT_TRUE(refusesScalar(ScalarValue(int64_t(77)), std::chrono::milliseconds(0)));
    EXPECT_TRUE(refusesScalar(ScalarValue(int32_t(1)), std::string()));

    // A vector field has the length of its default: a stored vector of another length is refused, not cut or padded.
    std::vector<float> const threeZeros(3, 0.0f);
    EXPECT_EQ((std::vector<float>{1, 2, 3}), readScalarAs(ScalarValue(std::vector<int32_t>{1, 2, 3}), threeZeros));
    EXPECT_EQ((std::vector<float>{1, 0, 1}), readScalarAs(ScalarValue(std::vector<bool>{true, false, true}), threeZeros));
    EXPECT_EQ((std::vector<uint8_t>{1, 255, 2}), readScalarAs(ScalarValue(std::vector<float>{1.0f, 255.0f, 2.0f}), std::vector<uint8_t>{2, 2, 2}));
    // With no elements there is nothing to convert, so the element type does not matter as long as
    // the field is empty by default too. The last line of this test stores the same value for a
    // field of length 3 and is refused over the length.
    EXPECT_EQ(std::vector<float>(), readScalarAs(ScalarValue(std::vector<RealVector2D>{}), std::vector<float>()));
    EXPECT_TRUE(refusesScalar(ScalarValue(std::vector<RealVector2D>{{1, 1}}), threeZeros));
    EXPECT_TRUE(refusesScalar(ScalarValue(std::vector<std::vector<float>>{{1}, {2}, {3}}), threeZeros));
    EXPECT_TRUE(refusesScalar(ScalarValue(1.0f), threeZeros));
    // Covers an empty vector, both neighbours of the valid length 3 and a far longer one.
    for (size_t length : {0, 2, 4, 1000}) {
        EXPECT_TRUE(refusesScalar(ScalarValue(std::vector<float>(length, 9.0f)), threeZeros)) << length;
    }
    EXPECT_TRUE(refusesScalar(ScalarValue(std::vector<RealVector2D>{}), threeZeros));
}

TEST(SerializationScopeTests, aVectorOfAnotherLengthIsRefusedNamingItsLength)
{
    NestedRecord record;
    ScalarRecord inner;
    // The short vector sits in a record inside a blob, so this also shows that the reason set by a
    // nested scope reaches the caller of the outer load.
    inner.floats.resize(5);
    EXPECT_FALSE(loadFromBytes(ScopeWriter().data(3, inner).bytes(), record));
    EXPECT_EQ("The file stores 5 values in 'floats', which holds 8.", cereal::getScopeReadFailureReason());
    cereal::clearScopeReadFailure();
}

TEST(SerializationScopeTests, bigEndianArchiveReadsTheSameValues)
{
    ScalarRecord record;
    // The four bytes all differ, so a missing swap would read 0x04030201 instead.
    record.intValue = 0x01020304;
    record.floatValue = -3.75f;
    record.optionalInt = 123456;
    record.floats = {1, 2, 3, 4, 5, 6, 7, 8};
    record.text = "big";
    std::ostringstream stream(std::ios::binary);
    {
        cereal::PortableBinaryOutputArchive archive(stream, cereal::PortableBinaryOutputArchive::Options::BigEndian());
        cereal::serializeDesc(cereal::ScopeMode::Save, archive, record);
    }
    // A first byte of 0 marks big-endian data. The reader is given no option and has to take the
    // byte order from this mark.
    ASSERT_EQ('\0', stream.str()[0]);
    ScalarRecord loaded;
    ASSERT_TRUE(loadFromBytes(stream.str(), loaded));
    EXPECT_EQ(record, loaded);
}

TEST(SerializationScopeTests, unknownAlternativeIndexFailsTheRead)
{
    auto bytes = scalarOnlyScope({{0, ScalarValue(int32_t(1))}});
    // Alternatives run from 0 to 31, so 32 is the first unknown one. The offset of 13 is the
    // lowest byte of the little-endian index.
    bytes[1 + 8 + 4] = 32;  // alternative index of the first entry
    ScalarRecord record;
    EXPECT_FALSE(loadFromBytes(bytes, record));
    EXPECT_EQ(
        "The data holds a value of an unknown kind (type number 32): it is damaged or was written by a newer version.", cereal::getScopeReadFailureReason());

    // Inside a blob the failure is absorbed by the parent scope and recorded in the flag.
    NestedRecord nested;
    auto nestedBytes = ScopeWriter().data(3, ScalarRecord{}).bytes();
    // Searches for the start of the nested scope: the endianness byte, the count of 5 scalars in 8
    // bytes and the key 0 of "intValue" in 4 bytes, 13 bytes in all. The index to damage comes
    // directly after them.
    auto const position = nestedBytes.find(std::string("\x01\x05\0\0\0\0\0\0\0\0\0\0\0", 13));
    ASSERT_NE(std::string::npos, position);
    nestedBytes[position + 1 + 8 + 4] = 40;
    EXPECT_FALSE(loadFromBytes(nestedBytes, nested));
}

TEST(SerializationScopeTests, unknownVariantIndexFailsTheRead)
{
    // An empty record gives the end of the file a fixed size: the last 16 bytes are its counts,
    // and the 4 before them are the variant index. With two alternatives, 2 is the first invalid
    // index.
    auto bytes = ScopeWriter().data(4, std::variant<EmptyRecord, ScalarRecord>(EmptyRecord{})).bytes();
    // Blob layout at the end: length, endianness byte, uint32 index, empty scope.
    bytes[bytes.size() - 16 - 4] = 2;
    NestedRecord record;
    EXPECT_FALSE(loadFromBytes(bytes, record));
}

// A writer stores its data keys ascending and each once; skipping a key out of order would drop the field unseen.
TEST(SerializationScopeTests, dataKeysOutOfOrderOrStoredTwiceAreRefused)
{
    ScalarRecord inner;
    inner.intValue = 5;
    // Writes the layout directly, as a scope would put the keys in order itself: no scalars, the
    // count of keys, the keys, then one blob per key in the same sequence.
    auto const withDataKeys = [&](std::vector<int32_t> const& keys) {
        std::ostringstream stream(std::ios::binary);
        {
            cereal::PortableBinaryOutputArchive archive(stream);
            cereal::writeCount(archive, 0);
            cereal::writeCount(archive, keys.size());
            for (auto const key : keys) {
                cereal::writeValue<int32_t>(archive, key);
            }
            for (auto const key : keys) {
                // Key 1 is the list and needs a list as content. The other keys get a single
                // record, which fits "inner" at key 3 and is skipped at the unknown key 9.
                if (key == 1) {
                    std::vector<ScalarRecord> list(4);
                    cereal::writeBlob(archive, [&](auto& nested) { cereal::writeDataContent(nested, list); });
                } else {
                    cereal::writeBlob(archive, [&](auto& nested) { cereal::writeDataContent(nested, inner); });
                }
            }
        }
        return stream.str();
    };
    struct KeysCase
    {
        std::vector<int32_t> keys;
        std::string message;
    };
    // Unknown keys take part in both checks and are named by number, as 9 shows once as a
    // repetition and once as the predecessor of 3.
    std::vector<KeysCase> const cases = {
        {{3, 1}, "The file stores its fields out of order: the field 'list' follows the field 'inner'."},
        {{3, 3}, "The file holds the field 'inner' more than once."},
        {{1, 9, 9}, "The file holds the field with key 9 more than once."},
        {{1, 9, 3}, "The file stores its fields out of order: the field 'inner' follows the field with key 9."},
    };
    for (auto const& [keys, message] : cases) {
        NestedRecord loaded;
        EXPECT_FALSE(loadFromBytes(withDataKeys(keys), loaded)) << message;
        EXPECT_EQ(message, cereal::getScopeReadFailureReason());
    }
    NestedRecord loaded;
    // The same writer with ascending keys loads, so the refusals above come from the order and not
    // from the handmade layout.
    ASSERT_TRUE(loadFromBytes(withDataKeys({1, 3, 9}), loaded));
    EXPECT_EQ(inner, loaded.inner);
    EXPECT_EQ(4u, loaded.list.size());
}

TEST(SerializationScopeTests, truncatedOrInflatedDataFailsWithoutCrashing)
{
    NestedRecord record;
    record.list.resize(20);
    auto const bytes = saveToBytes(record);
    // Steps of 7 share no factor with the 4-byte and 8-byte values, so the cuts fall inside values
    // as well as between them. Length 0 lacks even the endianness byte, and the full length is
    // never reached.
    for (size_t length = 0; length < bytes.size(); length += 7) {
        NestedRecord loaded;
        bool succeeded = false;
        // A cut may surface as an exception from the archive or as the failure flag of the scope.
        // Both count as a failed load, since an exception leaves the variable false.
        try {
            succeeded = loadFromBytes(bytes.substr(0, length), loaded);
        } catch (cereal::Exception const&) {
        }
        EXPECT_FALSE(succeeded) << "length " << length;
    }

    // A list count far beyond the data must not allocate its elements.
    auto inflated = ScopeWriter().data(1, std::vector<ScalarRecord>(1)).bytes();
    // endianness byte, scalar count, data key count, key, blob length, then the blob's endianness byte
    size_t const countPosition = 1 + 8 + 8 + 4 + 8 + 1;
    // Writes the little-endian count 2^63 - 1: seven bytes of 0xff and 0x7f as the highest. The
    // reader has to fail on it instead of resizing the list to that count first.
    for (int i = 0; i < 8; ++i) {
        inflated[countPosition + i] = i == 7 ? '\x7f' : '\xff';
    }
    NestedRecord loaded;
    EXPECT_FALSE(loadFromBytes(inflated, loaded));
}
