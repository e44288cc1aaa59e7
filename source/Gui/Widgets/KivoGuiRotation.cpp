/*
 * Turns whatever was added to a draw list between RotateStart and RotateEnd around the centre of
 * its bounding box; both calls need the same list, and pairs cannot nest because they share one
 * start index.
 */
#include "KivoGui.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include <imgui_internal.h>

namespace
{
    // The vertex index where the rotated shapes begin; shared with the spinner.
    int& rotationStartVertex()
    {
        static int instance = 0;
        return instance;
    }
}

void KivoGui::RotateStart(ImDrawList* drawList)
{
    rotationStartVertex() = drawList->VtxBuffer.Size;
}

void KivoGui::RotateEnd(float angle, ImDrawList* drawList)
{
    auto& vertices = drawList->VtxBuffer;
    ImVec2 min = {FLT_MAX, FLT_MAX};
    ImVec2 max = {-FLT_MAX, -FLT_MAX};
    for (int i = rotationStartVertex(); i < vertices.Size; ++i) {
        min = ImMin(min, vertices[i].pos);
        max = ImMax(max, vertices[i].pos);
    }
    ImVec2 center = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    // Angle 0 gives s = 1 and k = 0, which leaves the vertices in place; angle 90 gives s = 0 and
    // k = 1, a quarter turn clockwise on screen, where y points down.
    auto radians = (90.0f - angle) * std::numbers::pi_v<float> / 180.0f;
    auto s = std::sin(radians);
    auto k = std::cos(radians);
    ImVec2 offset = {(center.x * s - center.y * k) - center.x, (center.x * k + center.y * s) - center.y};
    for (int i = rotationStartVertex(); i < vertices.Size; ++i) {
        auto q = vertices[i].pos;
        vertices[i].pos = {q.x * s - q.y * k - offset.x, q.x * k + q.y * s - offset.y};
    }
}
