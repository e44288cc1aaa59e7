#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <cereal/archives/portable_binary.hpp>

#include "Base/Vector2D.h"

namespace cereal
{
    // The tagged value of a plain field. The alternative index is stored in the files: never reorder,
    // insert or remove alternatives.
    using ScalarValue = std::variant<
        int32_t,                            // 0
        float,                              // 1
        bool,                               // 2
        double,                             // 3
        std::string,                        // 4
        uint64_t,                           // 5
        uint32_t,                           // 6
        uint16_t,                           // 7
        uint8_t,                            // 8
        int64_t,                            // 9
        int16_t,                            // 10
        int8_t,                             // 11
        RealVector2D,                       // 12
        std::optional<bool>,                // 13
        std::optional<uint64_t>,            // 14
        std::optional<uint8_t>,             // 15
        std::optional<int8_t>,              // 16
        std::optional<int32_t>,             // 17
        std::optional<float>,               // 18
        std::optional<RealVector2D>,        // 19
        std::vector<bool>,                  // 20
        std::vector<uint8_t>,               // 21
        std::vector<int8_t>,                // 22
        std::vector<int32_t>,               // 23
        std::vector<float>,                 // 24
        std::vector<RealVector2D>,          // 25
        std::vector<std::vector<int8_t>>,   // 26
        std::vector<std::vector<uint8_t>>,  // 27
        std::vector<std::vector<int32_t>>,  // 28
        std::vector<std::vector<float>>,    // 29
        IntVector2D,                        // 30
        std::chrono::milliseconds>;         // 31

    inline constexpr uint32_t NumScalarAlternatives = std::variant_size_v<ScalarValue>;
    static_assert(NumScalarAlternatives == 32);

    // Writes the value in the encoding of its alternative (without the index).
    void writeScalarValue(PortableBinaryOutputArchive& archive, ScalarValue const& value);

    // Reads a value of the given alternative; an index outside the variant throws.
    ScalarValue readScalarValue(PortableBinaryInputArchive& archive, uint32_t alternativeIndex);

    // Passes over a value of the given alternative without building it; an index outside the variant throws.
    void skipScalarValue(PortableBinaryInputArchive& archive, uint32_t alternativeIndex);
}
