/*
 * Forwards the entity operations to the popup and the subclass hooks, and uses a count of openings
 * to tell whether a delayed close still applies.
 */
#include "KivoDialog.h"

#include "Gui/Core/DelayedExecutionController.h"

KivoDialog::KivoDialog(std::string const& title, RealVector2D const& defaultSize, bool maximizable, std::string const& settingsNode)
    : _popup(title, defaultSize, maximizable, settingsNode)
{}

void KivoDialog::process()
{
    _popup.process([this] { processIntern(); });
}

void KivoDialog::shutdown()
{
    shutdownIntern();
}

void KivoDialog::init()
{
    initIntern();
}

void KivoDialog::open()
{
    ++_openCount;
    _popup.open();
    openIntern();
}

void KivoDialog::close()
{
    // Example: close() captures count 1, open() raises it to 2, so the delayed call finds 1 != 2
    // and leaves the popup open.
    DelayedExecutionController::get().executeLater([this, openCount = _openCount] {
        if (openCount == _openCount) {
            _popup.close();
        }
    });
}
