#pragma once

#include "BrowserData.h"
#include "BrowserDetailsActions.h"

// What the details panel's buttons do with a resource or folder: edit it, change its visibility or delete it
// (each after a question), share a local file or replace a resource's content. Server changes are applied
// to the browser data at once and sent afterwards; the refresh that follows the answer replaces them.
namespace BrowserResourceActions
{
    BrowserDetailsActions create(BrowserData const& browserData);

    void onEditResource(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO);
    void onChangeVisibility(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO);
    void changeVisibility(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO);
    void onDeleteResource(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO);
    void onUploadResource(NetworkResourceRawTO const& rawTO);
    void onReplaceResource(NetworkResourceRawTO const& rawTO);
}
