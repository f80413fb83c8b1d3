// The way the shell ends the process (exit with a status), replaceable so tests can see the
// status and go on. A hook that returns lets the caller go on: callers return failure then.
#pragma once

typedef void (*ExitHook)(int status);

void ExitProcess(int status);
// Returns the hook it replaces; null restores exit().
ExitHook SetExitHook(ExitHook hook);
