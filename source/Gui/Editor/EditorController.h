#pragma once

#include <cstdint>
#include <optional>

#include "Base/Vector2D.h"
#include "Data/Description/ContentDesc.h"
#include "Gui/Core/MainLoopEntity.h"

// The entry of the editing tools and the owner of the clipboard. Its init registers the tools and widgets of
// the editor; each frame in edit mode it keeps the editor state's selection summary current. The edit
// operations act on the engine's selection, on whole networks when the editor state says so. Facade errors
// reach the caller unchanged. Main thread only.
class EditorController : public MainLoopEntity
{
public:
    static EditorController& get();

    void process() override;
    void shutdown() override;
    void init() override;

    // Mirrors the simulation interaction controller's edit mode.
    void setEditMode(bool value) { _editMode = value; }
    bool isEditMode() const { return _editMode; }

    bool hasSelection() const;
    bool isCopyAvailable() const { return _clipboard.has_value(); }
    // Not while inspection windows are open.
    bool isDeleteAvailable() const;
    // Not while the creator holds pending points: ESC drops those first.
    bool isDeselectAvailable() const;

    void onCopy();
    // Centred on the view; the clipboard keeps its positions.
    void onPaste();
    void onDelete();
    void onDeselect();
    void onColor(int color);
    void onSetSticky(bool value);
    // Making the selection static also gives its objects their mean velocity.
    void onSetStatic(bool value);
    void onUniformVelocities();
    void onReleaseStresses();
    void onGlue();

    void moveSelection(RealVector2D const& delta);
    void rotateSelection(float angle);
    void setSelectionVelocity(RealVector2D const& velocity);
    void setSelectionAngularVelocity(float angularVelocity);

private:
    EditorController() = default;

    bool _editMode = false;
    std::optional<ContentDesc> _clipboard;
    int64_t _lastSelectionUpdateTime = 0;
};
