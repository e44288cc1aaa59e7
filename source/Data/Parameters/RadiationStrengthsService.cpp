/*
 * Translates between the strengths stored in the parameters and a full list that includes the
 * base, and rebalances that list to a sum of 1. A change runs through setStrength: read the list,
 * overwrite one value, let adaptStrengths move the others, write the result back. List index 0 is
 * the base and i + 1 is source i, so each step between list and source array shifts by one.
 */
#include "Data/Parameters/RadiationStrengthsService.h"

#include <algorithm>

#include "Base/KivoException.h"
#include "Data/Parameters/LocationHelper.h"

RadiationStrengthsService const& RadiationStrengthsService::get()
{
    static RadiationStrengthsService const instance;
    return instance;
}

RadiationStrengths RadiationStrengthsService::getStrengths(SimulationParameters const& parameters) const
{
    RadiationStrengths result;
    auto baseStrength = 1.0f;
    for (int i = 0; i < parameters.numSources; ++i) {
        baseStrength -= parameters.sourceRelativeStrength.sourceValues[i].value;
    }
    // Sources that add up to more than 1 leave the base at 0 instead of a negative value: 0.7 and
    // 0.6 give the list 0, 0.7, 0.6, whose sum is then 1.3.
    result.values.emplace_back(std::max(0.0f, baseStrength));
    for (int i = 0; i < parameters.numSources; ++i) {
        result.values.emplace_back(parameters.sourceRelativeStrength.sourceValues[i].value);
    }
    if (parameters.baseRelativeStrengthPinned.pinned) {
        result.pinned.insert(0);
    }
    for (int i = 0; i < parameters.numSources; ++i) {
        if (parameters.sourceRelativeStrength.sourceValues[i].pinned) {
            result.pinned.insert(i + 1);
        }
    }
    return result;
}

void RadiationStrengthsService::applyStrengths(SimulationParameters& parameters, RadiationStrengths const& strengths) const
{
    // Same failure as the check macro; spelled out because the macro's form would compare signed with unsigned.
    if (parameters.numSources + 1 != static_cast<int>(strengths.values.size())) {
        throw KivoException("CHECK failed with expression: parameters.numSources + 1 == strengths.values.size()");
    }

    // Only the pin of the base is written. Its value at index 0 is dropped, as getStrengths
    // derives it again from the sources.
    parameters.baseRelativeStrengthPinned.pinned = strengths.pinned.contains(0);
    for (int i = 0; i < parameters.numSources; ++i) {
        auto& sourceValue = parameters.sourceRelativeStrength.sourceValues[i];
        sourceValue.value = strengths.values[i + 1];
        sourceValue.pinned = strengths.pinned.contains(i + 1);
    }
}

void RadiationStrengthsService::adaptStrengths(RadiationStrengths& strengths, RadiationStrengths const& origStrengths, int changedIndex) const
{
    auto fixed = strengths.pinned;
    fixed.insert(changedIndex);

    auto numValues = static_cast<int>(strengths.values.size());
    auto isFixed = [&](int index) { return fixed.contains(index); };

    // Indices outside the list are not counted, otherwise a stale pin could make the list look
    // fully fixed.
    auto numFixed = static_cast<int>(std::count_if(fixed.begin(), fixed.end(), [&](int index) { return index >= 0 && index < numValues; }));
    if (numFixed == numValues) {
        strengths = origStrengths;
        return;
    }
    if (std::any_of(strengths.values.begin(), strengths.values.end(), [](float value) { return value < 0; })) {
        strengths = origStrengths;
        return;
    }

    auto total = 0.0f;
    auto free = 0.0f;
    for (int i = 0; i < numValues; ++i) {
        total += strengths.values[i];
        if (!isFixed(i)) {
            free += strengths.values[i];
        }
    }
    auto excess = total - 1.0f;

    // The free values can give up no more than they hold, so the changed value takes back the
    // rest. With 0.3, 0.3 and a pinned 0.4, raising the second to 0.9 gives excess 0.6 and free
    // 0.3: it falls to 0.6 and the first to 0.
    if (excess > free) {
        strengths.values[changedIndex] -= excess - free;
        excess = free;
    }
    // A negative excess makes the factor larger than 1, so lowering one value raises the free ones
    // in proportion.
    if (free != 0) {
        for (int i = 0; i < numValues; ++i) {
            if (!isFixed(i)) {
                strengths.values[i] *= 1.0f - excess / free;
            }
        }
    } else {
        // Zeros cannot be scaled, so the free values share the gap equally. Excess is at most 0
        // here: lowering the 1 in 0, 1, 0 to 0.4 gives -0.6 and thus 0.3 for each of the other
        // two.
        for (int i = 0; i < numValues; ++i) {
            if (!isFixed(i)) {
                strengths.values[i] = -excess / static_cast<float>(numValues - numFixed);
            }
        }
    }
    for (auto& value : strengths.values) {
        value = std::clamp(value, 0.0f, 1.0f);
    }
}

RadiationStrengths RadiationStrengthsService::calcStrengthsForAddingSource(RadiationStrengths const& strengths) const
{
    auto result = strengths;
    auto numValues = static_cast<int>(strengths.values.size());

    int numUnpinned = 0;
    for (int i = 0; i < numValues; ++i) {
        if (!strengths.pinned.contains(i)) {
            ++numUnpinned;
        }
    }
    if (numUnpinned == 0) {
        result.values.emplace_back(0.0f);
        return result;
    }

    // The new source gets what an equal member of the unpinned group would have. With 0.6 and 0.2
    // unpinned and 0.2 pinned, the share is 1/3: the new value is about 0.267, the others shrink
    // to 0.4 and 0.133, and the sum stays 1.
    auto share = 1.0f / static_cast<float>(numUnpinned + 1);
    auto newValue = 0.0f;
    for (int i = 0; i < numValues; ++i) {
        if (!strengths.pinned.contains(i)) {
            newValue += strengths.values[i] * share;
            result.values[i] = strengths.values[i] * (1.0f - share);
        }
    }
    result.values.emplace_back(newValue);
    return result;
}

float RadiationStrengthsService::getStrength(SimulationParameters const& parameters, int orderNumber) const
{
    if (orderNumber == 0) {
        return getStrengths(parameters).values.front();
    }
    // The order number has to be that of a source, since the index found is used on the source
    // array.
    auto sourceIndex = LocationHelper::get().findLocationIndex(parameters, orderNumber);
    return parameters.sourceRelativeStrength.sourceValues[sourceIndex].value;
}

void RadiationStrengthsService::setStrength(float value, SimulationParameters& parameters, int orderNumber) const
{
    auto origStrengths = getStrengths(parameters);
    auto strengths = origStrengths;
    auto changedIndex = orderNumber == 0 ? 0 : LocationHelper::get().findLocationIndex(parameters, orderNumber) + 1;
    strengths.values[changedIndex] = value;
    adaptStrengths(strengths, origStrengths, changedIndex);
    applyStrengths(parameters, strengths);
}
