/*
 * Setters that check the length before they assign. Each returns a copy of the updated record, so
 * a call chained onto the result changes that copy and not the original.
 */
#include "NeuralActivityDesc.h"

#include "Base/KivoException.h"

NeuralActivityDesc NeuralActivityDesc::setSignals(std::vector<float> const& value)
{
    CHECK(value.size() == STANDARD_NEURONS_PER_CELL);
    _signals = value;
    return *this;
}

NeuralActivityDesc NeuralActivityDesc::setMemory(std::vector<float> const& value)
{
    CHECK(value.size() == MEMORY_NEURONS_PER_CELL);
    _memory = value;
    return *this;
}
