/*
 * Compares two selection summaries count by count, where one difference is enough for false;
 * bounds are ignored too.
 */
#include "SelectionReplacement.h"

bool SelectionReplacement::haveSameCounts(SelectionShallowData const& a, SelectionShallowData const& b)
{
    return a.numObjects == b.numObjects && a.numCreatures == b.numCreatures && a.numClusterObjects == b.numClusterObjects && a.numParticles == b.numParticles
        && a.numSpawningPoints == b.numSpawningPoints;
}
