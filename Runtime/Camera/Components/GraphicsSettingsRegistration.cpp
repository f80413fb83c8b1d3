// The graphics settings' class callbacks own the camera registry's lifetime; the registry sits
// above the settings, so the class registers from here.
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(GraphicsSettings)

void GraphicsSettings::InitializeClass()
{
    CreateCameraRegistry();
}

void GraphicsSettings::CleanupClass()
{
    DestroyCameraRegistry();
}
