#pragma once

#include "Base/PictureData.h"

// Writes RGB frames of a fixed size into a video file. Used by one thread only; failures throw
// KivoException.
class Encoder
{
public:
    virtual ~Encoder() = default;

    virtual void writeFrame(PictureData const& picture) = 0;
    virtual void finish() = 0;
};
