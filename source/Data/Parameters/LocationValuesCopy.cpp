/*
 * Walks a list of specification entries and copies each one's storage between two locations. A
 * visit picks the overload for the entry's value type, and that overload passes the matching
 * resolver to one shared template, which resolves both sides and copies. Alternatives lead back
 * into the walk for their nested entries.
 */
#include "Data/Parameters/LocationValuesCopy.h"

#include <cstring>

// Both parameter records are held by reference and must outlive this object. The source is not
// const only because the resolvers take a mutable record; it is just read.
LocationValuesCopy::LocationValuesCopy(
    SimulationParameters& target,
    int targetOrderNumber,
    SimulationParameters& source,
    int sourceOrderNumber,
    std::optional<LocationType> requiredLocationType)
    : _target(target)
    , _targetOrderNumber(targetOrderNumber)
    , _source(source)
    , _sourceOrderNumber(sourceOrderNumber)
    , _requiredLocationType(requiredLocationType)
{}

void LocationValuesCopy::copyEntries(std::vector<ParameterSpec> const& specs)
{
    for (auto const& spec : specs) {
        // Nested entries pass this test too, since they come back through this method. Skipping an
        // alternative entry also skips everything below it.
        if (_requiredLocationType && !SpecificationService::get().isAvailable(spec, *_requiredLocationType)) {
            continue;
        }
        std::visit([&](auto const& valueSpec) { copyEntry(valueSpec); }, spec.valueSpec);
    }
}

void LocationValuesCopy::copyEntry(BoolSpec const& spec)
{
    copyMember(&SpecificationService::getBoolRef, spec.member);
}

void LocationValuesCopy::copyEntry(IntSpec const& spec)
{
    copyMember(&SpecificationService::getIntRef, spec.member);
}

void LocationValuesCopy::copyEntry(FloatSpec const& spec)
{
    copyMember(&SpecificationService::getFloatRef, spec.member);
}

void LocationValuesCopy::copyEntry(Float2Spec const& spec)
{
    copyMember(&SpecificationService::getFloat2Ref, spec.member);
}

void LocationValuesCopy::copyEntry(Char64Spec const& spec)
{
    copyMember(&SpecificationService::getChar64Ref, spec.member);
}

void LocationValuesCopy::copyEntry(AlternativeSpec const& spec)
{
    copyMember(&SpecificationService::getAlternativeRef, spec.member);
    // Entries of alternatives that are not selected are copied as well, so switching the target
    // later shows the source's values.
    for (auto const& [name, entries] : spec.alternatives) {
        copyEntries(entries);
    }
}

void LocationValuesCopy::copyEntry(ColorPickerSpec const& spec)
{
    copyMember(&SpecificationService::getColorPickerRef, spec.member);
}

void LocationValuesCopy::copyEntry(ColorTransitionRulesSpec const& spec)
{
    copyMember(&SpecificationService::getColorTransitionRulesRef, spec.member);
}

// The resolver's signature fixes T, and with it the size of one value.
template <typename T, typename Member>
void LocationValuesCopy::copyMember(ValueRef<T> (SpecificationService::*resolver)(Member const&, SimulationParameters&, int) const, Member const& member)
{
    auto const& service = SpecificationService::get();
    auto sourceRef = (service.*resolver)(member, _source, _sourceOrderNumber);
    auto targetRef = (service.*resolver)(member, _target, _targetOrderNumber);

    // Value, enabled flag and pinned flag are tested separately, so an entry lacking one of them
    // on either side still has the others copied. The number of values follows the source's colour
    // dependence.
    if (sourceRef.value && targetRef.value) {
        // Source and target may be slots of the same record.
        std::memmove(targetRef.value, sourceRef.value, sizeof(T) * service.getNumValues(sourceRef.colorDependence));
    }
    if (sourceRef.enabled && targetRef.enabled) {
        *targetRef.enabled = *sourceRef.enabled;
    }
    if (sourceRef.pinned && targetRef.pinned) {
        *targetRef.pinned = *sourceRef.pinned;
    }
}
