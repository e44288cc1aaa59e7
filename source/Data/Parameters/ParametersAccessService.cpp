/*
 * Resolves dotted parameter names to specification entries and moves single values between a
 * SimulationParameters record and the neutral ParameterValue form. A lookup yields a
 * ParameterEntry whose spec pointer tells the read and write paths, through std::visit, which
 * typed resolver to ask. The resolver answers with a ValueRef, a set of pointers to the value, its
 * base value and its flags, where a null pointer means that the location lacks that part. Readers
 * and writers work on these pointers alone, so the same helpers serve the base, layers and
 * sources. The service holds no state; what it returns as pointers refers to the specification.
 */
#include "Data/Parameters/ParametersAccessService.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/LocationValuesCopy.h"

namespace
{
    // The sizes are compared first because std::equal takes its length from the first range and
    // would otherwise read past the end of a shorter second name.
    bool namesMatch(std::string const& name, std::string const& otherName)
    {
        return name.size() == otherName.size() && std::equal(name.begin(), name.end(), otherName.begin(), [](char c1, char c2) {
                   // The casts keep characters above 127 from reaching toupper as negative
                   // numbers, for which its behaviour is undefined.
                   return std::toupper(static_cast<unsigned char>(c1)) == std::toupper(static_cast<unsigned char>(c2));
               });
    }

    // The backward search stops at the first non-space found from the front. For a text of spaces
    // alone that search range is empty, both iterators meet at the end and the result is an empty
    // string.
    std::string trim(std::string const& text)
    {
        auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
        auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
        return std::string(begin, end);
    }

    // Empty pieces are kept: "a..b" gives "a", "" and "b", and an empty text gives one empty
    // piece. The result therefore holds at least one piece, which findEntry relies on when it
    // counts them.
    std::vector<std::string> splitAtDots(std::string const& text)
    {
        std::vector<std::string> result;
        size_t start = 0;
        while (true) {
            auto dot = text.find('.', start);
            result.emplace_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) {
                return result;
            }
            start = dot + 1;
        }
    }

    // Maps a stored index to the nearest existing alternative, so a value outside the list still
    // selects something: with three alternatives, -1 becomes 0 and 7 becomes 2. An empty list also
    // yields 0, which is no valid index there; walk skips such entries before it gets here.
    int clampAlternativeIndex(int index, AlternativeSpec const& spec)
    {
        return std::max(0, std::min(index, static_cast<int>(spec.alternatives.size()) - 1));
    }

    // Builds the exception without throwing it, so that the throw stays visible to the reader and
    // the compiler at the place of use.
    std::invalid_argument notAvailable(ParameterEntry const& entry)
    {
        return std::invalid_argument("The parameter '" + entry.name + "' is not available at this location.");
    }

    // Reads nothing but the entry's name; assignScalar depends on this when it passes an entry
    // with a null spec.
    std::invalid_argument wrongType(ParameterEntry const& entry)
    {
        return std::invalid_argument("The value for '" + entry.name + "' has the wrong type.");
    }

    // The resolvers hand out writable pointers; read-only callers only read through them.
    SimulationParameters& readOnly(SimulationParameters const& parameters)
    {
        return const_cast<SimulationParameters&>(parameters);
    }

    // Fills the result from the resolved pointers, with toScalar turning each stored element into
    // a variant value. The flags are taken over before the value pointer is tested, so an entry
    // that has a pinned flag but no stored value still reports the flag and leaves the values
    // empty.
    template <typename T>
    void readValues(ValueRef<T> const& ref, ParameterValue& result, auto&& toScalar)
    {
        result.colorDependence = ref.colorDependence;
        if (ref.enabled) {
            result.enabled = *ref.enabled;
        }
        if (ref.pinned) {
            result.pinned = *ref.pinned;
        }
        // The base value stands in just when the override can be switched, is switched off and a
        // base exists. With base 0.5 and a disabled override of 0.7 the result is 0.5; a layer
        // value without a base is reported even while disabled.
        auto source = ref.enabled && !*ref.enabled && ref.baseValue ? ref.baseValue : ref.value;
        if (!source) {
            return;
        }
        auto numValues = SpecificationService::get().getNumValues(ref.colorDependence);
        for (int i = 0; i < numValues; ++i) {
            result.values.emplace_back(toScalar(source[i]));
        }
    }

    // Runs before the first element is assigned, so a list of the wrong length leaves the record
    // unchanged.
    void checkNumValues(ParameterEntry const& entry, int expected, ParameterValue const& value)
    {
        auto given = static_cast<int>(value.values.size());
        if (given != expected) {
            throw std::invalid_argument(
                "The parameter '" + entry.name + "' expects " + std::to_string(expected) + " value(s) but got " + std::to_string(given) + ".");
        }
    }

    // A flag that the caller left unset is not touched. A flag that was given but has no storage
    // at this location is an error rather than being ignored. Enabled is stored before pinned is
    // examined, so it stays stored if pinned is then refused.
    template <typename T>
    void writeFlags(ParameterEntry const& entry, ValueRef<T> const& ref, ParameterValue const& value)
    {
        if (value.enabled) {
            if (!ref.enabled) {
                throw std::invalid_argument("The parameter '" + entry.name + "' cannot be enabled or disabled.");
            }
            *ref.enabled = *value.enabled;
        }
        if (value.pinned) {
            if (!ref.pinned) {
                throw std::invalid_argument("The parameter '" + entry.name + "' cannot be pinned.");
            }
            *ref.pinned = *value.pinned;
        }
    }

    // Writes to the location's own storage, not to the base value, even while the override is
    // disabled. With base 0.5 and a disabled override, writing 0.7 without the enabled flag still
    // reads back as 0.5 until the override is enabled. The values must be given even if just a
    // flag is to change, because an empty list fails the count check.
    template <typename T>
    void writeValues(ParameterEntry const& entry, ValueRef<T> const& ref, ParameterValue const& value, auto&& assign)
    {
        if (!ref.value) {
            throw notAvailable(entry);
        }
        checkNumValues(entry, SpecificationService::get().getNumValues(ref.colorDependence), value);
        for (size_t i = 0; i < value.values.size(); ++i) {
            assign(ref.value[i], value.values[i]);
        }
        // The flags come last, so a scalar of the wrong type throws before an override is switched
        // on or off.
        writeFlags(entry, ref, value);
    }

    // Lists the entries of one location depth first. The location type is determined once at
    // construction, so the parameters must not be changed or destroyed while the walk is in use.
    class EntryWalk
    {
    public:
        EntryWalk(SimulationParameters const& parameters, int orderNumber)
            : _parameters(parameters)
            , _orderNumber(orderNumber)
            , _locationType(LocationHelper::get().getLocationType(orderNumber, parameters))
        {}

        // Appends each available entry ahead of the entries nested in it. An unavailable entry is
        // skipped together with everything below it.
        void walk(std::vector<ParameterSpec> const& specs, std::string const& prefix, std::vector<ParameterEntry>& result) const
        {
            for (auto const& spec : specs) {
                if (!SpecificationService::get().isAvailable(spec, _locationType)) {
                    continue;
                }
                auto name = prefix + "." + spec.name;
                // The address is that of the element inside the specification; iterating by value
                // instead of by reference would leave a dangling pointer in the result.
                result.emplace_back(ParameterEntry{name, &spec});

                auto alternativeSpec = std::get_if<AlternativeSpec>(&spec.valueSpec);
                if (!alternativeSpec || alternativeSpec->alternatives.empty()) {
                    continue;
                }
                auto ref = SpecificationService::get().getAlternativeRef(alternativeSpec->member, readOnly(_parameters), _orderNumber);
                // Descending needs one definite choice. An entry without storage here has none,
                // and one that stores an index per color may select several alternatives at once,
                // so in both cases just the entry itself is listed.
                if (ref.value && ref.colorDependence == ColorDependence::None) {
                    auto const& [alternativeName, entries] = alternativeSpec->alternatives.at(clampAlternativeIndex(*ref.value, *alternativeSpec));
                    walk(entries, name + "." + alternativeName, result);
                }
            }
        }

    private:
        SimulationParameters const& _parameters;
        int _orderNumber;
        LocationType _locationType;
    };
}

ParametersAccessService const& ParametersAccessService::get()
{
    static ParametersAccessService const instance;
    return instance;
}

// Keeps the order of the specification. The pointers refer to its groups and are not owned by the
// caller.
std::vector<ParameterGroupSpec const*> ParametersAccessService::getGroups(LocationType locationType) const
{
    std::vector<ParameterGroupSpec const*> result;
    for (auto const& group : SimulationParameters::getSpec().groups) {
        if (SpecificationService::get().isGroupAvailable(group, locationType)) {
            result.emplace_back(&group);
        }
    }
    return result;
}

// The first match wins, whether or not the group is available at a particular location; findEntry
// checks availability for the entries instead.
ParameterGroupSpec const* ParametersAccessService::findGroup(std::string const& name) const
{
    for (auto const& group : SimulationParameters::getSpec().groups) {
        if (namesMatch(group.name, name)) {
            return &group;
        }
    }
    return nullptr;
}

std::vector<ParameterEntry> ParametersAccessService::getEntries(ParameterGroupSpec const& group, SimulationParameters const& parameters, int orderNumber) const
{
    std::vector<ParameterEntry> result;
    // The group's name starts every dotted name, which gives the names the form that findEntry
    // takes apart.
    EntryWalk(parameters, orderNumber).walk(group.parameters, group.name, result);
    return result;
}

// After the group the pieces alternate between entry and alternative, so a full name has an even
// number of pieces. "shape.SHAPE. circular.core radius" passes through group, entry, alternative
// and nested entry, and the result carries the specification's own spelling. No parameter values
// are consulted, so an entry inside an alternative that is not selected is found too. A name that
// itself contains a dot could not be matched, since splitting happens first.
std::optional<ParameterEntry> ParametersAccessService::findEntry(std::string const& dottedName, LocationType locationType) const
{
    auto pieces = splitAtDots(dottedName);
    // A group name alone does not denote a parameter.
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    for (auto& piece : pieces) {
        piece = trim(piece);
    }
    auto group = findGroup(pieces.front());
    if (!group) {
        return std::nullopt;
    }

    auto name = group->name;
    auto const* entries = &group->parameters;
    for (size_t pieceIndex = 1; pieceIndex < pieces.size(); ++pieceIndex) {
        auto entry = std::find_if(entries->begin(), entries->end(), [&](ParameterSpec const& spec) {
            return namesMatch(spec.name, pieces[pieceIndex]) && SpecificationService::get().isAvailable(spec, locationType);
        });
        if (entry == entries->end()) {
            return std::nullopt;
        }
        name += "." + entry->name;
        // Being at the last piece ends the search here, even if the entry has alternatives. Past
        // this point at least one more piece exists, which makes the extra increment below stay in
        // range.
        if (pieceIndex + 1 == pieces.size()) {
            return ParameterEntry{name, &*entry};
        }

        auto alternativeSpec = std::get_if<AlternativeSpec>(&entry->valueSpec);
        if (!alternativeSpec) {
            return std::nullopt;
        }
        // Consumes the alternative's name; the loop's own increment then moves on to the nested
        // entry's name.
        ++pieceIndex;
        auto alternative = std::find_if(alternativeSpec->alternatives.begin(), alternativeSpec->alternatives.end(), [&](auto const& alternative) {
            return namesMatch(alternative.first, pieces[pieceIndex]);
        });
        if (alternative == alternativeSpec->alternatives.end()) {
            return std::nullopt;
        }
        name += "." + alternative->first;
        entries = &alternative->second;
    }
    // Reached when the name ends with an alternative, as in "Shape.Shape.Circular": an alternative
    // is an option of its entry and has no value of its own.
    return std::nullopt;
}

ParameterValueType ParametersAccessService::getValueType(ParameterEntry const& entry) const
{
    // The cast works because the enumerators are numbered like the variant's alternatives; both
    // lists have to be changed together.
    return static_cast<ParameterValueType>(entry.spec->valueSpec.index());
}

// Asks the resolver that fits the entry's value spec and converts what it points to. An entry that
// has no storage at the location gives a result with empty values instead of an exception, unlike
// setValue.
ParameterValue ParametersAccessService::getValue(ParameterEntry const& entry, SimulationParameters const& parameters, int orderNumber) const
{
    auto const& service = SpecificationService::get();
    auto& p = readOnly(parameters);
    auto identity = [](auto const& value) { return ParameterScalar(value); };

    ParameterValue result;
    std::visit(
        [&](auto const& valueSpec) {
            using Spec = std::decay_t<decltype(valueSpec)>;
            if constexpr (std::is_same_v<Spec, BoolSpec>) {
                readValues(service.getBoolRef(valueSpec.member, p, orderNumber), result, identity);
            } else if constexpr (std::is_same_v<Spec, IntSpec>) {
                readValues(service.getIntRef(valueSpec.member, p, orderNumber), result, identity);
            } else if constexpr (std::is_same_v<Spec, FloatSpec>) {
                auto ref = service.getFloatRef(valueSpec.member, p, orderNumber);
                // Run even if the getter replaces the values below, because it also fills in the
                // enabled and pinned flags.
                readValues(ref, result, identity);
                // The getter only applies where the entry exists; elsewhere it would read another location.
                if (valueSpec.getterSetter && (ref.value || ref.pinned)) {
                    // The getter yields one number for the location, so the color dependence has
                    // to match a list of one value.
                    result.colorDependence = ColorDependence::None;
                    result.values = {valueSpec.getterSetter->getter(parameters, orderNumber)};
                }
            } else if constexpr (std::is_same_v<Spec, Float2Spec>) {
                readValues(service.getFloat2Ref(valueSpec.member, p, orderNumber), result, identity);
            } else if constexpr (std::is_same_v<Spec, Char64Spec>) {
                readValues(service.getChar64Ref(valueSpec.member, p, orderNumber), result, [](Char64 const& name) {
                    // The length is bounded by the array size, so a name that fills the array
                    // without a terminating zero is not read beyond its end.
                    return ParameterScalar(std::string(name, strnlen(name, sizeof(Char64))));
                });
            } else if constexpr (std::is_same_v<Spec, AlternativeSpec>) {
                readValues(service.getAlternativeRef(valueSpec.member, p, orderNumber), result, [&](int index) {
                    // Alternatives are exchanged by name, not by index, which makes the value
                    // readable and independent of the order in which the options are listed.
                    return ParameterScalar(valueSpec.alternatives.at(clampAlternativeIndex(index, valueSpec)).first);
                });
            } else if constexpr (std::is_same_v<Spec, ColorPickerSpec>) {
                readValues(service.getColorPickerRef(valueSpec.member, p, orderNumber), result, identity);
            } else if constexpr (std::is_same_v<Spec, ColorTransitionRulesSpec>) {
                readValues(service.getColorTransitionRulesRef(valueSpec.member, p, orderNumber), result, identity);
            }
        },
        entry.spec->valueSpec);
    return result;
}

// The counterpart of getValue: it takes the same scalar types, so a value read from an entry with
// storage can be written back. Everything goes through writeValues except floats with a getter and
// setter.
void ParametersAccessService::setValue(ParameterEntry const& entry, SimulationParameters& parameters, int orderNumber, ParameterValue const& value) const
{
    auto const& service = SpecificationService::get();
    std::visit(
        [&](auto const& valueSpec) {
            using Spec = std::decay_t<decltype(valueSpec)>;
            if constexpr (std::is_same_v<Spec, BoolSpec>) {
                writeValues(entry, service.getBoolRef(valueSpec.member, parameters, orderNumber), value, assignScalar<bool>(entry));
            } else if constexpr (std::is_same_v<Spec, IntSpec>) {
                writeValues(entry, service.getIntRef(valueSpec.member, parameters, orderNumber), value, assignScalar<int>(entry));
            } else if constexpr (std::is_same_v<Spec, FloatSpec>) {
                auto ref = service.getFloatRef(valueSpec.member, parameters, orderNumber);
                if (!valueSpec.getterSetter) {
                    writeValues(entry, ref, value, assignScalar<float>(entry));
                    return;
                }
                // Written through the setter, which rebalances the other strengths. Refused where the entry
                // does not exist: the setter would change the strength of another location.
                if (!ref.value && !ref.pinned) {
                    throw notAvailable(entry);
                }
                checkNumValues(entry, 1, value);
                auto newValue = 0.0f;
                // The scalar is unpacked into a local variable first, so a wrong type throws
                // before the setter can change other strengths.
                assignScalar<float>(entry)(newValue, value.values.front());
                // Writing the value already in effect skips the setter, so that storing an
                // unchanged strength does not set off a rebalancing.
                if (!(newValue == valueSpec.getterSetter->getter(parameters, orderNumber))) {
                    valueSpec.getterSetter->setter(newValue, parameters, orderNumber);
                }
                // Follows the setter, which therefore still sees the pinned flags as they were
                // before this call.
                writeFlags(entry, ref, value);
            } else if constexpr (std::is_same_v<Spec, Float2Spec>) {
                writeValues(entry, service.getFloat2Ref(valueSpec.member, parameters, orderNumber), value, assignScalar<RealVector2D>(entry));
            } else if constexpr (std::is_same_v<Spec, Char64Spec>) {
                writeValues(entry, service.getChar64Ref(valueSpec.member, parameters, orderNumber), value, [&](Char64& name, ParameterScalar const& scalar) {
                    auto text = std::get_if<std::string>(&scalar);
                    if (!text) {
                        throw wrongType(entry);
                    }
                    StringHelper::copy(name, sizeof(Char64), *text);
                });
            } else if constexpr (std::is_same_v<Spec, AlternativeSpec>) {
                // Turns the option's name back into its index. Names are compared without regard
                // to case, and an unknown name is refused rather than clamped.
                writeValues(entry, service.getAlternativeRef(valueSpec.member, parameters, orderNumber), value, [&](int& index, ParameterScalar const& scalar) {
                    auto text = std::get_if<std::string>(&scalar);
                    if (!text) {
                        throw wrongType(entry);
                    }
                    auto const& alternatives = valueSpec.alternatives;
                    auto alternative = std::find_if(
                        alternatives.begin(), alternatives.end(), [&](auto const& alternative) { return namesMatch(alternative.first, *text); });
                    if (alternative == alternatives.end()) {
                        std::string options;
                        for (auto const& [name, entries] : alternatives) {
                            // The separator depends on whether something was added already:
                            // options A and B become 'A', 'B'.
                            options += (options.empty() ? "'" : ", '") + name + "'";
                        }
                        throw std::invalid_argument("'" + *text + "' is not a valid option for '" + entry.name + "'. Valid options are " + options + ".");
                    }
                    index = static_cast<int>(alternative - alternatives.begin());
                });
            } else if constexpr (std::is_same_v<Spec, ColorPickerSpec>) {
                writeValues(entry, service.getColorPickerRef(valueSpec.member, parameters, orderNumber), value, assignScalar<FloatColorRGB>(entry));
            } else if constexpr (std::is_same_v<Spec, ColorTransitionRulesSpec>) {
                writeValues(
                    entry, service.getColorTransitionRulesRef(valueSpec.member, parameters, orderNumber), value, assignScalar<ColorTransitionRule>(entry));
            }
        },
        entry.spec->valueSpec);
}

bool ParametersAccessService::copyGroupValues(ParameterGroupSpec const& group, SimulationParameters const& source, SimulationParameters& target) const
{
    // The counts are compared before the order numbers, because std::equal reads as many elements
    // from the target as the source has. Equal order number arrays mean that each order number
    // denotes the same kind of location and the same slot in both records.
    if (source.numLayers != target.numLayers || source.numSources != target.numSources
        || !std::equal(source.layerOrderNumbers, source.layerOrderNumbers + source.numLayers, target.layerOrderNumbers)
        || !std::equal(source.sourceOrderNumbers, source.sourceOrderNumbers + source.numSources, target.sourceOrderNumbers)) {
        return false;
    }
    // The switch belongs to the group and not to one of its entries, so the loop over the
    // locations does not cover it.
    if (group.expertToggle) {
        (target.*(*group.expertToggle)).value = (source.*(*group.expertToggle)).value;
    }
    // Order number 0 is the base, hence the inclusive bound: two layers and one source give the
    // order numbers 0 to 3.
    for (int orderNumber = 0; orderNumber <= source.numLayers + source.numSources; ++orderNumber) {
        auto locationType = LocationHelper::get().getLocationType(orderNumber, source);
        LocationValuesCopy(target, orderNumber, readOnly(source), orderNumber, locationType).copyEntries(group.parameters);
    }
    return true;
}

// The scalar must hold exactly T; there is no conversion, so an int given for a float entry is
// refused.
template <typename T>
std::function<void(T&, ParameterScalar const&)> ParametersAccessService::assignScalar(ParameterEntry const& entry) const
{
    // The name is captured by value, so the returned function stays usable after the entry is
    // gone.
    return [name = entry.name](T& field, ParameterScalar const& scalar) {
        auto value = std::get_if<T>(&scalar);
        if (!value) {
            throw wrongType(ParameterEntry{name, nullptr});
        }
        field = *value;
    };
}

// The template's body is in this source file, so other translation units can link just the types
// instantiated here. Names and alternatives are missing from the list because setValue converts
// them with its own lambdas.
template std::function<void(bool&, ParameterScalar const&)> ParametersAccessService::assignScalar<bool>(ParameterEntry const&) const;
template std::function<void(int&, ParameterScalar const&)> ParametersAccessService::assignScalar<int>(ParameterEntry const&) const;
template std::function<void(float&, ParameterScalar const&)> ParametersAccessService::assignScalar<float>(ParameterEntry const&) const;
template std::function<void(RealVector2D&, ParameterScalar const&)> ParametersAccessService::assignScalar<RealVector2D>(ParameterEntry const&) const;
template std::function<void(FloatColorRGB&, ParameterScalar const&)> ParametersAccessService::assignScalar<FloatColorRGB>(ParameterEntry const&) const;
template std::function<void(ColorTransitionRule&, ParameterScalar const&)>
ParametersAccessService::assignScalar<ColorTransitionRule>(ParameterEntry const&) const;
