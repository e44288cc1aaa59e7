/*
 * Saves a camera flight as JSON and loads it again. One pair of functions serves both directions:
 * the task argument decides whether each field is written to the tree or read from it, so keys and
 * defaults are stated once and cannot drift apart. Saving builds the whole text before it touches
 * the file; loading limits the size and requires the waypoints key before decoding.
 */
#include "CameraFlight.h"

#include <sstream>
#include <stdexcept>

#include <boost/property_tree/json_parser.hpp>

#include "Base/AtomicFileWriter.h"
#include "Base/JsonTreeReader.h"
#include "Base/RegularFile.h"

namespace
{
    auto const WaypointsKey = "waypoints";
    // A flight of a thousand waypoints has about 100 KB.
    JsonTextBudget const FlightBudget{.subject = "a camera flight file", .maxBytes = 4 * 1024 * 1024, .maxValues = 200'000};
}

// The key strings are the file format: renaming one makes existing files lose that value and fall
// back to its default. The defaults come from a freshly constructed CameraFlight, so changing its
// initial values also changes how files that lack a key are read.
void CameraFlightFile::encodeFlight(boost::property_tree::ptree& tree, CameraFlight& flight, ParserTask task)
{
    CameraFlight defaults;
    JsonParser::encodeDecode(tree, flight.smoothing, defaults.smoothing, "smoothing", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, flight.fps, defaults.fps, "frames per second", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, flight.bitRate, defaults.bitRate, "bit rate", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, flight.timestepsPerSecond, defaults.timestepsPerSecond, "time steps per second at 1x", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, flight.showTimeLapseAndZoom, defaults.showTimeLapseAndZoom, "show time-lapse and zoom", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(
        tree, flight.runSimulationDuringFlight, defaults.runSimulationDuringFlight, "run simulation during flight", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, flight.loopFlight, defaults.loopFlight, "loop flight", task, UnreadableValue::TakeDefault);

    if (task == ParserTask::Encode) {
        // Children under empty keys become a JSON array; without children the writer writes "".
        boost::property_tree::ptree waypointsTree;
        // Each waypoint is copied because encodeDecodeWaypoint takes a non-const reference for
        // both directions.
        for (auto waypoint : flight.waypoints) {
            boost::property_tree::ptree waypointTree;
            encodeDecodeWaypoint(waypointTree, waypoint, task);
            waypointsTree.push_back({"", waypointTree});
        }
        tree.add_child(WaypointsKey, waypointsTree);
    } else {
        // Decoding replaces the waypoints instead of adding to those the flight already has.
        flight.waypoints.clear();
        // get_child throws if the key is missing, which is why load checks for it first. An empty
        // list, written as "", has no children and gives a flight without waypoints.
        for (auto& [key, waypointTree] : tree.get_child(WaypointsKey)) {
            Waypoint waypoint;
            encodeDecodeWaypoint(waypointTree, waypoint, task);
            flight.waypoints.push_back(waypoint);
        }
    }
}

void CameraFlightFile::encodeDecodeWaypoint(boost::property_tree::ptree& tree, Waypoint& waypoint, ParserTask task)
{
    Waypoint defaults;
    JsonParser::encodeDecode(tree, waypoint.centerX, defaults.centerX, "center x", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, waypoint.centerY, defaults.centerY, "center y", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, waypoint.zoom, defaults.zoom, "zoom", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, waypoint.duration, defaults.duration, "duration", task, UnreadableValue::TakeDefault);
    JsonParser::encodeDecode(tree, waypoint.timeLapse, defaults.timeLapse, "time-lapse", task, UnreadableValue::TakeDefault);
}

// The flight is taken by value because encodeFlight needs a modifiable object even when it only
// writes.
void CameraFlightFile::save(std::filesystem::path const& path, CameraFlight flight)
{
    boost::property_tree::ptree tree;
    encodeFlight(tree, flight, ParserTask::Encode);
    std::ostringstream text(std::ios::binary);
    boost::property_tree::write_json(text, tree, true);
    writeFileAtomically(path, text.str());
}

CameraFlight CameraFlightFile::load(std::filesystem::path const& path)
{
    // The byte limit already applies to reading the file, so an oversized one is refused before
    // any parsing; the budget is then passed to the JSON reader as well.
    auto tree = JsonTreeReader::read(RegularFile::read(path, FlightBudget.maxBytes, FlightBudget.subject), FlightBudget);
    // Since the other values fall back to defaults, this key is what tells a flight from some
    // other JSON file.
    if (!tree.get_child_optional(WaypointsKey)) {
        throw std::runtime_error("The file '" + path.string() + "' holds no waypoints, so it is no camera flight.");
    }
    CameraFlight result;
    encodeFlight(tree, result, ParserTask::Decode);
    return result;
}
