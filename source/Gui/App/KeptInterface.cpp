/*
 * Copies the draw lists of one frame and splices them into the draw data of later frames. keep
 * takes the copies, composeUnder builds a new list order around them for each later frame, and
 * drop frees them. The composed data only points to lists owned here or by Dear ImGui, so it must
 * be rendered before either changes.
 */
#include "KeptInterface.h"

KeptInterface::~KeptInterface()
{
    drop();
}

void KeptInterface::keep(ImDrawData const& frame)
{
    // Frees the copies of an earlier frame, so that keeping twice does not leak them.
    drop();
    for (int i = 0; i < frame.CmdListsCount; ++i) {
        _lists.emplace_back(frame.CmdLists[i]->CloneOutput());
    }
}

void KeptInterface::drop()
{
    for (auto list : _lists) {
        // CloneOutput allocates with Dear ImGui's allocator, so the copies must be freed through
        // it as well.
        IM_DELETE(list);
    }
    _lists.clear();
}

ImDrawData* KeptInterface::composeUnder(ImDrawData& frame, float dimming)
{
    if (!_dimmingLayer) {
        _dimmingLayer = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    }
    _dimmingLayer->_ResetForNewFrame();
    // The renderer skips commands without a texture; a filled rectangle samples the font atlas's white pixel.
    _dimmingLayer->PushTextureID(ImGui::GetIO().Fonts->TexID);
    _dimmingLayer->PushClipRectFullScreen();
    _dimmingLayer->AddRectFilled(
        frame.DisplayPos, {frame.DisplayPos.x + frame.DisplaySize.x, frame.DisplayPos.y + frame.DisplaySize.y}, ImGui::GetColorU32(ImVec4(0, 0, 0, dimming)));
    _dimmingLayer->PopClipRect();
    _dimmingLayer->PopTextureID();

    _composedLists.clear();
    int firstWindow = 0;
    // Background B, windows X and Y and kept lists K and L give the order B, K, L, dimming, X, Y.
    // Without a background list nothing is taken out and the kept lists come first.
    if (frame.CmdListsCount > 0 && frame.CmdLists[0] == ImGui::GetBackgroundDrawList()) {
        _composedLists.emplace_back(frame.CmdLists[0]);
        firstWindow = 1;
    }
    _composedLists.insert(_composedLists.end(), _lists.begin(), _lists.end());
    _composedLists.emplace_back(_dimmingLayer.get());
    _composedLists.insert(_composedLists.end(), frame.CmdLists + firstWindow, frame.CmdLists + frame.CmdListsCount);

    _composed = frame;
    _composed.CmdLists = _composedLists.data();
    _composed.CmdListsCount = static_cast<int>(_composedLists.size());
    // The renderer sizes its buffers by these totals, so they must cover the added lists: 300
    // vertices of the frame, 500 kept and the dimming rectangle's 4 make 804.
    _composed.TotalVtxCount = 0;
    _composed.TotalIdxCount = 0;
    for (auto list : _composedLists) {
        _composed.TotalVtxCount += list->VtxBuffer.Size;
        _composed.TotalIdxCount += list->IdxBuffer.Size;
    }
    return &_composed;
}
