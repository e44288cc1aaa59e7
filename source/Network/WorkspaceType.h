#pragma once

// Codes of the server's workspaces, also sent as the form fields "workspace" and "targetWorkspace". The
// browser adds the workspaces of this computer and the one of resources the user reacted to; the server never
// sends those.
using WorkspaceType = int;
enum WorkspaceType_
{
    WorkspaceType_Community = 0,
    WorkspaceType_Featured = 1,
    WorkspaceType_Private = 2,
    WorkspaceType_Local = 3,
    WorkspaceType_Autosave = 4,
    WorkspaceType_Liked = 5,
};

// The workspaces that the server's entries belong to.
inline bool isServerWorkspaceType(WorkspaceType type)
{
    return type == WorkspaceType_Community || type == WorkspaceType_Featured || type == WorkspaceType_Private;
}
