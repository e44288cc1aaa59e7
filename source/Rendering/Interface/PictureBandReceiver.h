#pragma once

#include <functional>

#include "Base/PictureData.h"

// Takes a picture band by band from the top: each band holds the next rows at the picture's full width.
using PictureBandReceiver = std::function<void(PictureData const& band)>;
