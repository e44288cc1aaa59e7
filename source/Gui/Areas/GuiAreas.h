#pragma once

#include "BrowserArea.h"
#include "BrowserHandlers.h"
#include "ConsoleModeArea.h"
#include "EditorArea.h"
#include "GenomeEditorArea.h"
#include "GenomeEditorServices.h"
#include "Gui/Widgets/FileDialogArea.h"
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
    _FileDialogArea& fileDialog;
    _GenomeEditorArea& genomeEditor;
    _GenomeEditorServices& genomeEditorServices;
    _InspectorArea& inspector;
    _MainLoopArea& mainLoop;
};

// The program registers its areas once at start-up, before it initialises any window, dialog or controller
// (registerMainLoopEntities); tests register stand-ins.
inline void registerGuiAreas(GuiAreaImplementations const& areas)
{
    BrowserArea::setInstance(&areas.browser);
    BrowserHandlers::setInstance(&areas.browserHandlers);
    ConsoleModeArea::setInstance(&areas.consoleMode);
    EditorArea::setInstance(&areas.editor);
    FileDialogArea::setInstance(&areas.fileDialog);
    GenomeEditorArea::setInstance(&areas.genomeEditor);
    GenomeEditorServices::setInstance(&areas.genomeEditorServices);
    InspectorArea::setInstance(&areas.inspector);
    MainLoopArea::setInstance(&areas.mainLoop);
}
