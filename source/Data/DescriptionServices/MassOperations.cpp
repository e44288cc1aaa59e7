/*
 * Runs the chosen mass operations on a content by passing each stored setting to
 * MassOperationService. any and applyTo test the same nine settings, so a new one has to be added
 * to both.
 */
#include "MassOperations.h"

#include "MassOperationService.h"

bool MassOperations::any() const
{
    // Checks whether a setting is present, not what it holds: metaMutations set to false still
    // counts as chosen.
    return objectColors || genomeColors || energyRange || ageRange || countdownRange || newLineageIds || glowRange || mutationRates || metaMutations;
}

std::vector<std::string> MassOperations::applyTo(ContentDesc& content) const
{
    auto const& service = MassOperationService::get();
    std::vector<std::string> labels;
    if (objectColors) {
        service.randomizeObjectColors(content, *objectColors);
        // The label records that the operation was called; with an empty colour list it is added
        // although the colours stay.
        labels.emplace_back("object colors");
    }
    if (genomeColors) {
        service.randomizeGenomeColors(content, *genomeColors);
        labels.emplace_back("genome colors");
    }
    if (energyRange) {
        service.randomizeEnergies(content, energyRange->min, energyRange->max);
        labels.emplace_back("energies");
    }
    if (ageRange) {
        service.randomizeAges(content, ageRange->min, ageRange->max);
        labels.emplace_back("ages");
    }
    if (countdownRange) {
        service.randomizeCountdowns(content, countdownRange->min, countdownRange->max);
        labels.emplace_back("detonator countdowns");
    }
    if (newLineageIds) {
        service.assignNewLineageIds(content);
        labels.emplace_back("lineage ids");
    }
    if (glowRange) {
        service.randomizeGlow(content, glowRange->min, glowRange->max);
        labels.emplace_back("fluid glow");
    }
    if (mutationRates) {
        service.setMutationRates(content, *mutationRates);
        labels.emplace_back("mutation rates");
    }
    // The optional decides whether to act, its content what to write, so false clears the flag in
    // all genomes.
    if (metaMutations) {
        service.setApplyMetaMutations(content, *metaMutations);
        labels.emplace_back("meta-mutation flags");
    }
    return labels;
}
