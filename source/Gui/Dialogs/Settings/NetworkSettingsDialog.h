#pragma once

#include <string>

#include "Gui/Dialogs/KivoDialog.h"

// The address of the community server and whether this program counts as an active simulator; both belong
// to the network service, which this dialog reads at opening and writes on "Adopt".
class NetworkSettingsDialog : public KivoDialog
{
public:
    static NetworkSettingsDialog& get();

private:
    NetworkSettingsDialog();

    void processIntern() override;
    void openIntern() override;
    void onAdopt();

    std::string _serverAddress;
    std::string _serverAddressAtOpen;
    bool _countAsActive = true;
};
