/*
 * Lets code that knows just the _GenomeEditorServices interface reach the issue colours, issue
 * texts and preview settings of the genome editor; the constructor is private, so callers obtain
 * the instance through get().
 */
#pragma once

#include "Gui/Areas/GenomeEditorServices.h"
#include "Gui/GenomeViews/GenomeTabEditData.h"
#include "Gui/GenomeViews/GenomeWindowEditData.h"

class GenomeEditorServicesImpl : public _GenomeEditorServices
{
public:
    static GenomeEditorServicesImpl& get();

    ImVec4 getIssueColor(GenomeIssue const& issue) const override;
    std::optional<GenomeIssue> getMostSevereIssue(std::vector<GenomeIssue> const& issues) const override;
    std::string getIssuesText(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome) const override;
    void openPreviewSettings(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData) override;

private:
    GenomeEditorServicesImpl() = default;
};
