/*
 * Recovers the decimal a float bound was written as, and compares or clamps doubles against that.
 */
#include "DecimalBounds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

double toPublishedBound(double bound)
{
    auto const asFloat = static_cast<float>(bound);
    // A bound that changes in the round trip through float was not a float's value and is kept.
    if (!std::isfinite(asFloat) || static_cast<double>(asFloat) != bound) {
        return bound;
    }
    char text[32];
    auto const end = std::to_chars(text, text + sizeof(text), asFloat).ptr;
    double result = bound;
    std::from_chars(text, end, result);
    return result;
}

bool isWithinPublishedBounds(double number, double minimum, double maximum)
{
    return number >= toPublishedBound(minimum) && number <= toPublishedBound(maximum);
}

double clampToPublishedBounds(double number, double minimum, double maximum)
{
    auto const lower = toPublishedBound(minimum);
    auto const upper = toPublishedBound(maximum);
    // Without this, min and max would hand NaN back unchanged.
    if (std::isnan(number)) {
        return lower;
    }
    return std::max(std::min(number, upper), lower);
}
