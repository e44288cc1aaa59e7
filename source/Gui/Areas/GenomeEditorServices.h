#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "Data/Description/GenomeDesc.h"
#include "Data/Description/GenomeIssue.h"
#include "Gui/Core/AreaInstance.h"

// The edit state of the genome views (GenomeWindowEditData.h, GenomeTabEditData.h), handed on by pointer.
struct _GenomeWindowEditData;
struct _GenomeTabEditData;

// What the genome views ask of the genome editor, which builds on them: how issues are shown (the colour of
// a marker, the issue that a marker stands for, the tooltip text) and the preview settings dialog.
class _GenomeEditorServices
{
public:
    static constexpr char const* AreaName = "genome editor services";

    virtual ~_GenomeEditorServices() = default;

    virtual ImVec4 getIssueColor(GenomeIssue const& issue) const = 0;
    // None for an empty list.
    virtual std::optional<GenomeIssue> getMostSevereIssue(std::vector<GenomeIssue> const& issues) const = 0;
    virtual std::string getIssuesText(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome) const = 0;
    virtual void openPreviewSettings(std::shared_ptr<_GenomeWindowEditData> const& windowEditData, std::shared_ptr<_GenomeTabEditData> const& tabEditData) = 0;
};
using GenomeEditorServices = AreaInstance<_GenomeEditorServices>;
