/*
 * Builds the key points from the waypoints in the constructor and then the kinks from the key
 * points; the queries afterwards only read both. evaluate() takes the sharp value from
 * evaluateBase() and adds the share of each kink near the asked time, and sample() turns the
 * logarithms back into zoom and time-lapse. Beyond its ends the path goes on by repetition for a
 * loop and by mirroring otherwise, and the kinks have to be repeated with the same period.
 */
#include "CameraPath.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Keeps the key point times strictly increasing, since slopeBetween() and interpolate() divide
    // by their difference.
    constexpr float MinSegmentDuration = 0.1f;
    constexpr float MinLogArgument = 0.000001f;
    constexpr double InverseSqrtTwoPi = 0.3989422804014327;
    constexpr double InverseSqrtTwo = 0.7071067811865476;

    PathValues toValues(Waypoint const& waypoint)
    {
        return {waypoint.centerX, waypoint.centerY, std::log(std::max(waypoint.zoom, MinLogArgument)), std::log(std::max(waypoint.timeLapse, MinLogArgument))};
    }

    PathValues slopeBetween(PathKeyPoint const& from, PathKeyPoint const& to)
    {
        PathValues result;
        for (int i = 0; i < 4; ++i) {
            result[i] = (to.values[i] - from.values[i]) / (to.time - from.time);
        }
        return result;
    }

    PathKink kinkAt(double time, PathValues const& slopeIn, PathValues const& slopeOut)
    {
        PathKink result{.time = time};
        for (int i = 0; i < 4; ++i) {
            result.slopeChanges[i] = slopeOut[i] - slopeIn[i];
        }
        return result;
    }

    // Gaussian-blurred ramp minus the ramp itself, at distance h from the bend.
    double blurredRampExcess(double h, double sigma)
    {
        // Largest at the bend and fading with distance: for sigma 1 it is about 0.399 at h = 0 and
        // 0.083 at h = 1. Callers pass h as an absolute distance.
        return sigma * InverseSqrtTwoPi * std::exp(-0.5 * (h / sigma) * (h / sigma)) - 0.5 * h * std::erfc(h / sigma * InverseSqrtTwo);
    }
}

CameraPath::CameraPath(std::vector<Waypoint> const& waypoints, float smoothing, bool loop)
    : _smoothing(smoothing > 0 ? smoothing : 0)
    , _loop(loop)
{
    auto stops = waypoints;
    if (loop && !stops.empty()) {
        stops.push_back(stops.front());
    }
    double time = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (i > 0) {
            // A duration belongs to the leg that ends at its waypoint, so the first one counts
            // only in a loop, for the way back: durations 5, 3, 2 give the key times 0, 3, 5 and,
            // looped, also 10.
            time += std::max(stops[i].duration, MinSegmentDuration);
        }
        _keyPoints.push_back({time, toValues(stops[i])});
    }
    smoothCameraPath();
}

float CameraPath::getDuration() const
{
    return static_cast<float>(_keyPoints.back().time);
}

bool CameraPath::isLoop() const
{
    return _loop;
}

void CameraPath::smoothCameraPath()
{
    auto n = _keyPoints.size();
    for (size_t b = 1; b + 1 < n; ++b) {
        _kinks.push_back(kinkAt(_keyPoints[b].time, slopeBetween(_keyPoints[b - 1], _keyPoints[b]), slopeBetween(_keyPoints[b], _keyPoints[b + 1])));
    }
    if (_loop && n >= 2) {
        // At the seam of a loop the last leg runs into the first one. One kink at the start is
        // enough, because evaluate() repeats it after each round.
        _kinks.push_back(kinkAt(_keyPoints[0].time, slopeBetween(_keyPoints[n - 2], _keyPoints[n - 1]), slopeBetween(_keyPoints[0], _keyPoints[1])));
    }
}

double CameraPath::interpolate(int valueIndex, double t) const
{
    // Finds the first key point later than t, so a time exactly on a key point belongs to the leg
    // that starts there. Times outside the path get the nearest end value.
    auto next = std::upper_bound(_keyPoints.begin(), _keyPoints.end(), t, [](double time, PathKeyPoint const& point) { return time < point.time; });
    if (next == _keyPoints.begin()) {
        return _keyPoints.front().values[valueIndex];
    }
    if (next == _keyPoints.end()) {
        return _keyPoints.back().values[valueIndex];
    }
    auto const& previous = *(next - 1);
    auto fraction = (t - previous.time) / (next->time - previous.time);
    return previous.values[valueIndex] + fraction * (next->values[valueIndex] - previous.values[valueIndex]);
}

double CameraPath::evaluateBase(int valueIndex, double t) const
{
    auto t0 = _keyPoints.front().time;
    auto tN = _keyPoints.back().time;
    auto vStart = _keyPoints.front().values[valueIndex];
    auto vEnd = _keyPoints.back().values[valueIndex];
    auto T = tN - t0;
    if (T <= 0) {
        return vStart;
    }
    if (_loop) {
        auto m = std::floor((t - t0) / T);
        return interpolate(valueIndex, t - m * T) + m * (vEnd - vStart);
    }
    // Continued by point reflection at both ends: keeps the end slopes, so smoothing leaves the ends in place.
    auto m = std::floor((t - t0) / (2 * T));
    // With T = 10 and values running straight from 0 to 5, t = 12 gives m = 0, u = 12 and 2 * 5 -
    // 4 = 6, which carries the slope on.
    auto u = t - t0 - 2 * T * m;
    auto d = u <= T ? interpolate(valueIndex, t0 + u) : 2 * vEnd - interpolate(valueIndex, t0 + 2 * T - u);
    return d + 2 * m * (vEnd - vStart);
}

PathValues CameraPath::evaluate(double t) const
{
    PathValues result;
    for (int i = 0; i < 4; ++i) {
        result[i] = evaluateBase(i, t);
    }
    if (_smoothing <= 0 || _kinks.empty()) {
        return result;
    }
    auto T = _keyPoints.back().time - _keyPoints.front().time;
    auto period = _loop ? T : 2 * T;
    auto window = 8 * _smoothing;
    auto addContribution = [&](double a, PathValues const& slopeChanges, double sign) {
        // Picks the repetitions of the kink within the window: for a = 3, period 10, window 4 and
        // t = 12 both bounds are 1, so only the one at 13 counts, with h = 1.
        auto first = static_cast<int64_t>(std::ceil((t - window - a) / period));
        auto last = static_cast<int64_t>(std::floor((t + window - a) / period));
        for (auto k = first; k <= last; ++k) {
            auto h = std::abs(t - a - period * static_cast<double>(k));
            auto weight = sign * blurredRampExcess(h, _smoothing);
            for (int i = 0; i < 4; ++i) {
                result[i] += slopeChanges[i] * weight;
            }
        }
    };
    auto t0 = _keyPoints.front().time;
    for (auto const& kink : _kinks) {
        addContribution(kink.time, kink.slopeChanges, 1.0);
        if (!_loop) {
            // Point reflection at the start keeps slopes but swaps their order, so the mirrored
            // kink bends the other way.
            addContribution(2 * t0 - kink.time, kink.slopeChanges, -1.0);
        }
    }
    return result;
}

CameraPathSample CameraPath::sample(double t) const
{
    auto values = evaluate(t);
    return {
        .center = {static_cast<float>(values[0]), static_cast<float>(values[1])},
        .zoom = static_cast<float>(std::exp(values[2])),
        .timeLapse = static_cast<float>(std::exp(values[3]))};
}
