#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Persister/Interface/PersisterRequestId.h"

// One simulation save that the local library controller scheduled.
struct LibrarySaveRequest
{
    PersisterRequestId requestId;
    std::filesystem::path path;  // the target file; for an autosave the target folder
    std::optional<std::string> nameInLibrary;
    std::optional<std::string> description;  // written next to the file after the save
    std::optional<std::string> picture;      // the encoded ".jpg" companion
    bool autosave = false;
    uint32_t sessionId = 0;  // the engine session at scheduling
};

struct LibraryLoadRequest
{
    PersisterRequestId requestId;
    std::filesystem::path path;
};

// A simulation just loaded from the library without a picture gets one rendered from the view a few frames
// later, once the view shows the new world.
struct PendingPreviewPicture
{
    std::filesystem::path path;
    uint32_t sessionId = 0;
    int framesLeft = 3;
};
