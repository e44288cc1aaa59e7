/*
 * Edits a working copy of signal entries held as plain lists of floats, so one set of widgets
 * serves both entry types. Opening copies the channels in and stores the caller's callback;
 * processIntern then draws the count field and, while there is a signal, sliders that write
 * straight into the copy. Adopt converts the copy back to the entry type the stored callback
 * takes, whereas Cancel only closes, so the caller's own entries are not touched by editing.
 */
#include "SignalsBufferDialog.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    constexpr float LabelWidth = 160;
}

SignalsBufferDialog& SignalsBufferDialog::get()
{
    static SignalsBufferDialog instance;
    return instance;
}

SignalsBufferDialog::SignalsBufferDialog()
    : KivoDialog("Signal buffer", {300, 500}, false, "")
{}

void SignalsBufferDialog::open(std::vector<SignalEntryDesc> const& entries, std::function<void(std::vector<SignalEntryDesc> const&)> const& onAdopt)
{
    openWith(entries, onAdopt);
}

void SignalsBufferDialog::open(std::vector<SignalEntryGenomeDesc> const& entries, std::function<void(std::vector<SignalEntryGenomeDesc> const&)> const& onAdopt)
{
    openWith(entries, onAdopt);
}

// The dialog is a single shared instance, so signals, selection and callback of the previous
// opening are all replaced before it is shown.
template <typename Entry>
void SignalsBufferDialog::openWith(std::vector<Entry> const& entries, AdoptCallback const& onAdopt)
{
    _signals.clear();
    for (auto const& entry : entries) {
        _signals.push_back(entry._channels);
    }
    _selectedSignal = 0;
    _onAdopt = onAdopt;
    KivoDialog::open();
}

void SignalsBufferDialog::processIntern()
{
    if (ImGui::BeginChild("SignalsBufferContent", {0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)})) {
        processSignalCount();
        // Tested after the count field, which may just have reduced the list to nothing; the
        // selection code needs at least one signal.
        if (!_signals.empty()) {
            processSelectedSignal();
        }
    }
    ImGui::EndChild();

    KivoGui::Separator();
    if (KivoGui::Button("Adopt")) {
        onAdopt();
    }
    // Refers to the item submitted last, so it must stay between the two buttons for Adopt to get
    // the focus.
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

void SignalsBufferDialog::processSignalCount()
{
    auto count = static_cast<int>(_signals.size());
    if (KivoGui::InputInt(KivoGui::InputIntParameters{.name = "Number of signals", .textWidth = LabelWidth, .range = std::pair{0, MaxSignals}}, count)) {
        setSignalCount(count);
    }
}

void SignalsBufferDialog::setSignalCount(int count)
{
    // Existing signals keep their values: going from 3 to 5 appends two zero signals, going from 5
    // to 3 drops the last two.
    _signals.resize(std::clamp(count, 0, MaxSignals), std::vector<float>(ChannelsPerSignal, 0.0f));
}

void SignalsBufferDialog::processSelectedSignal()
{
    // With 3 signals a selection of 4 becomes 2. An empty list would give an upper bound of -1,
    // below the lower one, which std::clamp does not allow.
    auto clampSelection = [this] { _selectedSignal = std::clamp(_selectedSignal, 0, static_cast<int>(_signals.size()) - 1); };
    clampSelection();
    std::vector<std::string> indices;
    for (size_t i = 0; i < _signals.size(); ++i) {
        indices.push_back(std::to_string(i));
    }
    KivoGui::Switcher(KivoGui::SwitcherParameters{.name = "Edit signal", .textWidth = LabelWidth, .values = indices}, &_selectedSignal);
    clampSelection();

    auto& channels = _signals[_selectedSignal];
    // The sliders below address channels 0 to 7 directly, so a shorter entry is padded with zeros
    // first.
    if (channels.size() < ChannelsPerSignal) {
        channels.resize(ChannelsPerSignal, 0.0f);
    }
    for (int channel = 0; channel < ChannelsPerSignal; ++channel) {
        char name[8];
        std::snprintf(name, sizeof(name), "#%d", channel + 1);
        KivoGui::SliderFloat(KivoGui::SliderFloatParameters{.name = name, .min = -2, .max = 2, .format = "%.2f", .textWidth = LabelWidth}, &channels[channel]);
    }
}

// Builds fresh entries from the channels alone; any other member of Entry has its default value.
template <typename Entry>
std::vector<Entry> SignalsBufferDialog::toEntries() const
{
    std::vector<Entry> result;
    for (auto const& channels : _signals) {
        Entry entry;
        entry._channels = channels;
        result.push_back(entry);
    }
    return result;
}

void SignalsBufferDialog::onAdopt()
{
    ImGui::CloseCurrentPopup();
    if (_onAdopt) {
        std::visit(
            [this](auto const& callback) {
                using Callback = std::decay_t<decltype(callback)>;
                // The callback's type decides the entry type. The variant has two alternatives, so
                // the else branch means the genome one; a third would need its own branch.
                if constexpr (std::is_same_v<Callback, std::function<void(std::vector<SignalEntryDesc> const&)>>) {
                    callback(toEntries<SignalEntryDesc>());
                } else {
                    callback(toEntries<SignalEntryGenomeDesc>());
                }
            },
            *_onAdopt);
    }
    close();
}
