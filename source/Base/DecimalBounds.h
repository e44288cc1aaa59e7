#pragma once

// How a number given in decimal (a JSON number of an agent or a file) is checked against the bounds of a float
// that will hold it. The check runs on the number before it is rounded to a float: rounding would carry a
// number just beyond a bound onto the bound itself (16777217 onto 16777216, 1.00000001 onto 1, -1e-46 onto
// -0), and the number would pass as one the caller never sent.

// A bound as schemas and messages publish it: one that is exactly a float stands for the float's shortest
// decimal (0.1 for 0.1f), others for themselves. Every number from there on towards the inside rounds to a
// float within the float bound.
double toPublishedBound(double bound);

// Whether the number lies within the published bounds; a value that is not a number lies within none.
bool isWithinPublishedBounds(double number, double minimum, double maximum);

// The number on the nearer published bound where it lies outside them (an infinity on the bound on its side),
// itself otherwise: for the tools that correct a value instead of refusing it.
double clampToPublishedBounds(double number, double minimum, double maximum);
