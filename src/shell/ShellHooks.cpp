/*
 * Holds the single hook table; resetting assigns a fresh one, emptying every hook.
 */
#include "shell/ShellHooks.h"

TShellHooks ShellHooks;

void ResetShellHooks() { ShellHooks = TShellHooks(); }
