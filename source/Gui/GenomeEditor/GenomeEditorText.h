#pragma once

#include <string>

// Text drawn centred in the remaining region of the current window, over the placeholder gradient.
void drawCenteredPlaceholder(std::string const& header, std::string const& text);
