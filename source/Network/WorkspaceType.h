#pragma once

// Codes of the server's workspaces, also sent as the form fields "workspace" and "targetWorkspace".
using WorkspaceType = int;
enum WorkspaceType_
{
    WorkspaceType_Community = 0,
    WorkspaceType_Featured = 1,
    WorkspaceType_Private = 2,
};
