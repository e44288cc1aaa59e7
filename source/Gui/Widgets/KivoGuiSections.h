#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

// Collapsible sections that remember their open state (also across windows that show a section with the
// same text) and can draw attention to themselves, and tab bars that force a changed selection only once.
// The state is process-wide, lives for the run and is not saved. Main thread only.
class KivoGuiSections
{
public:
    struct TreeNodeInfo
    {
        bool isOpen = false;
        bool openNextFrame = false;
        std::optional<std::chrono::steady_clock::time_point> highlightStart{};
    };

    struct TreeNodeParameters
    {
        std::string text{};
        int rank = 0;  // colour set 0, 1 or 2
        bool defaultOpen = true;
        bool highlighted = false;  // scrolls the node into view and brightens its header, fading over one second
        std::optional<std::string> highlightText{};
    };
    // detachClicked (may be null: no detach button) receives a click of the button that opens the section in a
    // separate window. EndTreeNode must follow every BeginTreeNode, open or not.
    static bool BeginTreeNode(TreeNodeParameters const& parameters, bool* detachClicked = nullptr);
    static void EndTreeNode();
    // Every section opens as at the start of the run: with its default state.
    static void forgetOpenStates();

    struct TabBarParameters
    {
        std::string name{};
        int style = 0;  // 1: flat
        bool reorderable = false;
        bool autoSelectNewTabs = false;
    };

    struct TabAnnotation
    {
        std::string text{};
        ImColor color{};
        std::string icon{};
        std::optional<ImColor> iconColor{};
        bool smallIcon = false;
        std::optional<float> dotRadius{};
    };

    struct TabItemParameters
    {
        std::string text{};
        std::string id{};  // replaces text in the tab's ImGui id when not empty
        bool setSelected = false;
        bool* open = nullptr;  // given: the tab has a close button
        // The close button only reports the click and the tab keeps its place until it is no longer submitted, so
        // that the caller may ask first; a dot in place of the button marks such a tab.
        bool closeAsksFirst = false;
        std::optional<ImColor> markerColor{};
        std::vector<TabAnnotation> annotations{};
        std::optional<float> annotationSpacing{};
        bool clipAnnotations = false;
        std::optional<std::string> tooltip{};
    };

    struct TabItemButtonParameters
    {
        std::string text{};
        std::optional<std::string> tooltip{};
    };

    static bool BeginTabBar(TabBarParameters const& parameters);
    static void EndTabBar();
    static bool BeginTabItem(TabItemParameters const& parameters);
    static void EndTabItem();
    static bool TabItemButton(TabItemButtonParameters const& parameters);
    // Selects `selected` when the caller changed it since the last call, else reports the user's choice in it.
    static void TabBar(TabBarParameters const& parameters, std::vector<TabItemParameters> const& tabs, int& selected);

private:
    static std::vector<ImGuiID> _treeNodeIdStack;
    static std::unordered_map<ImGuiID, TreeNodeInfo> _treeNodeInfos;
    static std::unordered_map<std::string, bool> _treeNodeOpenStateByText;
    static std::vector<int> _tabBarStyleStack;
    static std::unordered_map<ImGuiID, int> _tabBarSelectedTabs;
};
