#pragma once

#include <array>
#include <string>

#include "Data/Description/MutationRatesDesc.h"
#include "Gui/Dialogs/KivoDialog.h"
#include "Gui/Dialogs/MutationRatesWidget.h"

// Randomizes colours, energies, ages, countdowns, lineage ids and glow of many objects at once, per
// cluster, and writes one set of mutation rates into every genome, in the whole world or in the selection
// extended to whole clusters. All choices persist.
class MassEditDialog : public KivoDialog
{
public:
    static MassEditDialog& get();

    MassEditDialog();

private:
    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;

    void processColorsBlock(char const* title, char const* scope, bool& enabled, std::array<bool, 10>& checkedColors);
    template <typename T>
    void processRangeBlock(char const* title, char const* checkboxId, bool& enabled, char const* minName, T& minValue, char const* maxName, T& maxValue);

    bool isAnyOperationChosen() const;
    void onExecute();
    void colorCheckbox(std::string const& id, uint32_t color, bool& value);
    void correctValues();

    template <typename Settings>
    void describeSettings(Settings& settings);

    std::array<uint32_t, 10> _colors{};  // 0xRRGGBB of the customization colours, read every frame

    bool _randomizeCellColors = false;
    std::array<bool, 10> _checkedCellColors{};
    bool _randomizeGenomeColors = false;
    std::array<bool, 10> _checkedGenomeColors{};
    bool _randomizeEnergies = false;
    float _minEnergy = 200;
    float _maxEnergy = 200;
    bool _randomizeAges = false;
    int _minAge = 0;
    int _maxAge = 0;
    bool _randomizeCountdowns = false;
    int _minCountdown = 5;
    int _maxCountdown = 5;
    bool _randomizeLineageIds = false;
    bool _randomizeGlow = false;
    float _minGlow = 0;
    float _maxGlow = 0;
    bool _randomizeMutationRates = false;
    MutationRatesDesc _mutationRates;
    MutationRatesWidget _mutationRatesWidget;
    bool _restrictToSelection = true;
};
