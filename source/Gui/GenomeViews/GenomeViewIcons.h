#pragma once

// Code points of the built-in Font Awesome icon font that the genome views draw (UTF-8).
namespace GenomeViewIcons
{
    inline constexpr char const* Close = "\xef\x80\x8d";               // U+F00D
    inline constexpr char const* ArrowRight = "\xef\x81\xa1";          // U+F061
    inline constexpr char const* Play = "\xef\x81\x8b";                // U+F04B
    inline constexpr char const* Pause = "\xef\x81\x8c";               // U+F04C
    inline constexpr char const* StepBack = "\xef\x81\x93";            // U+F053 chevron left
    inline constexpr char const* StepForward = "\xef\x81\x94";         // U+F054 chevron right
    inline constexpr char const* Restart = "\xef\x80\x9e";             // U+F01E circular arrow
    inline constexpr char const* Settings = "\xef\x80\x93";            // U+F013 gear
    inline constexpr char const* ZoomIn = "\xef\x80\x8e";              // U+F00E magnifier plus
    inline constexpr char const* ZoomOut = "\xef\x80\x90";             // U+F010 magnifier minus
    inline constexpr char const* SquareWave = "\xef\xa0\xbe";          // U+F83E
    inline constexpr char const* DetailedSimulation = "\xef\x98\x90";  // U+F610 microscope
}
