#include <cstdio>
#include <cstdlib>
#include <string>
#include "Classes/AppShell.h"
#include "Classes/DeviceBindingShell.h"
#include "Classes/Duroz/CrashReportStore.h"
#include "Classes/ServiceBindingShell.h"
#include "Classes/Duroz/DisplayShell.h"
#include "Classes/Duroz/DurozADBanner.h"
#include "Classes/Duroz/GameCenter.h"
#include "Classes/Duroz/HardwareStatsReport.h"
#include "Classes/Duroz/MoviePlayerContext.h"
#include "Classes/Duroz/NotificationServices.h"
#include "Classes/Duroz/RenderPluginDelegate.h"
#include "Classes/iPhoneWWW.h"
#include "Classes/DurozAppController.h"
#include "Classes/PlayerRunOptions.h"
#include "Classes/UI/DurozViewHierarchy.h"
#include "Classes/WindowKeys.h"
#include "Classes/WindowTouches.h"
#include "Platform/Application/Application.h"
#include "Platform/Foundation/PlayerCommandLine.h"
#include "Platform/Graphics/PresentWindow.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Main/PlayerProcess.h"

// The WWW transport registers itself with start-up; naming its create function links it in.
__attribute__((used)) static const WWWCreateFunction kWWWTransport = CreateiPhoneWWW;

namespace
{
    // Closing the window ends the application as SIGTERM does.
    void EndOnWindowClose(void*)
    {
        EndPlayerRun();
    }
}

int main(int argc, char** argv)
{
    PlayerRunOptions options;
    std::string error;
    if (!ParsePlayerRunOptions(argc, argv, options, error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (options.help)
    {
        fputs(PlayerRunUsage(), stdout);
        return 0;
    }
    // DUROZ_WINDOW too asks for the window.
    const char* window = std::getenv("DUROZ_WINDOW");
    if (window != nullptr && window[0] != '\0' && window[0] != '0')
        options.window = true;
    SetPlayerRunOptions(options);
    ApplyPlayerRunAudioOutput();
    ApplyPlayerRunScreen();

    // A window asked for that cannot open ends the start before anything else is said: its
    // reason is the one line printed.
    if (options.window)
    {
        std::string failure;
        if (!PresentWindow::Open("Duroz", &failure))
        {
            fprintf(stderr, "%s\n", failure.c_str());
            return 1;
        }
    }
    InitAppShell();
    InstallViewHierarchyHooks();
    SetProcessInitializeFunction(&PlayerProcessInitialize);
    if (ParsePlayerCommandLine(argc, argv) != 1)
        return -1;
    // Reports of a crash wait in the caches folder for behaviour code to read them next run.
    InstallCrashReporter();
    const void* modules = RegisterNativeModules();
    fprintf(stderr, "-> registered mono modules %p\n", modules);
    // Lives for the process, as the system's application delegate does: the engine's clean-up
    // runs before main returns.
    DurozAppController* controller = DUROZ_NEW(DurozAppController, kMemDefault)();
    InstallDisplayShellHooks();
    InstallRenderPluginHooks();
    InstallNotificationShellHooks();
    InstallGameCenterFrameCall();
    InstallGameCenterBindingHooks();
    InstallAdBindingHooks();
    InstallHardwareStatsHooks();
    InstallMovieShellHooks();
    InstallDeviceBindingHooks();
    InstallServiceBindingHooks();
    // Headless unless asked for the window.
    if (options.window)
    {
        ConnectWindowTouches();
        ConnectWindowKeys();
        PresentWindow::SetCloseCallback(&EndOnWindowClose, nullptr);
    }
    ApplicationMain(argc, argv, *controller);
    return 0;
}
