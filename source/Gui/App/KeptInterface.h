#pragma once

#include <memory>
#include <vector>

#include <imgui.h>

// The windows of one frame as Dear ImGui drew them, kept to be drawn again, dimmed, under the frames that follow
// while nothing may run them. It keeps copies of the frame's draw lists; their textures (fonts, icons) live on, as
// nobody who owns one runs meanwhile.
class KeptInterface
{
public:
    KeptInterface() = default;
    ~KeptInterface();
    KeptInterface(KeptInterface const&) = delete;
    KeptInterface& operator=(KeptInterface const&) = delete;

    // After ImGui::Render of the frame to keep.
    void keep(ImDrawData const& frame);
    void drop();
    bool isKept() const { return !_lists.empty(); }

    // The frame's draw data with the kept windows and a dimming layer between its background and its windows; valid
    // until the next call.
    ImDrawData* composeUnder(ImDrawData& frame, float dimming);

private:
    std::vector<ImDrawList*> _lists;
    std::unique_ptr<ImDrawList> _dimmingLayer;
    std::vector<ImDrawList*> _composedLists;
    ImDrawData _composed;
};
