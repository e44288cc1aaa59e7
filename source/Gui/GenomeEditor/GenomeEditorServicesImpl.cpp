/*
 * Forwards the service calls to the genome issue functions and to the preview settings dialog,
 * keeping no state of its own.
 */
#include "GenomeEditorServicesImpl.h"

#include "GenomeIssueTexts.h"
#include "PreviewSettingsDialog.h"

GenomeEditorServicesImpl& GenomeEditorServicesImpl::get()
{
    static GenomeEditorServicesImpl instance;
    return instance;
}

ImVec4 GenomeEditorServicesImpl::getIssueColor(GenomeIssue const& issue) const
{
    return getGenomeIssueColor(issue);
}

std::optional<GenomeIssue> GenomeEditorServicesImpl::getMostSevereIssue(std::vector<GenomeIssue> const& issues) const
{
    return getMostSevereGenomeIssue(issues);
}

std::string GenomeEditorServicesImpl::getIssuesText(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome) const
{
    return getGenomeIssuesText(issues, genome);
}

void GenomeEditorServicesImpl::openPreviewSettings(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData)
{
    auto& dialog = PreviewSettingsDialog::get();
    // The dialog is a shared instance, so setup has to precede open: otherwise it would appear
    // with the edit data of an earlier call.
    dialog.setup(windowEditData, tabEditData);
    dialog.open();
}
