/*
 * Tells the base apart from layers and sources, which have numbered slots.
 */
#pragma once

enum class LocationType
{
    Base = 0,
    Layer = 1,
    Source = 2
};
