/*
 * A table groups Dear ImGui colour entries that share a colour and gives each group one value for
 * the light and one for the dark appearance. Applying it converts the value of the chosen
 * appearance once per group and writes it to the group's entries in the style's colour array.
 * Nothing is remembered between calls, so a switch of appearance needs another call, which
 * overwrites the same entries.
 */
#include "ImGuiStyleColors.h"

#include <initializer_list>

#include <imgui.h>

#include "HsvColor.h"

namespace
{
    // The table is applied from top to bottom: an entry listed in two rows would take the colour
    // of the lower one.
    struct StyleColorDefinition
    {
        // An initializer_list does not own its elements. They live as long as the table because it
        // is brace-initialised at namespace scope.
        std::initializer_list<ImGuiCol> entries;
        // A fourth number in a row is the alpha; left out, it stays 1 and the colour is opaque.
        HsvColor light;
        HsvColor dark;
    };

    // Dear ImGui 1.86 names some entries differently: TabActive is the selected tab, TabUnfocused and
    // TabUnfocusedActive the dimmed ones, NavHighlight the navigation cursor.
    StyleColorDefinition const StyleColorTable[] = {
        {{ImGuiCol_Text}, {0.583f, 0.3f, 0.14f}, {0.564f, 0.055f, 0.925f}},
        {{ImGuiCol_TextDisabled, ImGuiCol_ScrollbarGrabHovered}, {0.57f, 0.12f, 0.56f}, {0.57f, 0.222f, 0.459f}},
        {{ImGuiCol_WindowBg, ImGuiCol_TitleBgCollapsed, ImGuiCol_TabUnfocused}, {0.583f, 0.04f, 0.945f}, {0.583f, 0.316f, 0.075f}},
        {{ImGuiCol_ChildBg, ImGuiCol_BorderShadow, ImGuiCol_ScrollbarBg, ImGuiCol_TableRowBg}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{ImGuiCol_PopupBg, ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_MenuBarBg, ImGuiCol_Tab, ImGuiCol_TabUnfocusedActive, ImGuiCol_TableHeaderBg},
         {0.583f, 0.025f, 0.985f},
         {0.583f, 0.323f, 0.122f}},
        {{ImGuiCol_Border, ImGuiCol_ScrollbarGrab, ImGuiCol_ResizeGrip, ImGuiCol_TableBorderStrong}, {0.574f, 0.12f, 0.74f}, {0.574f, 0.31f, 0.227f}},
        {{ImGuiCol_FrameBg}, {0.583f, 0.015f, 1.0f}, {0.583f, 0.35f, 0.157f}},
        {{ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive, ImGuiCol_Button, ImGuiCol_HeaderHovered}, {0.583f, 0.07f, 0.88f}, {0.583f, 0.333f, 0.165f}},
        {{ImGuiCol_ButtonHovered}, {0.583f, 0.12f, 0.8f}, {0.583f, 0.321f, 0.22f}},
        {{ImGuiCol_ButtonActive, ImGuiCol_Header, ImGuiCol_TabActive, ImGuiCol_TextSelectedBg}, {0.49f, 0.22f, 0.9f}, {0.49f, 0.556f, 0.247f}},
        {{ImGuiCol_HeaderActive, ImGuiCol_TabHovered}, {0.489f, 0.35f, 0.82f}, {0.489f, 0.548f, 0.329f}},
        {{ImGuiCol_Separator, ImGuiCol_TableBorderLight}, {0.578f, 0.08f, 0.84f}, {0.578f, 0.326f, 0.18f}},
        {{ImGuiCol_CheckMark, ImGuiCol_SliderGrabActive, ImGuiCol_SeparatorActive, ImGuiCol_ResizeGripActive, ImGuiCol_DragDropTarget},
         {0.487f, 0.85f, 0.5f},
         {0.484f, 0.587f, 0.816f}},
        {{ImGuiCol_ScrollbarGrabActive, ImGuiCol_SliderGrab, ImGuiCol_SeparatorHovered, ImGuiCol_ResizeGripHovered, ImGuiCol_NavHighlight},
         {0.487f, 0.45f, 0.72f},
         {0.487f, 0.569f, 0.427f}},
        {{ImGuiCol_TableRowBgAlt}, {0.583f, 0.1f, 0.8f, 0.25f}, {0.583f, 0.323f, 0.122f, 0.4f}},
    };
}

void applyImGuiStyleColors(ImGuiStyle& style, bool darkMode)
{
    for (auto const& definition : StyleColorTable) {
        auto color = (darkMode ? definition.dark : definition.light).toImColor();
        for (auto entry : definition.entries) {
            style.Colors[entry] = color;
        }
    }
}
