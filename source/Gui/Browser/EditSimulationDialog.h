#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Gui/Dialogs/KivoDialog.h"
#include "Network/NetworkResourceTreeTO.h"

// Renames a simulation or genome and changes its description, or renames a folder of them, on the server or
// in the local library; the browser's current workspace tells which. A name holds the folder path, so
// renaming also moves. Main thread only.
class EditSimulationDialog : public KivoDialog
{
public:
    static EditSimulationDialog& get();

    void openForLeaf(NetworkResourceTreeTO const& treeTO);
    void openForFolder(NetworkResourceTreeTO const& treeTO, std::vector<NetworkResourceRawTO> const& rawTOs);

private:
    EditSimulationDialog();

    void processIntern() override;

    void processLeafForm();
    void processFolderForm();
    void processNameField(std::string const& hint);
    void processMessage() const;
    void processButtons(bool canConfirm);
    void updateLeafMessage();
    void updateFolderMessage();

    bool isLocal() const;
    bool isLeafNameValid() const;
    bool isFolderNameValid() const;
    std::vector<std::pair<NetworkResourceRawTO, std::string>> getFolderRenames() const;
    void onConfirmLeaf();
    void onConfirmFolder();
    bool validateForServer(std::vector<std::string> const& texts) const;

    NetworkResourceTreeTO _treeTO;
    std::vector<NetworkResourceRawTO> _rawTOs;  // folder mode: the resources under the folder
    std::string _initialFolderName;             // folder mode, without a trailing "/"
    std::string _name;
    std::string _description;
    bool _isDescriptionEditable = true;  // false for a local description that was cut when it was read
    std::optional<std::string> _errorMessage;
};
