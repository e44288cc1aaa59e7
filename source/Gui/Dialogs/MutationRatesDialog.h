#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Data/Description/MutationRatesDesc.h"
#include "Gui/Widgets/ModalPopup.h"

// The modal editor of a genome's mutation rates. It edits a working copy and hands it to its owner only on
// "Adopt"; "Cancel" and the title bar's close button leave the owner's rates alone. Owned and processed by
// its widget every frame (not a main-loop entity). All dialogs share one stored window state. Main thread only.
class MutationRatesDialog
{
public:
    using AdoptCallback = std::function<void(MutationRatesDesc const&)>;

    MutationRatesDialog();

    // The 49 rates as float keys below the prefix (used unchanged, so it ends with a dot). Loading takes each
    // field's current value as the default of its key.
    static void loadFromSettings(MutationRatesDesc& rates, std::string const& keyPrefix);
    static void saveToSettings(MutationRatesDesc const& rates, std::string const& keyPrefix);

    // The popup opens in the next process call, on a copy of the rates.
    void open(MutationRatesDesc const& rates, AdoptCallback const& adoptCallback);
    void process();
    bool isOpen() const { return _popup.isOpen(); }

private:
    void processContent();
    void processButtons();

    static void processConnectionMutation(std::string const& title, std::string const& id, ConnectionMutationDesc& rates);
    static void processNeuronMutation(std::string const& title, std::string const& id, NeuronMutationDesc& rates);
    static void processCellTypePropertiesMutation(std::string const& title, std::string const& id, CellTypePropertiesMutationDesc& rates);
    static void processGeometryMutation(std::string const& title, std::string const& id, GeometryMutationDesc& rates);
    static void processConstructorMutation(std::string const& title, std::string const& id, ConstructorMutationDesc& rates);

    ModalPopup _popup;
    MutationRatesDesc _mutationRates;
    AdoptCallback _adoptCallback;

    static std::optional<MutationRatesDesc> _copiedMutationRates;  // shared by all dialogs, never stored
};
