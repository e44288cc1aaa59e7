#pragma once

#include "Gui/Core/MainLoopEntity.h"

// While a resource of the server downloads, a small panel above the processing indicator names it and offers
// to cancel it: a slow server would otherwise keep the user waiting until the request's deadline.
class DownloadPanel : public MainLoopEntity
{
public:
    static DownloadPanel& get();

    void init() override {}
    void process() override;
    void shutdown() override {}

private:
    DownloadPanel() = default;
};
