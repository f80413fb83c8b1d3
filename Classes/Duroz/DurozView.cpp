#include "Classes/Duroz/DurozView.h"

#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/DisplayShell.h"
#include "Classes/DurozAppController.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
    void Settings(bool& use32bitColor, bool& use24bitDepth)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        use32bitColor = settings != nullptr ? settings->use32BitDisplayBuffer : true;
        use24bitDepth = settings != nullptr ? settings->use24BitDepthBuffer : true;
    }

    void RequestedRenderingSize(int& width, int& height)
    {
        width = height = -1;
        if (GetDisplayShellCalls().getRequestedRenderingSize != nullptr)
            GetDisplayShellCalls().getRequestedRenderingSize(width, height);
    }
}

void DurozView::RecreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    if (main == nullptr)
        return;
    const DurozRenderingSurface& surface = main->surface;
    bool use32bitColor = true, use24bitDepth = true;
    Settings(use32bitColor, use24bitDepth);
    int requestedW = 0, requestedH = 0;
    RequestedRenderingSize(requestedW, requestedH);
    int reportedW = (int)surface.systemW, reportedH = (int)surface.systemH;
    if (GetDisplayShellCalls().getReportedSurfaceSize != nullptr)
        GetDisplayShellCalls().getReportedSurfaceSize(reportedW, reportedH);

    const bool needed = surface.use32bitColor != use32bitColor || surface.use24bitDepth != use24bitDepth ||
                        (requestedW > 0 && (unsigned)requestedW != surface.targetW) ||
                        (requestedH > 0 && (unsigned)requestedH != surface.targetH) || (unsigned)reportedW != surface.systemW ||
                        (unsigned)reportedH != surface.systemH ||
                        (GetShellState().hasMultisample && GetDesiredMSAASampleCount(0) != surface.msaaSamples) || m_RecreateView;
    if (needed)
        RecreateGLESSurface();
}

void DurozView::RecreateGLESSurface()
{
    ShellState& shell = GetShellState();
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    if (shell.gfxInited && main != nullptr)
    {
        RenderingSurfaceParams params = {};
        params.msaaSampleCount = GetDesiredMSAASampleCount(0);
        RequestedRenderingSize(params.renderW, params.renderH);
        Settings(params.use32bitColor, params.use24bitDepth);
        params.useCVTextureCache = false;
        main->RecreateSurface(params);
        SetDurozRenderBuffersCurrent(&main->surface);
        if (GetDisplayShellCalls().setRenderingSize != nullptr)
            GetDisplayShellCalls().setRenderingSize((int)main->surface.targetW, (int)main->surface.targetH);
        if (shell.playerStarted)
        {
            // The frame that shows the new surface at once is not presented.
            shell.skipPresent = true;
            if (GetDisplayShellCalls().runPlayerFrame != nullptr)
                GetDisplayShellCalls().runPlayerFrame();
            if (IsGfxDevicePresent())
                GetGfxDevice().FinishRendering();
            shell.skipPresent = false;
        }
    }
    m_RecreateView = false;
}
