#pragma once

#include <functional>

#include "Network/NetworkResourceRawTO.h"
#include "Network/NetworkResourceTreeTO.h"

// What the details panel's buttons ask of the browser window. All five are always set.
struct BrowserDetailsActions
{
    std::function<void(NetworkResourceTreeTO const&)> onEdit;
    std::function<void(NetworkResourceTreeTO const&)> onChangeVisibility;
    std::function<void(NetworkResourceTreeTO const&)> onDelete;
    std::function<void(NetworkResourceRawTO const&)> onUpload;
    std::function<void(NetworkResourceRawTO const&)> onReplace;
};
