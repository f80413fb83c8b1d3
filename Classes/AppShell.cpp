#include "Classes/AppShell.h"
#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include "Classes/DurozPlatformObjects.h"
#include "Classes/iPhoneInput.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Renderers/SystemFontCatalogue.h"

namespace
{
    ShellVersionFlags gVersionFlags = {};
    std::terminate_handler gPreviousTerminate = nullptr;

    // Plugins add their entry points here as they are built.
    struct NativePluginTable
    {
        int count;
        const NativePluginEntry* entries;
    };
    NativePluginTable gPluginTable = { 0, nullptr };
}

const ShellVersionFlags& GetShellVersionFlags()
{
    return gVersionFlags;
}

void ComputeShellVersionFlags()
{
    const char* version = GetSystemVersion();
    gVersionFlags.is42OrLater = CompareNumerically(version, "4.2") >= 0;
    gVersionFlags.is43OrLater = CompareNumerically(version, "4.3") >= 0;
    gVersionFlags.is50OrLater = CompareNumerically(version, "5.0") >= 0;
    gVersionFlags.is60OrLater = CompareNumerically(version, "6.0") >= 0;
    gVersionFlags.is70OrLater = CompareNumerically(version, "7.0") >= 0;
    gVersionFlags.is80OrLater = CompareNumerically(version, "8.0") >= 0;
}

void InstallSystemFontVersionHook()
{
    GetSystemFontCatalogueHooks().getVersionFlags = [](SystemFontVersionFlags& flags) {
        const ShellVersionFlags& shell = GetShellVersionFlags();
        flags = SystemFontVersionFlags{ shell.is42OrLater, shell.is43OrLater, shell.is50OrLater,
                                        shell.is60OrLater, shell.is70OrLater, shell.is80OrLater };
    };
}

void InstallUncaughtExceptionHandler()
{
    std::terminate_handler previous = std::set_terminate(&HandleUncaughtException);
    if (previous != &HandleUncaughtException)
        gPreviousTerminate = previous;
}

void HandleUncaughtException()
{
    const char* reason = "";
    char* name = nullptr;
    if (std::type_info* type = abi::__cxa_current_exception_type())
    {
        int status = 0;
        name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    }
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            reason = exception.what();
        }
        catch (...)
        {
        }
    }
    // No symbolised call stack here: the third part stays empty.
    fprintf(stderr, "Uncaught exception: %s: %s\n%s\n", name != nullptr ? name : "unknown", reason, "");
    free(name);
    fflush(stderr);
    if (gPreviousTerminate != nullptr)
        gPreviousTerminate();
    abort();
}

int LogToNSLog(int, const char* format, va_list args)
{
    vfprintf(stderr, format, args);
    fflush(stderr);
    // Taken: the text is not printed a second time on standard output.
    return 0;
}

void InitAppShell()
{
    InstallUncaughtExceptionHandler();
    ComputeShellVersionFlags();
    InstallSystemFontVersionHook();
    // Output that cannot be positioned (a pipe, a terminal) goes to the system log.
    fputc('\n', stdout);
    fflush(stdout);
    if (ftell(stdout) < 0)
        SetConsolePrintHook(&LogToNSLog);
    const core::string documents = SystemFolders::Get(SystemFolders::kDocuments);
    if (!documents.empty())
        setenv("XDG_CONFIG_HOME", documents.c_str(), 1);
    ProbeGameControllerFramework();
}

const void* RegisterNativeModules()
{
    gPluginTable.count = GetPlatformObjectEntryPoints(&gPluginTable.entries);
    return &gPluginTable;
}
