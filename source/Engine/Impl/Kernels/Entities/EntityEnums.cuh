#pragma once

// The device records use the same numbering of kinds, types, modes and states as the descriptions.
#include "Data/Description/DescriptionConstants.h"
#include "Data/Description/DescriptionEnums.h"
