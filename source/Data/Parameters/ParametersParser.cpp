/*
 * Converts a whole parameter set to a property tree or JSON text and back, using one walk for both
 * directions, so written and read keys cannot drift apart. A task flag decides at each value
 * whether it goes into the tree or comes out of it. The walk goes from groups to entries to
 * locations, turns each entry's member into pointers into the record, and codes what they point
 * at. Counts and order numbers come first, because the later lookups find layers and sources
 * through them. Text input passes a size budget, a shape check and a version check before the walk
 * starts.
 */
#include "Data/Parameters/ParametersParser.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <sstream>
#include <stdexcept>

#include <boost/property_tree/json_parser.hpp>

#include "Base/Const.h"
#include "Base/JsonTreeReader.h"
#include "Base/StringHelper.h"
#include "Base/VersionCheckService.h"
#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/ParametersEditService.h"
#include "Data/Parameters/SpecificationService.h"

namespace
{
    using boost::property_tree::ptree;

    // Prefix of the parameter keys and the object that checkParametersShape demands. With another
    // name here, texts already saved would be refused instead of read.
    std::string const Root = "Simulation parameters";

    // A text of every layer and source slot in use stays below 3 MB and 70,000 values; the default set
    // has 40 KB.
    JsonTextBudget const ParametersTextBudget{
        .subject = "a parameters text",
        .maxBytes = 8 * 1024 * 1024,
        .maxValues = 400'000,
        .bytesOfTextsCutByEarlierWriters = sizeof(Char64) - 1};

    // Texts such as "1", "[]" or "{}" are valid JSON but no parameter set: read as one, they would reset every
    // parameter to its default and pass for a successful load.
    void checkParametersShape(std::string const& text, ptree const& tree)
    {
        // The text itself is inspected because a property tree cannot tell an empty array from an
        // empty object. The four characters skipped are the whitespace JSON allows before a value.
        auto const start = text.find_first_not_of(" \t\r\n");
        if (start == std::string::npos || text[start] != '{') {
            throw std::runtime_error("The parameters text is not a JSON object.");
        }
        // A plain value, "{}" or "[]" under this key has no children either, so it is refused just
        // like an absent key.
        auto const root = tree.get_child_optional(Root);
        if (!root || root->empty()) {
            throw std::runtime_error("The parameters text holds no '" + Root + "' object.");
        }
    }

    // Texts of older versions are read key by key; a newer one may use keys or meanings this program does not
    // know, and a text that is no version at all is no parameters text of this program.
    void checkParametersVersion(ptree const& tree)
    {
        // A text without a version is accepted and read key by key like an older one.
        auto const version = tree.get_optional<std::string>("General.Version");
        if (!version) {
            return;
        }
        auto const& versionCheck = VersionCheckService::get();
        // Validity is settled first, so that parseVersion below only sees text that has passed as
        // a version.
        if (!versionCheck.isVersionValid(*version)) {
            throw std::runtime_error("The parameters give '" + *version + "' as their version, which is no version of this program.");
        }
        if (versionCheck.isVersionNewer(versionCheck.parseVersion(*version))) {
            throw std::runtime_error(
                "The parameters were written by the newer version " + *version + ", which this program (version " + Const::ProgramVersion + ") cannot read.");
        }
    }

    // A count beyond the capacity would index past the arrays of layers and sources.
    void checkLocationCount(int count, int maxCount, std::string const& name)
    {
        // Both ends are allowed: with a capacity of 20 layers, 0 and 20 pass, while -1 and 21
        // throw.
        if (count < 0 || count > maxCount) {
            throw std::runtime_error(
                "The parameters give " + std::to_string(count) + " as '" + name + "'; it must be between 0 and " + std::to_string(maxCount) + ".");
        }
    }

    // The record with one layer (order number 1) and one radiation source (order number 2) that supplies
    // every value a tree lacks.
    SimulationParameters createReferenceDefaults()
    {
        SimulationParameters result;
        // The counts and order numbers must fit together, because encodeDecodeMember looks the
        // defaults up by order number, as it does for real parameters.
        result.numLayers = 1;
        result.numSources = 1;
        result.layerOrderNumbers[0] = 1;
        result.sourceOrderNumbers[0] = 2;
        return result;
    }

    // One overload per value type lets encodeDecodeRef treat them alike; the compiler picks by the
    // type the reference points to. A new value type needs its own overload here.
    void encodeDecodeValue(ptree& tree, bool& value, bool const& defaultValue, std::string const& key, ParserTask task)
    {
        JsonParser::encodeDecode(tree, value, defaultValue, key, task);
    }

    void encodeDecodeValue(ptree& tree, int& value, int const& defaultValue, std::string const& key, ParserTask task)
    {
        JsonParser::encodeDecode(tree, value, defaultValue, key, task);
    }

    void encodeDecodeValue(ptree& tree, float& value, float const& defaultValue, std::string const& key, ParserTask task)
    {
        JsonParser::encodeDecode(tree, value, defaultValue, key, task);
    }

    // Compound values are split into one key per component, and each component has its own
    // default: a text that gives only ".X" still takes Y from the defaults.
    void encodeDecodeValue(ptree& tree, RealVector2D& value, RealVector2D const& defaultValue, std::string const& key, ParserTask task)
    {
        JsonParser::encodeDecode(tree, value.x, defaultValue.x, key + ".X", task);
        JsonParser::encodeDecode(tree, value.y, defaultValue.y, key + ".Y", task);
    }

    void encodeDecodeValue(ptree& tree, FloatColorRGB& value, FloatColorRGB const& defaultValue, std::string const& key, ParserTask task)
    {
        JsonParser::encodeDecode(tree, value.r, defaultValue.r, key + ".R", task);
        JsonParser::encodeDecode(tree, value.g, defaultValue.g, key + ".G", task);
        JsonParser::encodeDecode(tree, value.b, defaultValue.b, key + ".B", task);
    }

    void encodeDecodeValue(ptree& tree, ColorTransitionRule& value, ColorTransitionRule const& defaultValue, std::string const& key, ParserTask task)
    {
        JsonParser::encodeDecode(tree, value.duration, defaultValue.duration, key + ".Duration", task);
        JsonParser::encodeDecode(tree, value.targetColor, defaultValue.targetColor, key + ".Target", task);
    }

    // Texts need no conversion, so they are coded here rather than through JsonParser, which codes numbers
    // and flags only. A missing text takes the default.
    void encodeDecodeText(ptree& tree, std::string& value, std::string const& defaultValue, std::string const& key, ParserTask task)
    {
        if (task == ParserTask::Encode) {
            tree.put(key, value);
        } else {
            value = tree.get<std::string>(key, defaultValue);
        }
    }

    // Both arrays are read with their size as the limit. The result is copied back only when
    // decoding, so encoding leaves the field as it was.
    void encodeDecodeValue(ptree& tree, Char64& value, Char64 const& defaultValue, std::string const& key, ParserTask task)
    {
        auto text = StringHelper::readField(value, sizeof(Char64));
        auto defaultText = StringHelper::readField(defaultValue, sizeof(Char64));
        encodeDecodeText(tree, text, defaultText, key, task);
        if (task == ParserTask::Decode) {
            StringHelper::copy(value, text);
        }
    }

    // Codes up to three parts of one parameter at one location: the value, the enabled flag and
    // the pinned flag. A null pointer means the location lacks that part, and no key is written or
    // read for it. The default's pointers are used without a check of their own, so both
    // references must come from the same member at the same type of location, as
    // encodeDecodeMember arranges.
    template <typename T>
    void encodeDecodeRef(ptree& tree, ValueRef<T> const& ref, ValueRef<T> const& defaultRef, std::string const& key, ParserTask task)
    {
        if (ref.value) {
            switch (ref.colorDependence) {
            case ColorDependence::None:
                encodeDecodeValue(tree, *ref.value, *defaultRef.value, key + ".Value", task);
                break;
            case ColorDependence::Vector:
                for (int color = 0; color < MAX_COLORS; ++color) {
                    encodeDecodeValue(tree, ref.value[color], defaultRef.value[color], key + ".Color " + std::to_string(color), task);
                }
                break;
            case ColorDependence::Matrix:
                for (int row = 0; row < MAX_COLORS; ++row) {
                    for (int column = 0; column < MAX_COLORS; ++column) {
                        // The matrix is addressed as one flat run, row after row. With 10 colours,
                        // row 2 and column 3 give index 23 under the key "Color 2,3".
                        auto index = row * MAX_COLORS + column;
                        auto colorKey = key + ".Color " + std::to_string(row) + "," + std::to_string(column);
                        encodeDecodeValue(tree, ref.value[index], defaultRef.value[index], colorKey, task);
                    }
                }
                break;
            }
        }
        if (ref.enabled) {
            JsonParser::encodeDecode(tree, *ref.enabled, *defaultRef.enabled, key + ".Enabled", task);
        }
        if (ref.pinned) {
            JsonParser::encodeDecode(tree, *ref.pinned, *defaultRef.pinned, key + ".Pinned", task);
        }
    }

    // Resolves the same member twice, in the given parameters and in the defaults, and hands both
    // references on. The location type is looked up in the given parameters, so their counts and
    // order numbers must be final before this is called.
    template <typename T, typename Member>
    void encodeDecodeMember(
        ValueRef<T> (SpecificationService::*resolver)(Member const&, SimulationParameters&, int) const,
        Member const& member,
        ptree& tree,
        SimulationParameters& parameters,
        SimulationParameters& defaults,
        int orderNumber,
        ParserTask task,
        std::string const& key)
    {
        auto const& service = SpecificationService::get();
        auto locationType = LocationHelper::get().getLocationType(orderNumber, parameters);
        // The defaults hold a single layer and a single source, which stand in for all others.
        // With layers 1 to 3 and sources 4 and 5, order number 5 is a source, so its defaults are
        // taken from order number 2.
        auto defaultOrderNumber = locationType == LocationType::Base ? 0
            : locationType == LocationType::Layer                    ? defaults.layerOrderNumbers[0]
                                                                     : defaults.sourceOrderNumbers[0];
        auto ref = (service.*resolver)(member, parameters, orderNumber);
        auto defaultRef = (service.*resolver)(member, defaults, defaultOrderNumber);
        encodeDecodeRef(tree, ref, defaultRef, key, task);
    }

    // Valid means that layers and sources together use 1 to n exactly once, and that each array
    // rises from slot to slot. Layers {1, 3} with source {2} pass. Layers {3, 1} with source {2}
    // fail on the order, and layers {1, 1} with source {2} fail because 1, 1, 2 is not 1, 2, 3.
    // Without layers and sources both lists are empty and the check passes.
    bool hasValidOrderNumbers(SimulationParameters const& parameters)
    {
        std::vector<int> orderNumbers(parameters.layerOrderNumbers, parameters.layerOrderNumbers + parameters.numLayers);
        orderNumbers.insert(orderNumbers.end(), parameters.sourceOrderNumbers, parameters.sourceOrderNumbers + parameters.numSources);
        auto ascending = [](int32_t const* begin, int count) {
            // is_sorted alone accepts equal neighbours; adjacent_find rules those out.
            return std::is_sorted(begin, begin + count) && std::adjacent_find(begin, begin + count) == begin + count;
        };
        std::sort(orderNumbers.begin(), orderNumbers.end());
        std::vector<int> expected(orderNumbers.size());
        std::iota(expected.begin(), expected.end(), 1);
        return orderNumbers == expected && ascending(parameters.layerOrderNumbers, parameters.numLayers)
            && ascending(parameters.sourceOrderNumbers, parameters.numSources);
    }

    // A tree whose order numbers do not name every location once (missing, zero, repeated) would mix up the
    // values of different locations; its layers and sources are then numbered in slot order instead.
    void repairOrderNumbers(SimulationParameters& parameters)
    {
        if (hasValidOrderNumbers(parameters)) {
            return;
        }
        // Two layers and three sources become layers 1, 2 and sources 3, 4, 5. Any interleaving of
        // the two kinds in the tree is given up.
        for (int i = 0; i < parameters.numLayers; ++i) {
            parameters.layerOrderNumbers[i] = i + 1;
        }
        for (int i = 0; i < parameters.numSources; ++i) {
            parameters.sourceOrderNumbers[i] = parameters.numLayers + i + 1;
        }
    }
}

ParametersParser const& ParametersParser::get()
{
    static ParametersParser const instance;
    return instance;
}

// The version goes beside the parameter object rather than into it, where checkParametersVersion
// looks for it.
boost::property_tree::ptree ParametersParser::encode(SimulationParameters const& parameters) const
{
    ptree tree;
    auto version = Const::ProgramVersion;
    encodeDecodeText(tree, version, version, "General.Version", ParserTask::Encode);

    // The shared walk takes a mutable record because decoding writes into it, so encoding works on
    // a copy of the caller's constant one.
    auto copy = parameters;
    encodeDecode(tree, copy, ParserTask::Encode);
    return tree;
}

// Checks the location counts but neither shape nor version: a tree without the parameter object
// gives defaults here. Callers that hold a text get those checks from decodeFromJsonString. The
// tree is taken by value because the shared walk needs a mutable one.
SimulationParameters ParametersParser::decode(boost::property_tree::ptree tree) const
{
    SimulationParameters result;
    encodeDecode(tree, result, ParserTask::Decode);
    // The walk stores no location ids, so they are issued here, once the counts and order numbers
    // are settled.
    ParametersEditService::get().assignLocationIds(result);
    return result;
}

std::string ParametersParser::encodeToJsonString(SimulationParameters const& parameters) const
{
    std::stringstream stream;
    // The property tree writer puts each value in quotes, numbers and flags included; the last
    // argument asks for indented output.
    boost::property_tree::write_json(stream, encode(parameters), true);
    return stream.str();
}

SimulationParameters ParametersParser::decodeFromJsonString(std::string const& text, std::vector<std::string>* corrections) const
{
    // The budget applies while the text is being read, ahead of the other checks. Corrections may
    // be null, in which case the reader has nowhere to report a repaired text.
    auto tree = JsonTreeReader::read(text, ParametersTextBudget, corrections);
    checkParametersShape(text, tree);
    checkParametersVersion(tree);
    return decode(std::move(tree));
}

// The order of the steps matters: the counts bound the loops over order numbers, and the order
// numbers identify the locations whose values follow.
void ParametersParser::encodeDecode(boost::property_tree::ptree& tree, SimulationParameters& parameters, ParserTask task) const
{
    auto defaults = createReferenceDefaults();

    // With a default of 0, a tree that gives no counts yields a set with base values only.
    JsonParser::encodeDecode(tree, parameters.numLayers, 0, Root + ".Number of layers", task);
    JsonParser::encodeDecode(tree, parameters.numSources, 0, Root + ".Number of sources", task);
    if (task == ParserTask::Decode) {
        checkLocationCount(parameters.numLayers, MAX_LAYERS, "Number of layers");
        checkLocationCount(parameters.numSources, MAX_RADIATION_SOURCES, "Number of sources");
    }
    // Counts outside the capacities must never index the arrays.
    parameters.numLayers = std::clamp(parameters.numLayers, 0, MAX_LAYERS);
    parameters.numSources = std::clamp(parameters.numSources, 0, MAX_RADIATION_SOURCES);

    // The index in the key is the array slot, and the stored value is the order number held in
    // that slot.
    for (int i = 0; i < parameters.numLayers; ++i) {
        auto key = Root + ".Layer order number.Index " + std::to_string(i);
        JsonParser::encodeDecode(tree, parameters.layerOrderNumbers[i], defaults.layerOrderNumbers[i], key, task);
    }
    for (int i = 0; i < parameters.numSources; ++i) {
        auto key = Root + ".Source order number.Index " + std::to_string(i);
        JsonParser::encodeDecode(tree, parameters.sourceOrderNumbers[i], defaults.sourceOrderNumbers[i], key, task);
    }
    // This has to happen before any entry is read: with a repeated order number, two locations'
    // values would land in the same one. Encoding writes the numbers as they are.
    if (task == ParserTask::Decode) {
        repairOrderNumbers(parameters);
    }

    auto const& service = SpecificationService::get();
    for (auto const& group : SimulationParameters::getSpec().groups) {
        auto groupKey = Root + "." + group.name;
        // An expert group's switch belongs to the group itself, so it is stored directly under the
        // group's key and not under a location.
        if (group.expertToggle) {
            auto& toggle = *service.getBaseMemberRef(group.expertToggle, parameters);
            auto defaultToggle = *service.getBaseMemberRef(group.expertToggle, defaults);
            JsonParser::encodeDecode(tree, toggle, defaultToggle, groupKey + ".Enabled", task);
        }
        encodeDecodeEntries(tree, parameters, defaults, groupKey, task, group.parameters);
    }
}

// Codes a list of entries and calls itself for entries nested in alternatives, extending the key
// at each level. The names become parts of the key, so renaming a group, entry or alternative in
// the specification makes its previously stored values fall back to defaults.
void ParametersParser::encodeDecodeEntries(
    boost::property_tree::ptree& tree,
    SimulationParameters& parameters,
    SimulationParameters& defaults,
    std::string const& listKey,
    ParserTask task,
    std::vector<ParameterSpec> const& specs) const
{
    for (auto const& spec : specs) {
        auto entryKey = listKey + "." + spec.name;
        // Each entry is tried at the base and at every layer and source in use; encodeDecodeRef
        // then leaves out the parts that do not exist there.
        std::visit(
            [&](auto const& valueSpec) {
                encodeDecodeLocation(tree, parameters, defaults, 0, valueSpec, task, entryKey + ".Base");
                for (int i = 0; i < parameters.numLayers; ++i) {
                    // The key carries the slot while the lookup uses the order number. With layers
                    // in order 1 and 3, "Layer 1" is the second slot and addresses order number 3.
                    encodeDecodeLocation(
                        tree, parameters, defaults, parameters.layerOrderNumbers[i], valueSpec, task, entryKey + ".Layer " + std::to_string(i));
                }
                for (int i = 0; i < parameters.numSources; ++i) {
                    encodeDecodeLocation(
                        tree, parameters, defaults, parameters.sourceOrderNumbers[i], valueSpec, task, entryKey + ".Source " + std::to_string(i));
                }
            },
            spec.valueSpec);

        // The entries of all alternatives are coded, not just those of the chosen one, so settings
        // of an alternative that is currently not selected survive saving and loading.
        if (auto alternativeSpec = std::get_if<AlternativeSpec>(&spec.valueSpec)) {
            for (auto const& [alternativeName, entries] : alternativeSpec->alternatives) {
                encodeDecodeEntries(tree, parameters, defaults, entryKey + "." + alternativeName, task, entries);
            }
        }
    }
}

template <typename ValueSpec>
void ParametersParser::encodeDecodeLocation(
    boost::property_tree::ptree& tree,
    SimulationParameters& parameters,
    SimulationParameters& defaults,
    int orderNumber,
    ValueSpec const& valueSpec,
    ParserTask task,
    std::string const& key) const
{
    // Picks the lookup method for the specification type at compile time. The branches return
    // different pointer types, which works only because "if constexpr" discards the ones not
    // taken.
    auto const resolver = [] {
        if constexpr (std::is_same_v<ValueSpec, BoolSpec>) {
            return &SpecificationService::getBoolRef;
        } else if constexpr (std::is_same_v<ValueSpec, IntSpec>) {
            return &SpecificationService::getIntRef;
        } else if constexpr (std::is_same_v<ValueSpec, FloatSpec>) {
            return &SpecificationService::getFloatRef;
        } else if constexpr (std::is_same_v<ValueSpec, Float2Spec>) {
            return &SpecificationService::getFloat2Ref;
        } else if constexpr (std::is_same_v<ValueSpec, Char64Spec>) {
            return &SpecificationService::getChar64Ref;
        } else if constexpr (std::is_same_v<ValueSpec, AlternativeSpec>) {
            return &SpecificationService::getAlternativeRef;
        } else if constexpr (std::is_same_v<ValueSpec, ColorPickerSpec>) {
            return &SpecificationService::getColorPickerRef;
        } else {
            // The last branch serves ColorTransitionRulesSpec. A new specification type with a
            // member type of its own would end up here and fail to compile in the call below,
            // since the method and the member would disagree.
            return &SpecificationService::getColorTransitionRulesRef;
        }
    }();
    // Only the member is passed on, not the minimum or maximum, so this walk does not clamp a
    // number outside its range.
    encodeDecodeMember(resolver, valueSpec.member, tree, parameters, defaults, orderNumber, task, key);
}
