/*
 * Computes point layouts for lines, grids, rings, curves, brush strokes and images and turns each
 * point into an object or an energy particle. The usual path is to compute positions, create
 * objects there, then either link those lying close enough or replace them by particles, and
 * finally shift centred shapes to the requested centre. The link radius is a multiple of the
 * spacing, picked per layout, so changing a layout's geometry means rechecking its factor. Nothing
 * is kept between calls; linking, centring and overlap tests are left to DescEditService.
 */
#include "DescCreationService.h"

#include <cmath>

#include "Base/Math.h"

#include "DescEditService.h"
#include "OccupancyMap.h"
#include "PolygonLattice.h"

namespace
{
    // Upper bound for the shapes whose size is not known before they are built.
    constexpr size_t MaxGeneratedEntities = 1000000;

    // Solid is the fallback: any material other than fluid or free cell, energy particles
    // included, ends as a solid. Callers therefore map or branch off energy particles before they
    // get here. Glow reaches only fluids, while colour, stiffness and the static and sticky flags
    // are set for every object.
    ObjectDesc createObjectByMaterial(DescCreationService::CreationParameters const& parameters, CreationMaterial material, RealVector2D const& position)
    {
        ObjectDesc object(true);
        object._pos = position;
        object._stiffness = parameters._stiffness;
        object._color = parameters._color;
        object._isStatic = parameters._isStatic;
        object._sticky = parameters._sticky;
        if (material == CreationMaterial_Fluid) {
            object._type = FluidDesc{._energy = parameters._energy, ._glow = parameters._glow};
        } else if (material == CreationMaterial_FreeCell) {
            object._type = FreeCellDesc{._energy = parameters._energy, ._age = 0};
        } else {
            object._type = SolidDesc{._energy = parameters._energy};
        }
        return object;
    }

    // A particle takes over only position, energy and colour; stiffness, glow and the static and
    // sticky flags have no effect on it.
    EnergyDesc createEnergyParticle(DescCreationService::CreationParameters const& parameters, RealVector2D const& position)
    {
        EnergyDesc energy;
        energy._pos = position;
        energy._energy = parameters._energy;
        energy._color = parameters._color;
        return energy;
    }

    // Adds one entity without linking it. Energy particles go straight to their own list, so
    // single entities and brush dots skip the detour over solids that the larger shapes take.
    void addEntity(ContentDesc& content, DescCreationService::CreationParameters const& parameters, RealVector2D const& position)
    {
        if (parameters._material == CreationMaterial_EnergyParticle) {
            content._energies.emplace_back(createEnergyParticle(parameters, position));
        } else {
            content._objects.emplace_back(createObjectByMaterial(parameters, parameters._material, position));
        }
    }

    // Multi-entity shapes of energy particles are built as solids first and then turned into particles.
    void convertObjectsToEnergyParticles(ContentDesc& content, DescCreationService::CreationParameters const& parameters)
    {
        ContentDesc energyContent;
        for (auto const& object : content._objects) {
            energyContent._energies.emplace_back(createEnergyParticle(parameters, object._pos));
        }
        // Replaces the content as a whole, so the temporary solids vanish and only the particles
        // remain.
        content = std::move(energyContent);
    }

    // Last step once the objects of a shape exist. For energy particles the distance is ignored,
    // because they are not linked. Fluids need no case of their own, as connectObjects passes over
    // them.
    void connectOrConvert(ContentDesc& content, DescCreationService::CreationParameters const& parameters, float maxConnectionDistance)
    {
        if (parameters._material == CreationMaterial_EnergyParticle) {
            convertObjectsToEnergyParticles(content, parameters);
        } else {
            DescEditService::get().connectObjects(content, maxConnectionDistance);
        }
    }

    // Points at equal distances along the polyline; the distance carries over corners.
    std::vector<RealVector2D> samplePolyline(std::vector<RealVector2D> const& points, float distance)
    {
        std::vector<RealVector2D> result;
        // Fewer than two points give no line, and a distance near zero would pile up samples until
        // the limit is hit, so both yield an empty result.
        if (distance < 0.0001f || points.size() < 2) {
            return result;
        }
        result.emplace_back(points.front());
        // Holds how far the next sample lies from the start of the current segment. With distance
        // 1 and segments of length 2.5 and 2, the first yields samples at 1 and 2 and leaves 3 -
        // 2.5 = 0.5, so the second begins with a sample 0.5 behind the corner.
        auto remaining = distance;
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            auto direction = points[k + 1] - points[k];
            auto const length = Math::length(direction);
            // Repeated points have no direction; skipping them avoids a division by zero and
            // leaves the carried distance untouched.
            if (length < 0.0001f) {
                continue;
            }
            direction = direction / length;
            // The tolerance keeps a sample that falls on the segment's end despite rounding, for
            // instance the one at 3 on a segment of length 3 with distance 1.
            while (length + 0.0001f > remaining && result.size() < MaxGeneratedEntities) {
                result.emplace_back(points[k] + direction * remaining);
                remaining += distance;
            }
            remaining -= length;
        }
        return result;
    }

    // A path that runs over itself would stack objects on each other, which the physics cannot hold apart and
    // which makes the connecting step quadratic. A position closer than half the distance to a kept one is
    // dropped; a grid of cells of that size keeps the test to the neighbouring cells.
    std::vector<RealVector2D> dropCrowdedPositions(std::vector<RealVector2D> const& positions, float distance)
    {
        auto const minDistance = 0.5f * distance;
        // Cells have the edge length minDistance, so anything closer than that lies in the same
        // cell or in one of its eight neighbours. The positions come from samplePolyline, which
        // returns none for a distance near zero, so toCell does not divide by zero.
        std::unordered_map<IntVector2D, std::vector<RealVector2D>, IntVector2DHash> grid;
        auto toCell = [&](RealVector2D const& position) {
            // Rounding down instead of towards zero keeps cells equally wide on both sides of
            // zero: with minDistance 0.5, -0.2 goes to cell -1 and 0.2 to cell 0.
            return IntVector2D{static_cast<int32_t>(std::floor(position.x / minDistance)), static_cast<int32_t>(std::floor(position.y / minDistance))};
        };
        auto isCrowded = [&](RealVector2D const& position) {
            auto const cell = toCell(position);
            for (int32_t dx = -1; dx <= 1; ++dx) {
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    auto const found = grid.find({cell.x + dx, cell.y + dy});
                    if (found == grid.end()) {
                        continue;
                    }
                    for (auto const& kept : found->second) {
                        if (Math::length(kept - position) < minDistance) {
                            return true;
                        }
                    }
                }
            }
            return false;
        };
        std::vector<RealVector2D> result;
        result.reserve(positions.size());
        // The order decides which position stays: earlier ones are kept, and later ones are
        // measured only against kept ones. With distance 1, a point 0.4 from a kept one is
        // dropped, while one exactly 0.5 away stays.
        for (auto const& position : positions) {
            if (!isCrowded(position)) {
                grid[toCell(position)].emplace_back(position);
                result.emplace_back(position);
            }
        }
        return result;
    }

    // Both values run from 0 to 1; hue is cyclic, so its two ends mean the same tone. Brightness
    // is left out, so a dark and a light shade of one colour compare as equal.
    struct HueSaturation
    {
        float hue = 0;
        float saturation = 0;
    };

    // The largest channel picks a sector of the colour circle and the difference of the other two
    // shifts the hue within it. Pure green gives (0 + 2) / 6 = 0.333, pure blue 0.667. Greys have
    // no delta and keep hue 0 and saturation 0.
    HueSaturation toHueSaturation(float red, float green, float blue)
    {
        auto const maxValue = std::max({red, green, blue});
        auto const minValue = std::min({red, green, blue});
        auto const delta = maxValue - minValue;
        HueSaturation result;
        if (delta > 0) {
            if (maxValue == red) {
                result.hue = std::fmod((green - blue) / delta, 6.0f) / 6.0f;
            } else if (maxValue == green) {
                result.hue = ((blue - red) / delta + 2.0f) / 6.0f;
            } else {
                result.hue = ((red - green) / delta + 4.0f) / 6.0f;
            }
            // The red sector reaches below zero when blue exceeds green: (1, 0, 0.5) gives -0.5 /
            // 6 = -0.083, which wraps to 0.917.
            if (result.hue < 0) {
                result.hue += 1.0f;
            }
        }
        result.saturation = maxValue > 0 ? delta / maxValue : 0.0f;
        return result;
    }

    // Returns the index with the smallest weighted distance; on a tie the lower index wins, and an
    // empty palette yields 0.
    int32_t findNearestPaletteColor(HueSaturation const& pixel, std::vector<HueSaturation> const& palette)
    {
        int32_t result = 0;
        auto bestDistance = std::numeric_limits<float>::max();
        for (int32_t k = 0; k < std::ssize(palette); ++k) {
            // Takes the short way around the hue circle: 0.95 and 0.05 differ by 0.9, which
            // becomes -0.1.
            auto hueDelta = pixel.hue - palette[k].hue;
            if (hueDelta > 0.5f) {
                hueDelta -= 1.0f;
            } else if (hueDelta < -0.5f) {
                hueDelta += 1.0f;
            }
            // Weighting hue by the pixel's saturation makes it fade out for greyish pixels, whose
            // hue says little; a pure grey is matched by saturation alone.
            auto const distance = std::abs(hueDelta) * pixel.saturation + std::abs(pixel.saturation - palette[k].saturation);
            if (distance < bestDistance) {
                bestDistance = distance;
                result = k;
            }
        }
        return result;
    }
}

// The instance is created on the first call; the constructor is private, so callers come through
// here.
DescCreationService& DescCreationService::get()
{
    static DescCreationService instance;
    return instance;
}

// Common end of the shapes whose positions are computed up front. Objects keep the order of the
// positions, which is also the order in which connectObjects works through them and so influences
// which links win.
ContentDesc
DescCreationService::createFromPositions(CreationParameters const& parameters, std::vector<RealVector2D> const& positions, float maxConnectionDistance) const
{
    ContentDesc result;
    result._objects.reserve(positions.size());
    auto const objectMaterial = parameters._material == CreationMaterial_EnergyParticle ? CreationMaterial_Solid : parameters._material;
    for (auto const& position : positions) {
        result._objects.emplace_back(createObjectByMaterial(parameters, objectMaterial, position));
    }
    connectOrConvert(result, parameters, maxConnectionDistance);
    return result;
}

ContentDesc DescCreationService::createObject(CreationParameters const& parameters, RealVector2D const& position) const
{
    ContentDesc result;
    addEntity(result, parameters, position);
    return result;
}

ContentDesc
DescCreationService::createRectangle(CreationParameters const& parameters, RealVector2D const& center, IntVector2D const& numObjects, float distance) const
{
    if (numObjects.x <= 0 || numObjects.y <= 0) {
        return {};
    }
    std::vector<RealVector2D> positions;
    positions.reserve(static_cast<size_t>(numObjects.x) * static_cast<size_t>(numObjects.y));
    // The grid starts at the origin and setCenter later moves its mean to the requested centre.
    // For 3 x 2 objects at distance 1 the mean is (1, 0.5). The shift may follow the linking
    // because all objects move alike.
    for (int32_t i = 0; i < numObjects.x; ++i) {
        for (int32_t j = 0; j < numObjects.y; ++j) {
            positions.push_back({static_cast<float>(i) * distance, static_cast<float>(j) * distance});
        }
    }
    // Diagonal neighbours are 1.414 * distance apart and stay unconnected.
    auto result = createFromPositions(parameters, positions, 1.1f * distance);
    DescEditService::get().setCenter(result, center);
    return result;
}

ContentDesc DescCreationService::createHexagon(CreationParameters const& parameters, RealVector2D const& center, int32_t numLayers, float distance) const
{
    if (numLayers <= 0) {
        return {};
    }
    // Height of an equilateral triangle, sqrt(3) / 2 * distance. With rows shifted by half a step,
    // neighbours in adjacent rows are then exactly distance apart.
    auto const rowDistance = static_cast<double>(distance) * 1.7320508075688772 * 0.5;
    std::vector<RealVector2D> positions;
    for (int32_t i = 0; i < numLayers; ++i) {
        // Row i is shifted by i half steps and holds i objects fewer than the middle row with its
        // 2 * numLayers - 1. Two layers give 3 objects in the middle and 2 each above and below, 7
        // in total.
        for (int32_t j = 1 - numLayers; j <= numLayers - 1 - i; ++j) {
            auto const x = static_cast<float>(
                static_cast<double>(static_cast<float>(j) * distance) + static_cast<double>(static_cast<float>(i) * distance) * 0.5);
            positions.push_back({x, static_cast<float>(-i * rowDistance)});
            // The middle row is its own mirror image, so adding it again would stack two objects
            // on each position.
            if (i != 0) {
                positions.push_back({x, static_cast<float>(i * rowDistance)});
            }
        }
    }
    // Next-nearest lattice neighbours are sqrt(3) * distance apart, just above 1.7 * distance.
    auto result = createFromPositions(parameters, positions, 1.7f * distance);
    DescEditService::get().setCenter(result, center);
    return result;
}

ContentDesc
DescCreationService::createDisc(CreationParameters const& parameters, RealVector2D const& center, float outerRadius, float innerRadius, float distance) const
{
    // Without a positive distance the angular step is 0 and a ring would never close.
    if (outerRadius < 0 || outerRadius < innerRadius || innerRadius < 0 || distance <= 0) {
        return {};
    }
    ContentDesc result;
    auto const objectMaterial = parameters._material == CreationMaterial_EnergyParticle ? CreationMaterial_Solid : parameters._material;
    // The added 0.01 keeps the outermost ring when the repeated addition overshoots slightly. An
    // inner radius of 0 starts with a single object at the centre.
    for (auto radius = innerRadius; outerRadius + 0.01f >= radius; radius += distance) {
        // Checked once per ring, so a ring that has begun is completed even if it passes the
        // limit.
        if (result._objects.size() >= MaxGeneratedEntities) {
            break;
        }
        // A ring too small for one chord of the given distance has no arcsine and therefore no objects.
        auto const angleStep = radius > 0.01f ? 360.0f / std::floor(360.0f / (2.0f * std::asin(distance / (2.0f * radius)) * 57.2957764f)) : 360.0f;
        // The step is widened until a whole number of objects fits. At radius 2 and distance 1 a
        // chord spans 28.96 degrees; 360 / 28.96 = 12.4 is cut to 12 and the step becomes 30. The
        // bound half a step before 360, here 345, keeps rounding from placing a second object on
        // the first.
        auto const angleBound = static_cast<double>(360.0f - 0.5f * angleStep);
        for (double angle = 0; angle < angleBound; angle += angleStep) {
            result._objects.emplace_back(createObjectByMaterial(parameters, objectMaterial, Math::unitVectorOfAngle(static_cast<float>(angle)) * radius));
        }
    }
    connectOrConvert(result, parameters, 1.7f * distance);
    DescEditService::get().setCenter(result, center);
    return result;
}

// On a straight run the next sample is one distance away and the one after it two, so a factor of
// 1.5 links only direct neighbours.
ContentDesc DescCreationService::createLine(CreationParameters const& parameters, std::vector<RealVector2D> const& points, float distance) const
{
    return createFromPositions(parameters, dropCrowdedPositions(samplePolyline(points, distance), distance), 1.5f * distance);
}

// Evaluates the curve at evenly spaced parameters, which are not evenly spaced points. A single
// control point or none comes back unchanged.
std::vector<RealVector2D> DescCreationService::calcBezierCurve(std::vector<RealVector2D> const& controlPoints, float distance) const
{
    if (controlPoints.size() < 2) {
        return controlPoints;
    }
    // The control polygon is at least as long as the curve, so its length serves as an upper
    // estimate. Four steps per distance are taken: length 30 at distance 1 gives 120 steps and 121
    // points, within the limits of 16 and 10000.
    float polygonLength = 0;
    for (size_t k = 0; k + 1 < controlPoints.size(); ++k) {
        polygonLength += Math::length(controlPoints[k + 1] - controlPoints[k]);
    }
    // Compared before the conversion, so that a zero distance (an infinite or undefined ratio) stays defined.
    auto const stepRatio = polygonLength * 4 / distance;
    int32_t numSteps = 16;
    if (stepRatio > 10000) {
        numSteps = 10000;
    } else if (stepRatio > 16) {
        numSteps = static_cast<int32_t>(stepRatio);
    }

    std::vector<RealVector2D> result;
    result.reserve(numSteps + 1);
    std::vector<RealVector2D> working;
    for (int32_t k = 0; k <= numSteps; ++k) {
        auto const t = static_cast<float>(k) / static_cast<float>(numSteps);
        // De Casteljau's scheme overwrites the points, so each parameter needs a new copy. Each
        // round blends neighbours and leaves one point fewer: x values 0, 4, 4 at t = 0.5 become
        // 2, 4 and then 3.
        working = controlPoints;
        for (auto count = working.size(); count >= 2; --count) {
            // Must run upwards, so that working[index + 1] is read before it is overwritten.
            for (size_t index = 0; index + 1 < count; ++index) {
                working[index] = working[index] * (1.0f - t) + working[index + 1] * t;
            }
        }
        result.emplace_back(working.front());
    }
    return result;
}

// The curve points serve as a fine polyline that is sampled again, because equal parameter steps
// give unequal gaps. From there on it is treated like a line.
ContentDesc DescCreationService::createCurve(CreationParameters const& parameters, std::vector<RealVector2D> const& controlPoints, float distance) const
{
    return createFromPositions(parameters, dropCrowdedPositions(samplePolyline(calcBezierCurve(controlPoints, distance), distance), distance), 1.5f * distance);
}

// Vertices are absolute, so no centring follows. The link factor is the one used for the hexagon.
ContentDesc DescCreationService::createPolygon(CreationParameters const& parameters, std::vector<RealVector2D> const& vertices, float distance) const
{
    return createFromPositions(parameters, PolygonLattice(vertices, distance).fill(MaxGeneratedEntities), 1.7f * distance);
}

// Creates the entities of one brush position without linking them, since createFreehand links the
// whole stroke at the end. A radius up to 1 gives one entity at the exact position, not on the
// lattice.
ContentDesc DescCreationService::createPencilDot(CreationParameters const& parameters, RealVector2D const& position, float radius) const
{
    ContentDesc result;
    if (radius <= 1.0001f) {
        addEntity(result, parameters, position);
        return result;
    }
    // Truncating the centre and shifting rows by their absolute y puts all dots of a stroke on one lattice.
    auto const centerX = static_cast<int32_t>(position.x);
    auto const centerY = static_cast<int32_t>(position.y);
    auto const intRadius = static_cast<int32_t>(radius);
    // The small addend keeps points lying exactly on the circle. Radius 1.5 is cut to 1; around an
    // even centerY this accepts the offsets -0.5 and 0.5 in the middle row and 0 in the rows above
    // and below, 4 entities.
    auto const squaredRadius = static_cast<float>(intRadius * intRadius) + 0.0001f;
    for (int32_t m = -intRadius; static_cast<float>(m) <= static_cast<float>(intRadius) + 0.0001f; ++m) {
        for (int32_t o = -intRadius; static_cast<float>(o) <= static_cast<float>(intRadius) + 0.0001f; ++o) {
            auto const offsetX = (centerY + o) % 2 == 0 ? static_cast<float>(m) + 0.5f : static_cast<float>(m);
            auto const offsetY = static_cast<float>(o);
            if (offsetX * offsetX + offsetY * offsetY <= squaredRadius) {
                addEntity(result, parameters, {static_cast<float>(centerX) + offsetX, static_cast<float>(centerY) + offsetY});
            }
        }
    }
    return result;
}

ContentDesc
DescCreationService::createFreehand(CreationParameters const& parameters, std::vector<RealVector2D> const& path, float radius, IntVector2D const& worldSize)
    const
{
    ContentDesc result;
    if (path.empty()) {
        return result;
    }
    // Lives for one stroke, so only entities of this stroke block each other.
    OccupancyMap occupancyMap;
    auto placeDot = [&](RealVector2D const& position) {
        // Lattice points of overlapping dots coincide, while different ones are at least 1 apart,
        // so 0.5 filters out just the repeats. With single dots it also drops an end point less
        // than 0.5 behind the last step.
        DescEditService::get().addIfSpaceAvailable(result, occupancyMap, createPencilDot(parameters, position, radius), 0.5f, worldSize);
    };
    placeDot(path.front());
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        auto const delta = path[k + 1] - path[k];
        auto const length = Math::length(delta);
        // Stops before the segment's end, which is placed separately: a length of 2.5 gives steps
        // 1 and 2 and then the end. With a length of 0 the body is not entered, so nothing is
        // divided by zero.
        for (int32_t step = 1; static_cast<float>(step) < length; ++step) {
            placeDot(path[k] + delta * (static_cast<float>(step) / length));
        }
        placeDot(path[k + 1]);
    }
    // Linking waits for the finished stroke, so that links also span neighbouring dots. Lattice
    // neighbours are 1 or sqrt(1.25) = 1.118 apart and the next ones 1.8, so 1.5 separates them.
    if (parameters._material == CreationMaterial_Solid || parameters._material == CreationMaterial_FreeCell) {
        DescEditService::get().connectObjects(result, 1.5f);
    }
    return result;
}

ContentDesc DescCreationService::createPatternFromImage(PictureData const& picture, RealVector2D const& center, ColorVector<FloatColorRGB> const& palette) const
{
    std::vector<HueSaturation> paletteHueSaturation;
    // Keeps the order of the palette, because the index found later becomes the object's colour.
    for (auto const& color : palette.values) {
        paletteHueSaturation.emplace_back(toHueSaturation(color.r, color.g, color.b));
    }

    ContentDesc result;
    for (int32_t x = 0; x < picture.size.x; ++x) {
        for (int32_t y = 0; y < picture.size.y; ++y) {
            // Pixels are stored row by row with three bytes each: x = 2, y = 1 in a picture of
            // width 4 starts at (2 + 4) * 3 = 18. The access with at throws if the buffer is
            // shorter than the size promises.
            auto const byteIndex = (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(picture.size.x)) * 3;
            auto const red = picture.pixels.at(byteIndex);
            auto const green = picture.pixels.at(byteIndex + 1);
            auto const blue = picture.pixels.at(byteIndex + 2);
            // Near-black pixels count as background; one channel above 20 is enough to create an
            // object.
            if (red <= 20 && green <= 20 && blue <= 20) {
                continue;
            }
            ObjectDesc object(true);
            // Odd rows move by half a unit, which gives neighbour distances of 1 and 1.118 as on
            // the pencil lattice and suits the link radius of 1.5 below.
            object._pos = {y % 2 == 1 ? static_cast<float>(x) + 0.5f : static_cast<float>(x), static_cast<float>(y)};
            object._type = SolidDesc{._energy = 100.0f};
            auto const pixel = toHueSaturation(red / 255.0f, green / 255.0f, blue / 255.0f);
            object._color = findNearestPaletteColor(pixel, paletteHueSaturation);
            result._objects.emplace_back(std::move(object));
        }
    }
    DescEditService::get().connectObjects(result, 1.5f);
    DescEditService::get().setCenter(result, center);
    return result;
}
