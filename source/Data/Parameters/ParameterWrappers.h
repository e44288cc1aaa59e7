#pragma once

#include "Data/Parameters/ParametersLimits.h"

// The wrapper of a parameter member decides at which kinds of location the value exists. Elements of the
// per-layer and per-source arrays belong to the layer or source with that index; element 0 of a
// default-constructed record holds the defaults of a new location.

template <typename T>
struct EnableableValue
{
    T value{};
    bool enabled = false;

    bool operator==(EnableableValue const&) const = default;
};

template <typename T>
struct PinnableValue
{
    T value{};
    bool pinned = false;

    bool operator==(PinnableValue const&) const = default;
};

template <typename T>
struct BaseParameter
{
    T baseValue{};

    bool operator==(BaseParameter const&) const = default;
};

// A base value that each layer may override where its override is enabled.
template <typename T>
struct BaseLayerParameter
{
    T baseValue{};
    EnableableValue<T> layerValues[MAX_LAYERS]{};

    bool operator==(BaseLayerParameter const&) const = default;
};

template <typename T>
struct LayerParameter
{
    T layerValues[MAX_LAYERS]{};

    bool operator==(LayerParameter const&) const = default;
};

template <typename T>
struct EnableableLayerParameter
{
    EnableableValue<T> layerValues[MAX_LAYERS]{};

    bool operator==(EnableableLayerParameter const&) const = default;
};

template <typename T>
struct SourceParameter
{
    T sourceValues[MAX_RADIATION_SOURCES]{};

    bool operator==(SourceParameter const&) const = default;
};

template <typename T>
struct EnableableSourceParameter
{
    EnableableValue<T> sourceValues[MAX_RADIATION_SOURCES]{};

    bool operator==(EnableableSourceParameter const&) const = default;
};

// Pinned values keep their value while the others are rebalanced.
template <typename T>
struct PinnableSourceParameter
{
    PinnableValue<T> sourceValues[MAX_RADIATION_SOURCES]{};

    bool operator==(PinnableSourceParameter const&) const = default;
};

// The base's pinned flag of a value that the base does not store (its radiation strength).
struct PinBaseParameter
{
    bool pinned = false;

    bool operator==(PinBaseParameter const&) const = default;
};

// Switch of an expert group: its entries are shown only while it is on.
struct ExpertToggle
{
    bool value = false;

    bool operator==(ExpertToggle const&) const = default;
};
