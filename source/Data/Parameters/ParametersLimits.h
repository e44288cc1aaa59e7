#pragma once

// Capacities of the per-layer, per-source and per-colour arrays. The record is copied as a whole into GPU
// constant memory, so these are fixed sizes rather than counts of elements in use.
constexpr int MAX_LAYERS = 20;
constexpr int MAX_RADIATION_SOURCES = 40;
constexpr int MAX_COLORS = 10;
