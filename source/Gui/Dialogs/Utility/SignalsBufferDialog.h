#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "Data/Description/CellTypeModeDescs.h"
#include "Data/Description/CellTypeModeGenomeDescs.h"
#include "Gui/Dialogs/KivoDialog.h"

// Edits the stored signals of a memory cell or of a memory node: their number (at most 32) and the eight
// channels of each. "Adopt" hands the list to the callback of the latest opening.
class SignalsBufferDialog : public KivoDialog
{
public:
    static constexpr int MaxSignals = 32;
    static constexpr int ChannelsPerSignal = 8;

    static SignalsBufferDialog& get();

    void open(std::vector<SignalEntryDesc> const& entries, std::function<void(std::vector<SignalEntryDesc> const&)> const& onAdopt);
    void open(std::vector<SignalEntryGenomeDesc> const& entries, std::function<void(std::vector<SignalEntryGenomeDesc> const&)> const& onAdopt);

    // Clamped to 0 ... 32; new entries have 8 channels of 0.
    void setSignalCount(int count);

    std::vector<std::vector<float>> const& getSignals() const { return _signals; }

private:
    using AdoptCallback =
        std::variant<std::function<void(std::vector<SignalEntryDesc> const&)>, std::function<void(std::vector<SignalEntryGenomeDesc> const&)>>;

    SignalsBufferDialog();

    void processIntern() override;
    void processSignalCount();
    void processSelectedSignal();
    void onAdopt();

    template <typename Entry>
    void openWith(std::vector<Entry> const& entries, AdoptCallback const& onAdopt);

    template <typename Entry>
    std::vector<Entry> toEntries() const;

    std::vector<std::vector<float>> _signals;
    int _selectedSignal = 0;
    std::optional<AdoptCallback> _onAdopt;
};
