/*
 * Ties each registered variant type to the array of JSON names for its alternatives. The primary
 * template is only declared, so asking for the names of a variant that has no specialization fails
 * to compile. The specializations come from a macro and refer to shared arrays, in which the
 * position equals the variant index. Code that uses them can therefore go from an index to a name,
 * or from a name's position back to an index.
 */
#pragma once

#include <array>
#include <variant>

#include "Data/Description/NodeDesc.h"
#include "Data/Description/ObjectDesc.h"

// The JSON names of the alternatives of every variant, in variant order: the record name in lowerCamelCase
// without Desc or GenomeDesc. A world variant and its genome twin share the names.
template <typename Variant>
struct JsonAlternatives;

namespace JsonAlternativeNames
{
    // The position carries the meaning: a variant whose index() is 2 is named by ObjectKinds[2],
    // "freeCell".
    inline constexpr std::array<char const*, 4> ObjectKinds = {"solid", "fluid", "freeCell", "cell"};
    inline constexpr std::array<char const*, 14> CellTypes = {
        "base",
        "depot",
        "sensor",
        "generator",
        "attacker",
        "injector",
        "muscle",
        "defender",
        "reconnector",
        "detonator",
        "digestor",
        "memory",
        "communicator",
        "void"};
    inline constexpr std::array<char const*, 4> SensorModes = {"detectEnergy", "detectSolid", "detectFreeCell", "detectCreature"};
    inline constexpr std::array<char const*, 2> GeneratorModes = {"squareSignal", "sawtoothSignal"};
    inline constexpr std::array<char const*, 2> AttackerModes = {"attackFreeCell", "attackCreature"};
    inline constexpr std::array<char const*, 6> MuscleModes =
        {"autoBending", "manualBending", "angleBending", "autoCrawling", "manualCrawling", "directMovement"};
    inline constexpr std::array<char const*, 3> ReconnectorModes = {"reconnectSolid", "reconnectFreeCell", "reconnectCreature"};
    inline constexpr std::array<char const*, 4> MemoryModes = {"signalDelay", "signalRecorder", "signalStorage", "signalIntegrator"};
    inline constexpr std::array<char const*, 2> CommunicatorModes = {"sender", "receiver"};
}

// The assertion compares only the counts. A fifteenth alternative in CellTypeDesc would stop the
// build until CellTypes had 15 names, but two alternatives that trade places would still compile
// and would trade names. Use the macro at global scope, where the primary template is declared.
#define KIVO_JSON_ALTERNATIVES(Variant, Names) \
    template <> \
    struct JsonAlternatives<Variant> \
    { \
        static_assert(std::variant_size_v<Variant> == JsonAlternativeNames::Names.size()); \
        static constexpr auto const& names = JsonAlternativeNames::Names; \
    };

// World and genome variants are checked separately, so an alternative added to one twin alone
// breaks the build. A new registration also needs its entry in the list macro below, which nothing
// compares with these lines.
KIVO_JSON_ALTERNATIVES(ObjectTypeDesc, ObjectKinds)
KIVO_JSON_ALTERNATIVES(CellTypeDesc, CellTypes)
KIVO_JSON_ALTERNATIVES(CellTypeGenomeDesc, CellTypes)
KIVO_JSON_ALTERNATIVES(SensorModeDesc, SensorModes)
KIVO_JSON_ALTERNATIVES(SensorModeGenomeDesc, SensorModes)
KIVO_JSON_ALTERNATIVES(GeneratorModeDesc, GeneratorModes)
KIVO_JSON_ALTERNATIVES(GeneratorModeGenomeDesc, GeneratorModes)
KIVO_JSON_ALTERNATIVES(AttackerModeDesc, AttackerModes)
KIVO_JSON_ALTERNATIVES(AttackerModeGenomeDesc, AttackerModes)
KIVO_JSON_ALTERNATIVES(MuscleModeDesc, MuscleModes)
KIVO_JSON_ALTERNATIVES(MuscleModeGenomeDesc, MuscleModes)
KIVO_JSON_ALTERNATIVES(ReconnectorModeDesc, ReconnectorModes)
KIVO_JSON_ALTERNATIVES(ReconnectorModeGenomeDesc, ReconnectorModes)
KIVO_JSON_ALTERNATIVES(MemoryModeDesc, MemoryModes)
KIVO_JSON_ALTERNATIVES(MemoryModeGenomeDesc, MemoryModes)
KIVO_JSON_ALTERNATIVES(CommunicatorModeDesc, CommunicatorModes)
KIVO_JSON_ALTERNATIVES(CommunicatorModeGenomeDesc, CommunicatorModes)

// The variants above, for instantiating their JSON form.
#define KIVO_FOR_EACH_JSON_VARIANT(MACRO) \
    MACRO(ObjectTypeDesc) \
    MACRO(CellTypeDesc) \
    MACRO(CellTypeGenomeDesc) \
    MACRO(SensorModeDesc) \
    MACRO(SensorModeGenomeDesc) \
    MACRO(GeneratorModeDesc) \
    MACRO(GeneratorModeGenomeDesc) \
    MACRO(AttackerModeDesc) \
    MACRO(AttackerModeGenomeDesc) \
    MACRO(MuscleModeDesc) \
    MACRO(MuscleModeGenomeDesc) \
    MACRO(ReconnectorModeDesc) \
    MACRO(ReconnectorModeGenomeDesc) \
    MACRO(MemoryModeDesc) \
    MACRO(MemoryModeGenomeDesc) \
    MACRO(CommunicatorModeDesc) \
    MACRO(CommunicatorModeGenomeDesc)
