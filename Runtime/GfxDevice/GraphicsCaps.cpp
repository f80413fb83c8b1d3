/*
 * Holds the process's single capability record and lets the colour space code query its sRGB flag
 * through a hook, installed at runtime initialisation and removed at cleanup.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

GraphicsCapabilities& GetGraphicsCaps()
{
    // Built on first call, so static initialisers may use it.
    static GraphicsCapabilities caps;
    return caps;
}

namespace
{
    // The colour space (Core) asks the device's capabilities through a hook.
    bool CapsHaveSRGBReadWrite()
    {
        return GetGraphicsCaps().hasSRGBReadWrite;
    }

    void InstallSRGBReadWriteQuery()
    {
        SetSRGBReadWriteQuery(CapsHaveSRGBReadWrite);
    }

    void RemoveSRGBReadWriteQuery()
    {
        SetSRGBReadWriteQuery(NULL);
    }

    RegisterRuntimeInitializeAndCleanup s_SRGBReadWriteQueryRegistration(InstallSRGBReadWriteQuery, RemoveSRGBReadWriteQuery);
}
