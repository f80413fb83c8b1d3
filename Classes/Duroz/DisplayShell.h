// The display code's place in the shell: the application controller's display hooks (ShellHooks)
// go to the display manager, the main display and its view; the main display's view is the
// engine view of the view hierarchy; behaviour code's Display calls go to the display manager.
#pragma once

void InstallDisplayShellHooks();
