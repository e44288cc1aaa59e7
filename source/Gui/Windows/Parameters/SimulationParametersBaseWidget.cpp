/*
 * Runs the shared edit cycle on order number 0, without an id scope.
 */
#include "SimulationParametersBaseWidget.h"

#include "LocationParametersEdit.h"

void _SimulationParametersBaseWidget::process(ParametersFilter const& filter)
{
    editLocationParameters(0, std::nullopt, filter);
}
