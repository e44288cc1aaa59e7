#pragma once

struct ImGuiStyle;

// Sets Dear ImGui's own style colours for the light or the dark appearance. Entries it does not list keep
// Dear ImGui's defaults.
void applyImGuiStyleColors(ImGuiStyle& style, bool darkMode);
