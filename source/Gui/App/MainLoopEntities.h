#pragma once

// Creates, initialises and registers every window, dialog and controller after the window controller, in
// their start-up order; the registry processes and shuts them down from the last to the first.
void registerMainLoopEntities();
