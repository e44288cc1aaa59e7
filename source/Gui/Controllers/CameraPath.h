#pragma once

#include <array>
#include <vector>

#include "Base/Vector2D.h"

#include "Waypoint.h"

// Values of a path, in this order: centre x, centre y, ln zoom, ln time-lapse. Zoom and time-lapse are
// interpolated as logarithms so that they change by equal factors in equal times.
using PathValues = std::array<double, 4>;

struct PathKeyPoint
{
    double time = 0;
    PathValues values = {};
};

// Change of slope of the piecewise-linear path at a key point.
struct PathKink
{
    double time = 0;
    PathValues slopeChanges = {};
};

struct CameraPathSample
{
    RealVector2D center;
    float zoom = 1;
    float timeLapse = 1;
};

// The smooth camera path through waypoints: the piecewise-linear path convolved with a Gaussian of
// standard deviation `smoothing` seconds. The blur is computed in closed form from the kinks: blurring a
// ramp changes it only near its bend, by the difference between a blurred and a sharp ramp.
class CameraPath
{
public:
    // Needs at least two waypoints.
    CameraPath(std::vector<Waypoint> const& waypoints, float smoothing, bool loop);

    float getDuration() const;
    bool isLoop() const;

    PathValues evaluate(double t) const;
    CameraPathSample sample(double t) const;

    std::vector<PathKeyPoint> const& getKeyPoints() const { return _keyPoints; }
    std::vector<PathKink> const& getKinks() const { return _kinks; }

private:
    void smoothCameraPath();
    double interpolate(int valueIndex, double t) const;
    double evaluateBase(int valueIndex, double t) const;

    std::vector<PathKeyPoint> _keyPoints;
    double _smoothing = 0;
    bool _loop = false;
    std::vector<PathKink> _kinks;
};
