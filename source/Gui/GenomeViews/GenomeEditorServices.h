#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "Data/Description/GenomeDesc.h"
#include "Data/Description/GenomeIssue.h"

#include "GenomeTabEditData.h"
#include "GenomeWindowEditData.h"

// What the genome views ask of the genome editor, which builds on them: how issues are shown (the colour of
// a marker, the issue that a marker stands for, the tooltip text) and the preview settings dialog. The
// genome editor fills the functions at start-up; while they are empty, the views mark no issues and the
// settings button does nothing. Main thread only.
struct GenomeEditorServices
{
    std::function<ImVec4(GenomeIssue const& issue)> getIssueColor;
    std::function<std::optional<GenomeIssue>(std::vector<GenomeIssue> const& issues)> getMostSevereIssue;
    std::function<std::string(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome)> getIssuesText;
    std::function<void(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData)> openPreviewSettings;

    static GenomeEditorServices& get()
    {
        static GenomeEditorServices instance;
        return instance;
    }

    bool showsIssues() const { return getIssueColor && getMostSevereIssue && getIssuesText; }
};
