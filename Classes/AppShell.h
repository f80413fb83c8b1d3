// The process's shell set-up before the application object exists: the uncaught-exception
// handler, the system version flags, console routing, the configuration home and the game
// controller probe.
#pragma once

#include <cstdarg>

// True when the system version is at least "4.2", "4.3", "5.0", "6.0", "7.0", "8.0".
struct ShellVersionFlags
{
    bool is42OrLater;
    bool is43OrLater;
    bool is50OrLater;
    bool is60OrLater;
    bool is70OrLater;
    bool is80OrLater;
};
const ShellVersionFlags& GetShellVersionFlags();
// From the device's system version, comparing runs of digits as numbers.
void ComputeShellVersionFlags();
// The system-font catalogue picks its row set by these flags.
void InstallSystemFontVersionHook();

void InitAppShell();

// Chains the uncaught-exception handler in front of the one installed before.
void InstallUncaughtExceptionHandler();
// "Uncaught exception: %s: %s\n%s" on the system log for the exception being thrown, then the
// handler that was there before.
void HandleUncaughtException();
// The console print hook that sends engine output to the system log (standard error here).
int LogToNSLog(int consoleType, const char* format, va_list args);

// The native plugins' entry points, registered under their exported names; the address of the
// registered table. The runtime compiles the behaviour modules itself: none to register.
const void* RegisterNativeModules();
