#pragma once

#include "MutationRatesDialog.h"

// The one-line form of a genome's mutation rates in other editors: a button that counts the active mutation
// kinds, lists them in its tooltip and opens the mutation rates dialog. The caller's record changes only when
// the dialog's rates are adopted. Main thread only.
class MutationRatesWidget
{
public:
    // Call every frame; the dialog stays usable while the widget is disabled.
    void process(MutationRatesDesc& mutationRates, float textWidth, bool disabled);

private:
    MutationRatesDialog _dialog;
};
