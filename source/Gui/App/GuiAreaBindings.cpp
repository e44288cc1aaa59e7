#include "GuiAreaBindings.h"

GuiAreaBindings const& GuiAreaBindings::get()
{
    static GuiAreaBindings const instance = create();
    return instance;
}

// Each window, dialog or controller that is added to the program binds its menu items here.
GuiAreaBindings GuiAreaBindings::create()
{
    GuiAreaBindings result;
    return result;
}
