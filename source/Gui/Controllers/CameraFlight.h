#pragma once

#include <filesystem>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "Base/JsonParser.h"

#include "Waypoint.h"

// A camera flight as exchanged with a ".flight.json" file: the waypoints and the recorder settings that
// belong to them. A fresh record holds the defaults that a file may leave out.
struct CameraFlight
{
    std::vector<Waypoint> waypoints;
    float smoothing = 1;
    int fps = 30;
    int bitRate = 30;
    int timestepsPerSecond = 60;
    bool showTimeLapseAndZoom = true;
    bool runSimulationDuringFlight = true;
    bool loopFlight = false;

    bool operator==(CameraFlight const&) const = default;
};

class CameraFlightFile
{
public:
    // Values are written as text (floats with 8 decimals); a missing or unreadable value decodes to the
    // default. Decoding throws when "waypoints" is missing.
    static void encodeFlight(boost::property_tree::ptree& tree, CameraFlight& flight, ParserTask task);
    static void encodeDecodeWaypoint(boost::property_tree::ptree& tree, Waypoint& waypoint, ParserTask task);

    // Both throw a std::exception naming the file and the reason: for a save, when the file cannot be
    // written (the previous file stays); for a load, when the file cannot be read, is no JSON (or nests too
    // deeply) or lacks "waypoints".
    static void save(std::filesystem::path const& path, CameraFlight flight);
    static CameraFlight load(std::filesystem::path const& path);
};
