#include "SelectionReplacement.h"

void SelectionReplacement::replaceSelectedObjects(ContentDesc const& content)
{
    auto facade = SimulationFacade::get();
    facade->removeSelectedObjects(true);
    facade->addAndSelectSimulationData(content);
}

bool SelectionReplacement::haveSameCounts(SelectionShallowData const& a, SelectionShallowData const& b)
{
    return a.numObjects == b.numObjects && a.numCreatures == b.numCreatures && a.numClusterObjects == b.numClusterObjects && a.numParticles == b.numParticles
        && a.numSpawningPoints == b.numSpawningPoints;
}
