/*
 * Implements the browser's handler interface for downloads, opening local content and messages, as
 * one object reached through get().
 */
#pragma once

#include "Gui/Areas/BrowserHandlers.h"

class BrowserHandlersImpl : public _BrowserHandlers
{
public:
    static BrowserHandlersImpl& get();

    void download(DownloadNetworkResourceRequestData const& request) override;
    void openLocalSimulation(std::filesystem::path const& path) override;
    void openGenome(GenomeDesc const& genome) override;
    void showInformation(std::string const& title, std::string const& message) override;
    void showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors) override;

private:
    /* Private, so that code outside the class must go through get(). */
    BrowserHandlersImpl() = default;
};
