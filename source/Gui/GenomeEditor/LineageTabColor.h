#pragma once

#include <imgui.h>

// The colour marker of a tab opened from a lineage: the base colour that the lineage id hashes to, the same
// hash that gives the statistics window its lineage colours. Rounded to 8 bits per channel, alpha 1.
ImVec4 getLineageTabColor(int colorKey);
