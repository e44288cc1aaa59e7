/*
 * Pairs vertex and fragment shader sources into named programs. Most of them share QuadVS and
 * differ only in the fragment shader, which does the actual work on the picture. The programs can
 * be used one by one through their constants or together, with their names, through getAll.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Rendering/Shaders/BackgroundFS.h"
#include "Rendering/Shaders/BackgroundVS.h"
#include "Rendering/Shaders/BoxDownsampleFS.h"
#include "Rendering/Shaders/DownsampleFS.h"
#include "Rendering/Shaders/GridLinesFS.h"
#include "Rendering/Shaders/HorizontalBlurFS.h"
#include "Rendering/Shaders/MaxCombineFS.h"
#include "Rendering/Shaders/MetaballsFS.h"
#include "Rendering/Shaders/ModuloCopyFS.h"
#include "Rendering/Shaders/ModuloCopyVS.h"
#include "Rendering/Shaders/PictureGlowFS.h"
#include "Rendering/Shaders/QuadVS.h"
#include "Rendering/Shaders/RayTracingMergeFS.h"
#include "Rendering/Shaders/RoundedBodiesFS.h"
#include "Rendering/Shaders/UpsampleFS.h"
#include "Rendering/Shaders/VerticalBlurFS.h"
#include "Rendering/Shaders/WeightedSumFS.h"
#include "Rendering/Shaders/ZoomFadeFS.h"
#include "Shader.h"

// The full-screen post-processing programs; each samples its inputs as inputTexture1 to inputTexture4.
namespace FullscreenShaders
{
    // Being inline, each constant is a single object across all source files that include this
    // header. The last member stays empty for all programs here.
    inline ShaderSource const WeightedSum = {QuadVS, WeightedSumFS, {}};
    inline ShaderSource const MaxCombine = {QuadVS, MaxCombineFS, {}};
    // Background and ModuloCopy are the two programs that bring a vertex shader of their own
    // instead of QuadVS.
    inline ShaderSource const Background = {BackgroundVS, BackgroundFS, {}};
    inline ShaderSource const GridLines = {QuadVS, GridLinesFS, {}};
    inline ShaderSource const HorizontalBlur = {QuadVS, HorizontalBlurFS, {}};
    inline ShaderSource const VerticalBlur = {QuadVS, VerticalBlurFS, {}};
    inline ShaderSource const Downsample = {QuadVS, DownsampleFS, {}};
    inline ShaderSource const Upsample = {QuadVS, UpsampleFS, {}};
    inline ShaderSource const BoxDownsample = {QuadVS, BoxDownsampleFS, {}};
    inline ShaderSource const Metaballs = {QuadVS, MetaballsFS, {}};
    inline ShaderSource const ZoomFade = {QuadVS, ZoomFadeFS, {}};
    inline ShaderSource const RoundedBodies = {QuadVS, RoundedBodiesFS, {}};
    inline ShaderSource const ModuloCopy = {ModuloCopyVS, ModuloCopyFS, {}};
    inline ShaderSource const RayTracingMerge = {QuadVS, RayTracingMergeFS, {}};
    inline ShaderSource const PictureGlow = {QuadVS, PictureGlowFS, {}};

    // The list is kept by hand: a program added above is missing here until it is entered as well,
    // and nothing reports the gap. Each name is spelled like its constant. The result holds
    // copies, built anew on each call, so changing it does not affect the constants.
    inline std::vector<std::pair<std::string, ShaderSource>> getAll()
    {
        return {
            {"WeightedSum", WeightedSum},
            {"MaxCombine", MaxCombine},
            {"Background", Background},
            {"GridLines", GridLines},
            {"HorizontalBlur", HorizontalBlur},
            {"VerticalBlur", VerticalBlur},
            {"Downsample", Downsample},
            {"Upsample", Upsample},
            {"BoxDownsample", BoxDownsample},
            {"Metaballs", Metaballs},
            {"ZoomFade", ZoomFade},
            {"RoundedBodies", RoundedBodies},
            {"ModuloCopy", ModuloCopy},
            {"RayTracingMerge", RayTracingMerge},
            {"PictureGlow", PictureGlow},
        };
    }
}
