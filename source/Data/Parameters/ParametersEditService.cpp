/*
 * Inserts, clones, deletes and reorders layers and radiation sources, applying each change to a
 * parameter set and its original set alike. Order numbers run without gaps from 1 across both
 * kinds, with 0 for the base, and each kind's arrays stay sorted by them. Most operations first
 * renumber, then shift slots, and move the contents with copyLocationValues, which finds its
 * locations by order number; the sequence of steps matters for that reason. Two counters at file
 * level outlast the calls: one for location ids, one for the placement of new locations.
 */
#include "Data/Parameters/ParametersEditService.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/LocationValuesCopy.h"
#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/RadiationStrengthsService.h"

namespace
{
    // Does not decrease, so the id of a deleted location is not issued again while the program
    // runs.
    int lastIssuedLocationId = 0;
    int numInsertedLocations = 0;  // staggers the positions of new locations

    int issueLocationId(SimulationParameters const& parameters)
    {
        // The ids present in the set are taken into account because a set can bring ids that were
        // not issued here: with 3 issued last and a highest id of 7 in the set, the next one is 8.
        lastIssuedLocationId = std::max(lastIssuedLocationId, LocationHelper::get().getMaxLocationId(parameters)) + 1;
        return lastIssuedLocationId;
    }

    void setLocationId(SimulationParameters& parameters, int orderNumber, int locationId)
    {
        auto locationType = LocationHelper::get().getLocationType(orderNumber, parameters);
        // The base has neither an id nor a slot in the per-kind arrays.
        CHECK(locationType != LocationType::Base);
        auto index = LocationHelper::get().findLocationIndex(parameters, orderNumber);
        if (locationType == LocationType::Layer) {
            parameters.layerLocationIds[index] = locationId;
        } else {
            parameters.sourceLocationIds[index] = locationId;
        }
    }

    // The per-kind arrays of one kind of location.
    struct LocationArrays
    {
        // A reference into the parameter set, so changing the count here changes the set itself.
        // The struct must not outlive that set.
        int32_t& count;
        int32_t* orderNumbers;
        int capacity;
    };

    // Every type other than Layer is treated as a source, so the base must not be passed.
    LocationArrays getArrays(SimulationParameters& parameters, LocationType type)
    {
        if (type == LocationType::Layer) {
            return {parameters.numLayers, parameters.layerOrderNumbers, MAX_LAYERS};
        }
        return {parameters.numSources, parameters.sourceOrderNumbers, MAX_RADIATION_SOURCES};
    }

    // Shifts the order numbers of both kinds, since they share one sequence. The values and ids in
    // the slots are untouched. Until the caller fills the gap or removes the duplicate this
    // leaves, the numbering is incomplete.
    void changeOrderNumbers(SimulationParameters& parameters, auto&& isAffected, int delta)
    {
        for (int i = 0; i < parameters.numLayers; ++i) {
            if (isAffected(parameters.layerOrderNumbers[i])) {
                parameters.layerOrderNumbers[i] += delta;
            }
        }
        for (int i = 0; i < parameters.numSources; ++i) {
            if (isAffected(parameters.sourceOrderNumbers[i])) {
                parameters.sourceOrderNumbers[i] += delta;
            }
        }
    }

    // Opens a slot at the index: the count grows and the order numbers from the index on move one slot up.
    // Afterwards the values of the slots above move up as well, so the opened slot and the one after it hold
    // the same values.
    void openSlot(SimulationParameters& parameters, LocationType type, int index, int orderNumberOfOpenedSlot)
    {
        auto arrays = getArrays(parameters, type);
        // The count grows before any values move, since a location in the new last slot can be
        // found by order number just when the count includes it.
        ++arrays.count;
        // Runs from the top down so that each number is read before it is overwritten.
        for (int i = arrays.count - 1; i > index; --i) {
            arrays.orderNumbers[i] = arrays.orderNumbers[i - 1];
        }
        arrays.orderNumbers[index] = orderNumberOfOpenedSlot;
        // Also from the top down, for the same reason. With three locations and index 1, slot 2 is
        // copied to slot 3 and then slot 1 to slot 2. The order numbers must be unique by now, so
        // callers renumber beforehand. Location ids travel along with the values.
        for (int i = arrays.count - 1; i > index; --i) {
            ParametersEditService::get().copyLocationValues(parameters, arrays.orderNumbers[i], parameters, arrays.orderNumbers[i - 1]);
        }
    }

    // The one location has order number 1 and lies in slot 0. Such a set supplies the default
    // values of a new location and also serves as a buffer when two locations are exchanged.
    SimulationParameters createParametersWithOneLocation(LocationType type)
    {
        SimulationParameters result;
        auto arrays = getArrays(result, type);
        arrays.count = 1;
        arrays.orderNumbers[0] = 1;
        return result;
    }

    // Inserts a location with default values after the order number and returns its index.
    int insertLocation(SimulationParameters& parameters, LocationType type, int orderNumber, int locationId)
    {
        // Makes orderNumber + 1 free across both kinds before the new location takes it.
        changeOrderNumbers(
            parameters, [&](int other) { return other > orderNumber; }, 1);

        auto arrays = getArrays(parameters, type);
        // Finds the slot that keeps the array sorted. With layers at 1 and 3, a source at 2 and an
        // insertion after 1, the layers have become 1 and 4; the first number above 1 is in slot
        // 1, and the layers end up as 1, 2 and 4. If there is no greater number, the index equals
        // the count and the location is appended.
        auto index = static_cast<int>(
            std::find_if(arrays.orderNumbers, arrays.orderNumbers + arrays.count, [&](int other) { return other > orderNumber; }) - arrays.orderNumbers);
        openSlot(parameters, type, index, orderNumber + 1);

        auto const defaults = createParametersWithOneLocation(type);
        auto const& editService = ParametersEditService::get();
        // Replaces what openSlot left in the slot, which is a duplicate of the following location
        // or old content at the end of the array.
        editService.copyLocationValues(parameters, orderNumber + 1, defaults, 1);
        if (type == LocationType::Layer) {
            // A new layer overrides nothing, and the values it would override with are the base's: what the
            // layer shows before an override is enabled is what it stores, and it lies within its bounds.
            editService.copyLocationValues(parameters, orderNumber + 1, parameters, 0);
            StringHelper::copy(parameters.layerName.layerValues[index], sizeof(Char64), editService.getDefaultLayerName(parameters));
        } else {
            StringHelper::copy(parameters.sourceName.sourceValues[index], sizeof(Char64), editService.getDefaultSourceName(parameters));
        }
        // Has to come after the copy from the defaults, because copying between locations of the
        // same kind also brings over the id.
        setLocationId(parameters, orderNumber + 1, locationId);
        return index;
    }

    // The existing location keeps its order number and id, and its copy follows directly after it
    // with the new id.
    void cloneLocationInSet(SimulationParameters& parameters, int orderNumber, int locationId)
    {
        // Slot and type are looked up before the renumbering, which leaves orderNumber without a
        // location until openSlot assigns it again.
        auto index = LocationHelper::get().findLocationIndex(parameters, orderNumber);
        auto type = LocationHelper::get().getLocationType(orderNumber, parameters);

        // The location itself is shifted as well: openSlot then opens a slot in front of it under
        // the old order number and copies the contents into it. Both slots are equal at that
        // point, so the one now at orderNumber + 1 can serve as the clone.
        changeOrderNumbers(
            parameters, [&](int other) { return other >= orderNumber; }, 1);
        openSlot(parameters, type, index, orderNumber);
        setLocationId(parameters, orderNumber + 1, locationId);
    }

    // Stores strengths computed for one more source into a set in which the new source has its slot at
    // newSourceIndex: the strengths of the existing sources and the pinned flags stay with their sources.
    void applyStrengthsWithNewSource(SimulationParameters& parameters, RadiationStrengths const& strengths, int newSourceIndex)
    {
        // Element 0 of the strengths is the base, followed by the existing sources and, at the
        // end, the new one. For base b, sources s0 and s1, new strength n and index 1, the order
        // b, s0, s1, n becomes b, s0, n, s1.
        RadiationStrengths arranged;
        arranged.values.emplace_back(strengths.values.front());
        // The base and the new source are not counted.
        auto numSourcesBefore = static_cast<int>(strengths.values.size()) - 2;
        for (int oldIndex = 0; oldIndex < numSourcesBefore; ++oldIndex) {
            if (oldIndex == newSourceIndex) {
                arranged.values.emplace_back(strengths.values.back());
            }
            arranged.values.emplace_back(strengths.values[oldIndex + 1]);
        }
        // The loop ends before it reaches this index if the new source comes after all existing
        // ones.
        if (newSourceIndex >= numSourcesBefore) {
            arranged.values.emplace_back(strengths.values.back());
        }
        for (auto pinnedIndex : strengths.pinned) {
            auto sourceIndex = pinnedIndex - 1;
            // Pinned indices count the base as 0, so a source's index is one higher than its slot.
            // With the new source in slot 1, the pinned indices 0 and 2 become 0 and 3.
            arranged.pinned.insert(pinnedIndex == 0 || sourceIndex < newSourceIndex ? pinnedIndex : pinnedIndex + 1);
        }
        RadiationStrengthsService::get().applyStrengths(parameters, arranged);
    }

    // Starts at the world's centre and moves by a twentieth of its size with each insertion, so
    // that successive locations do not cover each other. For a width of 1000 the x values are 500,
    // 550 and so on up to 950, and the eleventh insertion starts at 500 again.
    RealVector2D getStaggeredPosition(IntVector2D const& worldSize)
    {
        auto k = numInsertedLocations % 10;
        return {
            static_cast<float>(worldSize.x / 2 + (worldSize.x * k) / 20),
            static_cast<float>(worldSize.y / 2 + (worldSize.y * k) / 20),
        };
    }

    // Hue e / 31 with saturation 0.8 and value 0.2, in steps of 1/255; it cycles through four colours.
    FloatColorRGB getLayerBackgroundColor(int numLayers)
    {
        // For 1, 2, 3 and 4 layers e is 24, 0, 8 and 16, and 5 layers give 24 again. With e = 24,
        // h is about 4.65 and x about 0.103, so case 4 applies and the result is 37, 10 and 51,
        // each divided by 255.
        auto e = (8 * numLayers + 16) % 32;
        auto h = static_cast<float>(e) / 31.0f * 6.0f;
        // Saturation times value, 0.8 * 0.2. The remaining 0.04 up to the value of 0.2 is added to
        // each channel in quantize.
        auto c = 0.16f;
        auto x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
        FloatColorRGB result;
        switch (static_cast<int>(std::floor(h)) % 6) {
        case 0:
            result = {c, x, 0};
            break;
        case 1:
            result = {x, c, 0};
            break;
        case 2:
            result = {0, c, x};
            break;
        case 3:
            result = {0, x, c};
            break;
        case 4:
            result = {x, 0, c};
            break;
        default:
            result = {c, 0, x};
            break;
        }
        auto quantize = [](float channel) {
            auto q = std::clamp(static_cast<int>((channel + 0.04f) * 255.0f + 0.5f), 0, 255);
            return static_cast<float>(q) / 255.0f;
        };
        return {quantize(result.r), quantize(result.g), quantize(result.b)};
    }

    void deleteLocationInSet(SimulationParameters& parameters, int orderNumber)
    {
        // Recorded before the location disappears, because afterwards its id could no longer be
        // found in the set and might be issued a second time.
        lastIssuedLocationId = std::max(lastIssuedLocationId, LocationHelper::get().getMaxLocationId(parameters));

        auto type = LocationHelper::get().getLocationType(orderNumber, parameters);
        auto index = LocationHelper::get().findLocationIndex(parameters, orderNumber);
        auto arrays = getArrays(parameters, type);
        // The values move down while the order numbers still address the old slots; moving the
        // numbers first would make the lookups hit the wrong ones. The loop goes upwards so that
        // each slot is read before it is overwritten.
        for (int i = index; i < arrays.count - 1; ++i) {
            ParametersEditService::get().copyLocationValues(parameters, arrays.orderNumbers[i], parameters, arrays.orderNumbers[i + 1]);
        }
        for (int i = index; i < arrays.count - 1; ++i) {
            arrays.orderNumbers[i] = arrays.orderNumbers[i + 1];
        }
        --arrays.count;

        // Closes the gap in both kinds. Deleting order number 2 from layers 1, 2, 4 and source 3
        // leaves layers 1, 3 and source 2.
        changeOrderNumbers(
            parameters, [&](int other) { return other > orderNumber; }, -1);
    }

    void exchangeWithNeighbor(SimulationParameters& parameters, int orderNumber, int neighborOrderNumber)
    {
        auto const& locationHelper = LocationHelper::get();
        auto index = locationHelper.findLocationIndex(parameters, orderNumber);
        auto neighborIndex = locationHelper.findLocationIndex(parameters, neighborOrderNumber);
        auto type = locationHelper.getLocationType(orderNumber, parameters);
        auto neighborType = locationHelper.getLocationType(neighborOrderNumber, parameters);

        // Locations of different kinds lie in different arrays, so exchanging their order numbers
        // is enough. Both arrays stay sorted because the two numbers are adjacent: a layer at 2
        // and a source at 3 become a layer at 3 and a source at 2.
        if (type != neighborType) {
            getArrays(parameters, type).orderNumbers[index] = neighborOrderNumber;
            getArrays(parameters, neighborType).orderNumbers[neighborIndex] = orderNumber;
            return;
        }
        auto const& editService = ParametersEditService::get();
        // Within one kind, exchanged order numbers would break the sorting, so the contents change
        // places instead. The ids go with them through the buffer, since its location is of the
        // same kind.
        auto temp = createParametersWithOneLocation(type);
        editService.copyLocationValues(temp, 1, parameters, orderNumber);
        editService.copyLocationValues(parameters, orderNumber, parameters, neighborOrderNumber);
        editService.copyLocationValues(parameters, neighborOrderNumber, temp, 1);
    }

    // Gaps are filled first: with "Layer 0" and "Layer 2" in use the result is "Layer 1". The loop
    // ends after at most count + 1 attempts, because count names cannot occupy more candidates
    // than that.
    std::string findFreeName(std::string const& prefix, Char64 const* names, int count)
    {
        for (int number = 0;; ++number) {
            auto candidate = prefix + std::to_string(number);
            auto isTaken = std::any_of(names, names + count, [&](Char64 const& name) { return std::string(name, strnlen(name, sizeof(Char64))) == candidate; });
            if (!isTaken) {
                return candidate;
            }
        }
    }
}

ParametersEditService const& ParametersEditService::get()
{
    static ParametersEditService const instance;
    return instance;
}

std::optional<int>
ParametersEditService::insertDefaultLayer(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber, IntVector2D const& worldSize)
    const
{
    // Tested before an id is issued or either set is changed, so a refused insertion has no
    // effect.
    if (parameters.numLayers == MAX_LAYERS) {
        return std::nullopt;
    }
    // Both sets receive the same id, which marks the two entries as the same location.
    auto locationId = issueLocationId(parameters);
    auto index = insertLocation(parameters, LocationType::Layer, orderNumber, locationId);
    auto origIndex = insertLocation(origParameters, LocationType::Layer, orderNumber, locationId);

    auto position = getStaggeredPosition(worldSize);
    // Half of the shorter side. A world of 1000 by 600 gives 300, hence a core radius of 100 and a
    // fadeout radius of 60.
    auto radius = static_cast<float>(std::min(worldSize.x, worldSize.y)) * 0.5f;
    // Called after the insertion, so the count already includes the new layer and the first layer
    // is given the color for 1.
    auto backgroundColor = getLayerBackgroundColor(parameters.numLayers);
    for (auto [set, slot] : {std::pair{&parameters, index}, std::pair{&origParameters, origIndex}}) {
        set->layerPosition.layerValues[slot] = position;
        set->layerCoreRadius.layerValues[slot] = radius / 3;
        set->layerCoreSize.layerValues[slot] = {radius / 3, radius / 3};
        set->layerFadeoutRadius.layerValues[slot] = radius / 5;
        // The true enables the override, so the layer shows its own background color from the
        // start.
        set->backgroundColor.layerValues[slot] = {backgroundColor, true};
    }
    // Advanced once for both sets, after both have been given the same position.
    ++numInsertedLocations;
    return orderNumber + 1;
}

std::optional<int> ParametersEditService::insertDefaultSource(
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    IntVector2D const& worldSize) const
{
    if (parameters.numSources == MAX_RADIATION_SOURCES) {
        return std::nullopt;
    }
    auto const& strengthsService = RadiationStrengthsService::get();
    // Computed while the set does not yet contain the new source, because the calculation itself
    // adds the strength for it.
    auto strengths = strengthsService.calcStrengthsForAddingSource(strengthsService.getStrengths(parameters));

    auto locationId = issueLocationId(parameters);
    auto index = insertLocation(parameters, LocationType::Source, orderNumber, locationId);
    auto origIndex = insertLocation(origParameters, LocationType::Source, orderNumber, locationId);

    auto position = getStaggeredPosition(worldSize);
    for (auto [set, slot] : {std::pair{&parameters, index}, std::pair{&origParameters, origIndex}}) {
        // Needs the slot that insertLocation has opened. Both sets receive the strengths derived
        // from the current parameters, arranged by the slot of the new source in the respective
        // set.
        applyStrengthsWithNewSource(*set, strengths, slot);
        set->sourcePosition.sourceValues[slot] = position;
    }
    ++numInsertedLocations;
    return orderNumber + 1;
}

std::optional<int> ParametersEditService::cloneLocation(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber) const
{
    auto type = LocationHelper::get().getLocationType(orderNumber, parameters);
    if ((type == LocationType::Layer && parameters.numLayers == MAX_LAYERS)
        || (type == LocationType::Source && parameters.numSources == MAX_RADIATION_SOURCES)) {
        return std::nullopt;
    }
    // Stays empty for layers, which have no share in the radiation strengths.
    std::optional<RadiationStrengths> strengths;
    if (type == LocationType::Source) {
        auto const& strengthsService = RadiationStrengthsService::get();
        // As with insertion, the strengths are taken before the slots change; otherwise the copied
        // source would already be counted.
        strengths = strengthsService.calcStrengthsForAddingSource(strengthsService.getStrengths(parameters));
    }
    auto locationId = issueLocationId(parameters);

    cloneLocationInSet(parameters, orderNumber, locationId);
    cloneLocationInSet(origParameters, orderNumber, locationId);

    if (strengths) {
        for (auto set : {&parameters, &origParameters}) {
            // Replaces the strength that the clone copied from its model. The slot is looked up in
            // each set separately, by the clone's order number.
            applyStrengthsWithNewSource(*set, *strengths, LocationHelper::get().findLocationIndex(*set, orderNumber + 1));
        }
    }
    return orderNumber + 1;
}

// The order number must denote a layer or source in both sets, and the same one for the two to
// remain in step.
void ParametersEditService::deleteLocation(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber) const
{
    deleteLocationInSet(parameters, orderNumber);
    deleteLocationInSet(origParameters, orderNumber);
}

// The order number must be at least 2, since the neighbour of 1 would be the base, which cannot
// change places.
void ParametersEditService::decreaseOrderNumber(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber) const
{
    exchangeWithNeighbor(parameters, orderNumber, orderNumber - 1);
    exchangeWithNeighbor(origParameters, orderNumber, orderNumber - 1);
}

// The location must not be the last one, because a neighbour with the next higher order number has
// to exist.
void ParametersEditService::increaseOrderNumber(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber) const
{
    exchangeWithNeighbor(parameters, orderNumber, orderNumber + 1);
    exchangeWithNeighbor(origParameters, orderNumber, orderNumber + 1);
}

// Goes through the entries of each group in the specification, so a parameter added there is
// covered without a change here. Both order numbers must already be valid in their sets. The two
// sets may be the same object, as when slots are shifted.
void ParametersEditService::copyLocationValues(
    SimulationParameters& targetParameters,
    int targetOrderNumber,
    SimulationParameters const& sourceParameters,
    int sourceOrderNumber) const
{
    // The resolvers hand out writable pointers; the source side is only read.
    auto& source = const_cast<SimulationParameters&>(sourceParameters);
    LocationValuesCopy copy(targetParameters, targetOrderNumber, source, sourceOrderNumber);
    for (auto const& group : SimulationParameters::getSpec().groups) {
        copy.copyEntries(group.parameters);
    }

    auto const& locationHelper = LocationHelper::get();
    auto targetType = locationHelper.getLocationType(targetOrderNumber, targetParameters);
    auto sourceType = locationHelper.getLocationType(sourceOrderNumber, sourceParameters);
    // An id is passed on just between locations of the same kind. Copying the base's values into a
    // new layer therefore leaves the layer's id alone.
    if (targetType == sourceType && targetType != LocationType::Base) {
        setLocationId(targetParameters, targetOrderNumber, locationHelper.getLocationId(sourceParameters, sourceOrderNumber));
    }
}

std::string ParametersEditService::getDefaultLayerName(SimulationParameters const& parameters) const
{
    return findFreeName("Layer ", parameters.layerName.layerValues, parameters.numLayers);
}

std::string ParametersEditService::getDefaultSourceName(SimulationParameters const& parameters) const
{
    return findFreeName("Radiation ", parameters.sourceName.sourceValues, parameters.numSources);
}

// Numbers the layers first and continues with the sources, so the ids are unique across both
// kinds: two layers and two sources get 1, 2 and 3, 4. Existing ids are overwritten. The counter
// of issued ids needs no update, because issueLocationId looks at the highest id in the set.
void ParametersEditService::assignLocationIds(SimulationParameters& parameters) const
{
    for (int i = 0; i < parameters.numLayers; ++i) {
        parameters.layerLocationIds[i] = i + 1;
    }
    for (int i = 0; i < parameters.numSources; ++i) {
        parameters.sourceLocationIds[i] = parameters.numLayers + i + 1;
    }
}
