/*
 * Bundles the embedded shader texts into one named ShaderSource per world-geometry program. The
 * constants serve code that needs one particular program, while getAll pairs the same constants
 * with their names for code that walks through all of them. Being inline, the constants exist once
 * in the program however many files include this header.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Rendering/Shaders/AttackEventFS.h"
#include "Rendering/Shaders/AttackEventGS.h"
#include "Rendering/Shaders/AttackEventVS.h"
#include "Rendering/Shaders/CellTypeOverlayFS.h"
#include "Rendering/Shaders/CellTypeOverlayGS.h"
#include "Rendering/Shaders/CellTypeOverlayVS.h"
#include "Rendering/Shaders/DetonationEventFS.h"
#include "Rendering/Shaders/DetonationEventGS.h"
#include "Rendering/Shaders/DetonationEventVS.h"
#include "Rendering/Shaders/FlatColorFS.h"
#include "Rendering/Shaders/FluidParticleFS.h"
#include "Rendering/Shaders/FluidParticleVS.h"
#include "Rendering/Shaders/LineFS.h"
#include "Rendering/Shaders/LineGS.h"
#include "Rendering/Shaders/LineVS.h"
#include "Rendering/Shaders/LocationFS.h"
#include "Rendering/Shaders/LocationGS.h"
#include "Rendering/Shaders/LocationVS.h"
#include "Rendering/Shaders/NonFluidObjectFS.h"
#include "Rendering/Shaders/NonFluidObjectVS.h"
#include "Rendering/Shaders/SelectedConnectionGS.h"
#include "Rendering/Shaders/SelectedConnectionVS.h"
#include "Rendering/Shaders/SelectedObjectFS.h"
#include "Rendering/Shaders/SelectedObjectGS.h"
#include "Rendering/Shaders/SelectedObjectVS.h"
#include "Rendering/Shaders/TriangleGS.h"
#include "Rendering/Shaders/TriangleVS.h"
#include "Shader.h"

// The programs that draw the world from the geometry buffers: a world position p lies at the pixel
// (p - rectUpperLeft) * zoom, and hidden vertices are moved to the device position (-2, -2, -2).
namespace GeometryShaders
{
    // The order is vertex, fragment, geometry, not the order in which the pipeline runs the
    // stages; swapped entries would put a text into the wrong stage.
    inline ShaderSource const Line = {LineVS, LineFS, LineGS};
    // Shares FlatColorFS with SelectedConnection, so a change to that fragment text, or to the
    // inputs it expects, affects both programs and both geometry stages.
    inline ShaderSource const Triangle = {TriangleVS, FlatColorFS, TriangleGS};
    // The empty last entry stands for a program without a geometry stage; FluidParticle does the
    // same.
    inline ShaderSource const NonFluidObject = {NonFluidObjectVS, NonFluidObjectFS, {}};
    inline ShaderSource const FluidParticle = {FluidParticleVS, FluidParticleFS, {}};
    inline ShaderSource const Location = {LocationVS, LocationFS, LocationGS};
    inline ShaderSource const SelectedObject = {SelectedObjectVS, SelectedObjectFS, SelectedObjectGS};
    inline ShaderSource const SelectedConnection = {SelectedConnectionVS, FlatColorFS, SelectedConnectionGS};
    inline ShaderSource const CellTypeOverlay = {CellTypeOverlayVS, CellTypeOverlayFS, CellTypeOverlayGS};
    inline ShaderSource const AttackEvent = {AttackEventVS, AttackEventFS, AttackEventGS};
    inline ShaderSource const DetonationEvent = {DetonationEventVS, DetonationEventFS, DetonationEventGS};

    // Builds a new vector with copies of the sources on each call. The list is kept by hand: a
    // program added above has to be entered here too, or callers that iterate over the list will
    // not see it.
    inline std::vector<std::pair<std::string, ShaderSource>> getAll()
    {
        return {
            {"Line", Line},
            {"Triangle", Triangle},
            {"NonFluidObject", NonFluidObject},
            {"FluidParticle", FluidParticle},
            {"Location", Location},
            {"SelectedObject", SelectedObject},
            {"SelectedConnection", SelectedConnection},
            {"CellTypeOverlay", CellTypeOverlay},
            {"AttackEvent", AttackEvent},
            {"DetonationEvent", DetonationEvent},
        };
    }
}
