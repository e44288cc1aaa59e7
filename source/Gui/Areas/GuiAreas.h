#pragma once

#include "BrowserArea.h"
#include "BrowserHandlers.h"
#include "ConsoleModeArea.h"
#include "EditorArea.h"
#include "GenomeEditorArea.h"
#include "InspectorArea.h"
#include "MainLoopArea.h"

// The one implementation of each area's interface. A reference member cannot be left out, so an area
// without its implementation does not compile.
struct GuiAreaImplementations
{
    _BrowserArea& browser;
    _BrowserHandlers& browserHandlers;
    _ConsoleModeArea& consoleMode;
    _EditorArea& editor;
    _GenomeEditorArea& genomeEditor;
    _InspectorArea& inspector;
    _MainLoopArea& mainLoop;
};

// The program registers its areas once at start-up (registerMainLoopEntities); tests register stand-ins.
inline void registerGuiAreas(GuiAreaImplementations const& areas)
{
    BrowserArea::setInstance(&areas.browser);
    BrowserHandlers::setInstance(&areas.browserHandlers);
    ConsoleModeArea::setInstance(&areas.consoleMode);
    EditorArea::setInstance(&areas.editor);
    GenomeEditorArea::setInstance(&areas.genomeEditor);
    InspectorArea::setInstance(&areas.inspector);
    MainLoopArea::setInstance(&areas.mainLoop);
}
