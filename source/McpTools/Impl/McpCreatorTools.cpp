/*
 * Turns tool calls with JSON arguments into objects in the simulation world. getTools describes
 * the arguments of each tool and ties it to a member function, which reads and checks them,
 * refuses an oversized shape by a cheap estimate where one is needed, and passes a deferred
 * builder to addContent; lines and curves share addAlongPoints on the way. addContent runs the
 * builder as long work, checks the exact count, adds the content as the new selection and words
 * the answer. Bad requests end in std::invalid_argument. getTools has to run before the handlers,
 * since it stores the context they dereference.
 */
#include "McpCreatorTools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include "Base/ImageLoaderService.h"
#include "Base/RegularFile.h"
#include "Base/StringHelper.h"
#include "Data/Description/ValueBounds.h"
#include "Data/DescriptionServices/PolygonLattice.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpFilePaths.h"
#include "McpLongWork.h"
#include "McpNumberText.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "McpWorldPosition.h"
#include "Network/McpArguments.h"

namespace
{
    // Stand for "no upper limit" where a tool has none of its own; the size of such requests is
    // held down by checkObjectCount instead.
    float constexpr LargestFloat = std::numeric_limits<float>::max();
    int constexpr LargestInt = std::numeric_limits<int>::max();
    // Inclusive, so the valid indices are 0 to 9.
    int constexpr MaxColorIndex = 9;
    float constexpr DefaultObjectDistance = 1.0f;
    float constexpr MinObjectDistance = 0.5f;
    float constexpr MaxObjectDistance = 10.0f;
    // Also the smallest radius that drawFreehand accepts, so raising the default would raise the
    // lower limit with it.
    float constexpr DefaultPencilRadius = 1.0f;
    float constexpr MaxPencilRadius = 8.0f;
    // Every point of a stroke, line or outline costs the call its work (a pencil stamp of up to 200 objects for
    // the stroke); the limit keeps the call within a second of the main loop.
    size_t constexpr MaxPoints = 10000;
    // A Bezier curve is evaluated at up to 10,001 steps, each one quadratic in its control points.
    size_t constexpr MaxControlPoints = 100;
    // The polygon fill looks at every row of its lattice that an edge crosses; an outline of the whole world
    // crosses about 50,000, a zig-zag of thousands of corners over it hundreds of millions.
    uint64_t constexpr MaxPolygonRowCrossings = 2000000;
    // Triangular lattices hold about 1.15 objects per squared distance of area; the margin covers them.
    double constexpr AreaEstimateMargin = 1.2;
    // What lowers the count of each kind of shape, named by the arguments the tool has.
    auto constexpr SpacedShapeRemedy = "Reduce the size or increase 'object_distance'.";
    auto constexpr RectangleRemedy = "Use fewer 'horizontal_objects' or 'vertical_objects'.";
    auto constexpr HexagonRemedy = "Use fewer 'layers'.";
    auto constexpr FreehandRemedy = "Draw a shorter stroke or use a smaller 'pencil_radius'.";
    auto constexpr PatternRemedy = "Use a smaller image.";
    double constexpr Pi = 3.141592653589793;

    // The order matters: readCreationParameters casts the position of a name to CreationMaterial,
    // so a new material has to sit at the index of its enum value. The same list feeds the schema
    // of the "material" argument.
    std::vector<std::string> const MaterialNames = {"solid", "fluid", "free_cell", "energy_particle"};

    // The singular noun for the answer, which addContent hands to formatCount together with the
    // count. Solid shares the default branch with values that have no case of their own.
    std::string getKindWord(CreationMaterial material)
    {
        switch (material) {
        case CreationMaterial_Fluid:
            return "fluid object";
        case CreationMaterial_FreeCell:
            return "free cell";
        case CreationMaterial_EnergyParticle:
            return "energy particle";
        default:
            return "solid object";
        }
    }

    // Builds the limit in the argument descriptions from the same constant that is passed as the
    // maximum, so text and check cannot drift apart.
    std::string describeMaxPoints(size_t maxCount)
    {
        return "at most " + StringHelper::formatInteger(maxCount, ',');
    }

    // Sums the straight distances between neighbors: (0,0), (3,4), (3,10) gives 5 + 6 = 11. A
    // single point or an empty list gives 0, as the loop starts at the second point.
    float getPolylineLength(std::vector<RealVector2D> const& points)
    {
        float result = 0;
        for (size_t i = 1; i < points.size(); ++i) {
            auto delta = points[i] - points[i - 1];
            result += std::sqrt(delta.x * delta.x + delta.y * delta.y);
        }
        return result;
    }

    // The lower bound above zero also protects the estimates, in which addAlongPoints and
    // createDisc divide by this distance.
    float readObjectDistance(boost::json::object const& arguments)
    {
        return McpArguments::getOptionalFloat(arguments, "object_distance", MinObjectDistance, MaxObjectDistance).value_or(DefaultObjectDistance);
    }

    // Like the two helpers below, takes the properties by value and returns them extended, so that
    // calls can be nested in getTools and each tool picks the groups it supports.
    boost::json::object addCenterProperties(boost::json::object properties)
    {
        properties["center_x"] = McpArguments::createNumberProperty("X coordinate of the center. Default: center of the visible area");
        properties["center_y"] = McpArguments::createNumberProperty("Y coordinate of the center. Default: center of the visible area");
        return properties;
    }

    // Uses the same bounds as readObjectDistance. The default in the text is a literal and has to
    // follow DefaultObjectDistance by hand.
    boost::json::object addObjectDistanceProperty(boost::json::object properties)
    {
        properties["object_distance"] = McpArguments::createNumberProperty(
            "Distance between neighboring objects. Default: 1", MinObjectDistance, MaxObjectDistance);
        return properties;
    }

    // Counterpart of readCreationParameters: names and ranges have to agree with what is read
    // there, and the defaults quoted in the texts with its value_or calls.
    boost::json::object addMaterialProperties(boost::json::object properties)
    {
        properties["material"] = McpArguments::createEnumProperty(
            "solid: elastic soft body material, fluid: liquid-like material, free_cell: cells that do not belong to creatures, energy_particle: free "
            "energy. Default: solid",
            MaterialNames);
        properties["color"] = McpArguments::createIntegerProperty("Color index, see get_simulation_info. Default: 0", 0, MaxColorIndex);
        properties["energy"] = McpArguments::createNumberProperty("Energy per object. Default: 100", ValueBounds::Energy.min, ValueBounds::Energy.max);
        properties["stiffness"] = McpArguments::createNumberProperty(
            "Rigidity of solid objects and free cells. Default: 1", ValueBounds::Stiffness.min, ValueBounds::Stiffness.max);
        properties["glow"] = McpArguments::createNumberProperty("Glow of fluid objects. Default: 0", ValueBounds::Glow.min, ValueBounds::Glow.max);
        properties["is_static"] = McpArguments::createBooleanProperty("Static objects do not move. Default: false");
        properties["sticky"] = McpArguments::createBooleanProperty("Sticky objects attach to other objects on contact. Default: false");
        return properties;
    }
}

McpCreatorTools& McpCreatorTools::get()
{
    // Constructed on the first call and kept until the program ends, which is why addContent can
    // capture a plain this for its answer.
    static McpCreatorTools instance;
    return instance;
}

std::vector<McpTool> McpCreatorTools::getTools(McpToolContext& context)
{
    // Only the address is kept, so the context has to outlive every call of the tools. Another
    // call of getTools redirects all handlers to the new context, as there is one instance.
    _context = &context;

    McpToolFactory factory(*this);

    // A single object has a position rather than a center, hence "x" and "y" here and in
    // createObject instead of the names from addCenterProperties.
    boost::json::object objectProperties;
    objectProperties["x"] = McpArguments::createNumberProperty("X coordinate. Default: center of the visible area");
    objectProperties["y"] = McpArguments::createNumberProperty("Y coordinate. Default: center of the visible area");

    // No upper limit per side, because only the product counts: 1 x 1,000,000 is as acceptable as
    // 1000 x 1000. createRectangle checks that product.
    boost::json::object rectangleProperties;
    rectangleProperties["horizontal_objects"] = McpArguments::createIntegerProperty("Number of objects in x direction", 1);
    rectangleProperties["vertical_objects"] = McpArguments::createIntegerProperty("Number of objects in y direction", 1);

    boost::json::object hexagonProperties;
    hexagonProperties["layers"] = McpArguments::createIntegerProperty(
        "Number of rings of the hexagon, the center object counting as the first: 1 gives a single object, 2 a hexagon of 7, n one of 3n^2 - 3n + 1", 1);

    boost::json::object discProperties;
    discProperties["outer_radius"] = McpArguments::createNumberProperty("Outer radius", 0.0);
    discProperties["inner_radius"] = McpArguments::createNumberProperty("Inner radius. Default: 0", 0.0);

    // The minimum of one point differs from the line's two and the polygon's three: a stroke may
    // be a single dab of the pencil. The handlers repeat these minimums when they read the points.
    boost::json::object freehandProperties;
    freehandProperties["points"] = McpArguments::createPointArrayProperty(
        "Points of the stroke as [x, y] pairs, " + describeMaxPoints(MaxPoints), 1, MaxPoints);
    // The literals equal DefaultPencilRadius and MaxPencilRadius, which drawFreehand enforces;
    // change them together.
    freehandProperties["pencil_radius"] = McpArguments::createNumberProperty("Radius of the pencil. Default: 1", 1.0, 8.0);

    boost::json::object lineProperties;
    lineProperties["points"] = McpArguments::createPointArrayProperty("Points of the polyline as [x, y] pairs, " + describeMaxPoints(MaxPoints), 2, MaxPoints);

    boost::json::object curveProperties;
    curveProperties["control_points"] = McpArguments::createPointArrayProperty(
        "Control points of the Bezier curve as [x, y] pairs, " + describeMaxPoints(MaxControlPoints), 2, MaxControlPoints);

    boost::json::object polygonProperties;
    polygonProperties["points"] = McpArguments::createPointArrayProperty(
        "Corners of the polygon as [x, y] pairs, " + describeMaxPoints(MaxPoints), 3, MaxPoints);

    boost::json::object patternProperties;
    patternProperties["file_path"] = McpArguments::createStringProperty("Absolute path of the image file");

    // Each entry ties a name and its schema to the required arguments and the handler. The name is
    // repeated where the handler starts its work, so a renamed tool needs both places changed. The
    // freehand stroke takes no object distance and the image pattern no material properties,
    // because their handlers do not read them. Each property object is moved from and can be used
    // for one entry only.
    return {
        factory.createAsyncTool(
            "create_object",
            "Creates a single object or energy particle.",
            addMaterialProperties(std::move(objectProperties)),
            {},
            &McpCreatorTools::createObject),
        factory.createAsyncTool(
            "create_rectangle",
            "Creates a rectangular network of connected objects.",
            addMaterialProperties(addObjectDistanceProperty(addCenterProperties(std::move(rectangleProperties)))),
            {"horizontal_objects", "vertical_objects"},
            &McpCreatorTools::createRectangle),
        factory.createAsyncTool(
            "create_hexagon",
            "Creates a hexagonal network of connected objects.",
            addMaterialProperties(addObjectDistanceProperty(addCenterProperties(std::move(hexagonProperties)))),
            {"layers"},
            &McpCreatorTools::createHexagon),
        factory.createAsyncTool(
            "create_disc",
            "Creates a disc-shaped network of connected objects. With an inner radius greater than 0, a ring is created.",
            addMaterialProperties(addObjectDistanceProperty(addCenterProperties(std::move(discProperties)))),
            {"outer_radius"},
            &McpCreatorTools::createDisc),
        factory.createAsyncTool(
            "draw_freehand",
            "Draws a stroke with a round pencil through the given points, like the freehand drawing in the creator window.",
            addMaterialProperties(std::move(freehandProperties)),
            {"points"},
            &McpCreatorTools::drawFreehand),
        factory.createAsyncTool(
            "create_line",
            "Creates a network of connected objects along a polyline.",
            addMaterialProperties(addObjectDistanceProperty(std::move(lineProperties))),
            {"points"},
            &McpCreatorTools::createLine),
        factory.createAsyncTool(
            "create_curve",
            "Creates a network of connected objects along a Bezier curve.",
            addMaterialProperties(addObjectDistanceProperty(std::move(curveProperties))),
            {"control_points"},
            &McpCreatorTools::createCurve),
        factory.createAsyncTool(
            "create_polygon",
            "Fills a polygon with a network of connected objects. Its edges may cross the rows of the fill (one row every 0.87 x "
            "'object_distance') at most "
                + StringHelper::formatInteger(MaxPolygonRowCrossings, ',')
                + " times in all, which an outline of the "
                  "whole world stays far below.",
            addMaterialProperties(addObjectDistanceProperty(std::move(polygonProperties))),
            {"points"},
            &McpCreatorTools::createPolygon),
        factory.createAsyncTool(
            "create_pattern_from_image",
            "Converts an image file (e.g. PNG) on this computer into a network of solid objects. Each bright pixel becomes an object whose color is "
            "the closest color of the palette.",
            addCenterProperties(std::move(patternProperties)),
            {"file_path"},
            &McpCreatorTools::createPatternFromImage),
    };
}

// Every argument here is optional; an empty object yields a solid with color 0, energy 100 and
// stiffness 1 that neither glows, sticks nor stays fixed.
McpCreatorTools::CreationParameters McpCreatorTools::readCreationParameters(boost::json::object const& arguments)
{
    CreationParameters result;
    auto materialName = McpArguments::getOptionalString(arguments, "material").value_or("solid");
    auto match = std::find(MaterialNames.begin(), MaterialNames.end(), materialName);
    if (match == MaterialNames.end()) {
        throw std::invalid_argument("'material' must be one of solid, fluid, free_cell, energy_particle.");
    }
    // The position in MaterialNames is the enum value: "free_cell" is found at index 2 and becomes
    // CreationMaterial 2.
    result._material = static_cast<CreationMaterial>(match - MaterialNames.begin());
    result._color = McpArguments::getOptionalInt(arguments, "color", 0, MaxColorIndex).value_or(0);
    result._energy = McpArguments::getOptionalFloat(arguments, "energy", ValueBounds::Energy.min, ValueBounds::Energy.max).value_or(100.0f);
    result._stiffness = McpArguments::getOptionalFloat(arguments, "stiffness", ValueBounds::Stiffness.min, ValueBounds::Stiffness.max).value_or(1.0f);
    result._glow = McpArguments::getOptionalFloat(arguments, "glow", ValueBounds::Glow.min, ValueBounds::Glow.max).value_or(0);
    result._isStatic = McpArguments::getOptionalBool(arguments, "is_static").value_or(false);
    result._sticky = McpArguments::getOptionalBool(arguments, "sticky").value_or(false);
    return result;
}

// The fallback is the center of the view at the time of the call, so the same request without
// coordinates can land elsewhere after the user has scrolled.
RealVector2D McpCreatorTools::readCenter(boost::json::object const& arguments) const
{
    return readPositionInWorld(arguments, "center_x", "center_y", _context->getViewCenter());
}

// Used twice per command: by most handlers with an estimate before anything is built, and by
// addContent with the exact count before anything is added.
void McpCreatorTools::checkObjectCount(double estimate, std::string_view remedy)
{
    // Written as a negated "<=" so that a NaN estimate is refused too; a plain ">" would let it
    // pass. Exactly MaxObjectsPerCommand objects are still allowed.
    if (!(estimate <= static_cast<double>(MaxObjectsPerCommand))) {
        throw std::invalid_argument(
            "This would create about " + StringHelper::formatEstimatedCount(estimate) + " objects, but at most "
            + StringHelper::formatInteger(MaxObjectsPerCommand, ',') + " are allowed per command. " + std::string(remedy));
    }
}

// Shared body of createLine and createCurve, which differ in the key of the points, their maximum
// number and the member function of DescCreationService that builds the content.
void McpCreatorTools::addAlongPoints(
    std::string const& toolName,
    boost::json::object const& arguments,
    std::string const& pointsKey,
    size_t maxPoints,
    CreateAlongPoints create,
    std::string const& description,
    McpToolCompletion const& onDone)
{
    auto parameters = readCreationParameters(arguments);
    auto points = McpArguments::getPoints(arguments, pointsKey, 2, maxPoints);
    checkPointsInWorld(points, pointsKey);
    auto distance = readObjectDistance(arguments);
    // One object per distance along the polyline: 1000 units at distance 0.5 give about 2000. For
    // a curve this measures the polygon of its control points, which a Bezier curve never exceeds
    // in length, so the estimate errs on the high side. Small deviations do not matter, as
    // addContent checks the real count.
    checkObjectCount(getPolylineLength(points) / distance, SpacedShapeRemedy);
    // The builder captures by value, because the arguments are only references that need not live
    // until the long work runs. create points to a member function and is therefore called on the
    // service instance.
    addContent(
        toolName,
        [create, parameters, points, distance] { return (DescCreationService::get().*create)(parameters, points, distance); },
        parameters,
        description,
        SpacedShapeRemedy,
        onDone);
}

// A million objects take seconds to build and to add: both are the long work, with the exact count checked between.
void McpCreatorTools::addContent(
    std::string const& toolName,
    CreateContent create,
    CreationParameters const& parameters,
    std::string const& description,
    std::string_view remedy,
    McpToolCompletion const& onDone)
{
    // Carries the result from the work to the answer: both lambdas hold a copy of the pointer and
    // so see the same number. A plain size_t captured by value would still be 0 in the answer.
    auto count = std::make_shared<size_t>(0);
    McpLongWork::run(
        *_context,
        toolName,
        "creating " + description,
        [create = std::move(create), remedy = std::string(remedy), count] {
            // Nothing touches the world until both checks below have passed, so a refused command
            // leaves it unchanged. Energy particles are kept in a list of their own and have to be
            // counted along with the objects.
            auto content = create();
            *count = content._objects.size() + content._energies.size();
            // A shape can be valid by its arguments and still hold nothing; reporting that as an
            // error avoids announcing a creation and replacing the selection with nothing.
            if (*count == 0) {
                throw std::invalid_argument("No objects were created. Check the size and position parameters.");
            }
            // The estimates of the handlers are approximate, so the limit is enforced here on what
            // was really built.
            checkObjectCount(static_cast<double>(*count), remedy);
            SimulationFacade::get()->addAndSelectSimulationData(content);
        },
        [this, count, description, kindWord = getKindWord(parameters._material)] {
            // Belongs after the work, since the new objects become the selection only when they
            // are added there.
            _context->onSelectionChanged();
            return textResult("Created " + description + " with " + StringHelper::formatCount(*count, kindWord) + ". The new objects are selected.");
        },
        onDone);
}

// Needs no estimate and passes no remedy. The position defaults to the center of the view, just as
// the center of the shapes does.
void McpCreatorTools::createObject(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto parameters = readCreationParameters(arguments);
    auto position = readPositionInWorld(arguments, "x", "y", _context->getViewCenter());
    auto description = "a single object at " + formatPosition(position);
    // One object is always within the limit.
    addContent(
        "create_object", [parameters, position] { return DescCreationService::get().createObject(parameters, position); }, parameters, description, {}, onDone);
}

void McpCreatorTools::createRectangle(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto parameters = readCreationParameters(arguments);
    auto center = readCenter(arguments);
    auto horizontal = McpArguments::getInt(arguments, "horizontal_objects", 1, LargestInt);
    auto vertical = McpArguments::getInt(arguments, "vertical_objects", 1, LargestInt);
    // The factors are converted before multiplying: 100,000 x 100,000 is 10,000,000,000, which
    // would overflow a 32-bit int and could slip under the limit.
    checkObjectCount(static_cast<double>(horizontal) * static_cast<double>(vertical), RectangleRemedy);
    auto description = "a rectangle centered at " + formatPosition(center);
    auto distance = readObjectDistance(arguments);
    addContent(
        "create_rectangle",
        [parameters, center, horizontal, vertical, distance] {
            return DescCreationService::get().createRectangle(parameters, center, {horizontal, vertical}, distance);
        },
        parameters,
        description,
        RectangleRemedy,
        onDone);
}

void McpCreatorTools::createHexagon(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto parameters = readCreationParameters(arguments);
    auto center = readCenter(arguments);
    auto layers = McpArguments::getInt(arguments, "layers", 1, LargestInt);
    auto layersAsDouble = static_cast<double>(layers);
    // Leaves out the "- 3n + 1" of the exact 3n^2 - 3n + 1 and so never falls below it. No valid
    // hexagon is lost by this: 577 layers are estimated at 998,787 and pass, while 578 layers hold
    // 1,000,519 objects even by the exact formula.
    checkObjectCount(3.0 * layersAsDouble * layersAsDouble, HexagonRemedy);
    auto description = "a hexagon centered at " + formatPosition(center);
    auto distance = readObjectDistance(arguments);
    addContent(
        "create_hexagon",
        [parameters, center, layers, distance] { return DescCreationService::get().createHexagon(parameters, center, layers, distance); },
        parameters,
        description,
        HexagonRemedy,
        onDone);
}

void McpCreatorTools::createDisc(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto parameters = readCreationParameters(arguments);
    auto center = readCenter(arguments);
    auto outerRadius = McpArguments::getFloat(arguments, "outer_radius", 0, LargestFloat);
    auto innerRadius = McpArguments::getOptionalFloat(arguments, "inner_radius", 0, LargestFloat).value_or(0);
    // Equal radii are allowed and describe a ring of no width, which the estimate below takes into
    // account.
    if (innerRadius > outerRadius) {
        throw std::invalid_argument("'inner_radius' must not be greater than 'outer_radius'.");
    }
    auto distance = readObjectDistance(arguments);
    // In double: the square of a large float radius overflows a float. The outer ring counts on its own, as a
    // ring of no width has no area but still its objects.
    double outer = outerRadius;
    double inner = innerRadius;
    double spacing = distance;
    // Area of the ring in units of the squared spacing, with the margin for the lattice, plus the
    // circumference divided by the spacing. An outer radius of 10 without a hole at distance 1
    // gives 377 + 63, about 440. With both radii at 10 the area term vanishes and the 63 of the
    // outer ring remain.
    checkObjectCount((outer * outer - inner * inner) * Pi / (spacing * spacing) * AreaEstimateMargin + 2.0 * Pi * outer / spacing, SpacedShapeRemedy);
    auto description = std::string(innerRadius > 0 ? "a ring" : "a disc") + " centered at " + formatPosition(center);
    addContent(
        "create_disc",
        [parameters, center, outerRadius, innerRadius, distance] {
            return DescCreationService::get().createDisc(parameters, center, outerRadius, innerRadius, distance);
        },
        parameters,
        description,
        SpacedShapeRemedy,
        onDone);
}

// The one drawing tool that accepts a single point. Density follows from the pencil radius, so no
// object distance is read.
void McpCreatorTools::drawFreehand(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto parameters = readCreationParameters(arguments);
    auto points = McpArguments::getPoints(arguments, "points", 1, MaxPoints);
    checkPointsInWorld(points, "points");
    auto radius = McpArguments::getOptionalFloat(arguments, "pencil_radius", DefaultPencilRadius, MaxPencilRadius).value_or(DefaultPencilRadius);
    // Width of the square that encloses one pencil stamp on a grid of unit steps: radius 1 gives
    // 3, the maximum radius 8 gives 17.
    auto stampWidth = 2.0f * radius + 1.0f;
    // Assumes one full stamp per unit of length, although neighboring stamps overlap, so it is
    // deliberately generous. The added 1 accounts for the first stamp and keeps a single point
    // from counting as zero: with radius 1 it gives 1 x 3 x 3 = 9, a stroke of length 100 gives
    // 101 x 9 = 909.
    checkObjectCount((getPolylineLength(points) + 1.0f) * stampWidth * stampWidth, FreehandRemedy);
    // Fetched before the work starts and captured by value, so the builder does not have to ask
    // the simulation.
    auto worldSize = SimulationFacade::get()->getWorldSize();
    addContent(
        "draw_freehand",
        [parameters, points, radius, worldSize] { return DescCreationService::get().createFreehand(parameters, points, radius, worldSize); },
        parameters,
        "a freehand stroke",
        FreehandRemedy,
        onDone);
}

void McpCreatorTools::createLine(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    addAlongPoints("create_line", arguments, "points", MaxPoints, &DescCreationService::createLine, "a line", onDone);
}

void McpCreatorTools::createCurve(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    // The control points have their own, much lower maximum than the points of a line, because
    // each step along the curve costs more with every one of them.
    addAlongPoints("create_curve", arguments, "control_points", MaxControlPoints, &DescCreationService::createCurve, "a curve", onDone);
}

void McpCreatorTools::createPolygon(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto parameters = readCreationParameters(arguments);
    auto corners = McpArguments::getPoints(arguments, "points", 3, MaxPoints);
    checkPointsInWorld(corners, "points");
    auto distance = readObjectDistance(arguments);
    // The fill is counted exactly before it is built; the outline bounds the work of counting.
    PolygonLattice lattice(corners, distance);
    // Has to come before countPoints: the crossings tell how much work counting would be, so an
    // extreme outline is turned away before that work is done on the calling thread.
    if (lattice.getNumRowCrossings() > MaxPolygonRowCrossings) {
        throw std::invalid_argument(
            "The edges of the polygon cross the rows of its fill " + StringHelper::formatInteger(lattice.getNumRowCrossings(), ',') + " times, but at most "
            + StringHelper::formatInteger(MaxPolygonRowCrossings, ',') + " are allowed per command. Use fewer corners or increase 'object_distance'.");
    }
    // The lattice gets the same corners and distance as createPolygon of the service below. Keep
    // them identical, or the count would describe another fill than the one built.
    checkObjectCount(static_cast<double>(lattice.countPoints()), SpacedShapeRemedy);
    addContent(
        "create_polygon",
        [parameters, corners, distance] { return DescCreationService::get().createPolygon(parameters, corners, distance); },
        parameters,
        "a polygon",
        SpacedShapeRemedy,
        onDone);
}

void McpCreatorTools::createPatternFromImage(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    // The text as given is kept for the error messages, while the converted path is used to access
    // the file.
    auto pathText = McpArguments::getString(arguments, "file_path");
    auto path = McpArguments::getFilePath(arguments, "file_path");
    auto center = readCenter(arguments);
    if (!isExistingPath(path, pathText)) {
        throw std::invalid_argument("The file '" + pathText + "' does not exist.");
    }
    // The file is checked against the size limit before it is loaded. The std::runtime_error is
    // turned into std::invalid_argument, so that an unsuitable file is reported like any other bad
    // argument.
    try {
        RegularFile::check(path, ImageLoaderService::MaxFileBytes, "an image");
    } catch (std::runtime_error const& error) {
        throw std::invalid_argument(error.what());
    }
    // Loaded during the call and not in the long work, because the estimate needs the size of the
    // picture. An empty result means that it could not be decoded.
    auto picture = ImageLoaderService::get().loadImage(path);
    if (!picture) {
        throw std::invalid_argument("The file '" + pathText + "' could not be read as an image.");
    }
    // Takes every pixel as an object, the most a picture can yield, as dark pixels create none. A
    // 1000 x 1000 image just passes; a larger one is refused even if few of its pixels are bright.
    checkObjectCount(static_cast<double>(picture->size.x) * static_cast<double>(picture->size.y), PatternRemedy);
    auto description = "a pattern from the image centered at " + formatPosition(center);
    auto palette = SimulationFacade::get()->getSimulationParameters().customizationColors.baseValue;
    // Only supplies the word "solid object" for the answer; createPatternFromImage of the service
    // does not receive these parameters.
    CreationParameters solidParameters;
    solidParameters._material = CreationMaterial_Solid;
    // The picture is moved into the builder to spare a copy of its pixels, so it must not be used
    // after this call; the size check above has to stay in front.
    addContent(
        "create_pattern_from_image",
        [picture = std::move(*picture), center, palette] { return DescCreationService::get().createPatternFromImage(picture, center, palette); },
        solidParameters,
        description,
        PatternRemedy,
        onDone);
}
