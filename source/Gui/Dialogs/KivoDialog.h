#pragma once

#include <cstdint>
#include <string>

#include "Base/Vector2D.h"
#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Widgets/ModalPopup.h"

// The base of every modal dialog: routes the entity operations to the hooks of the subclass and makes
// closing take effect two frames later, outside the frame in which the dialog decided to close; a dialog
// opened again meanwhile stays open, so that a message that follows an answer is not closed with it.
// Everything about the popup itself belongs to its ModalPopup.
class KivoDialog : public MainLoopEntity
{
public:
    // defaultSize in pixels at content scale 1; construct after the window controller's init.
    KivoDialog(std::string const& title, RealVector2D const& defaultSize, bool maximizable, std::string const& settingsNode);
    ~KivoDialog() override = default;

protected:
    void process() override;

public:
    void shutdown() override;
    void init() override;
    // Appears in the next frame; opening an open dialog calls openIntern again.
    virtual void open();

    bool isOpen() const { return _popup.isOpen(); }
    void setTitle(std::string const& title) { _popup.setTitle(title); }
    void setDefaultSize(RealVector2D const& size) { _popup.setDefaultSize(size); }

protected:
    virtual void processIntern() {}
    virtual void initIntern() {}
    virtual void shutdownIntern() {}
    virtual void openIntern() {}
    virtual void close();

private:
    ModalPopup _popup;
    uint64_t _openCount = 0;
};
