// The build's player configuration (global manager slot 0): names, orientation, display
// buffers, rendering path and colour space, and the options other platforms use. Loaded first
// of all managers; the fields are read by the subsystems that act on them.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

struct AspectRatios
{
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
    bool others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ratio4x3, "4:3");
        transfer.Transfer(ratio5x4, "5:4");
        transfer.Transfer(ratio16x10, "16:10");
        transfer.Transfer(ratio16x9, "16:9");
        transfer.Transfer(others, "Others");
        transfer.Align();
    }
};

class PlayerSettings : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    PlayerSettings(MemoryLabel label, CreationMode mode);

    // Clamps the rendering path to 0..2 and the colour space to 0..1.
    void CheckConsistency() override;

    // With awake mode 1 or 2 and a graphics device, the default cursor is applied.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Registers the old stored names of the web screen size.
    static void InitializeClass();
    // Runs ApplyDefaultCursor once the graphics device exists.
    static void PostInitializeClass();
    // The stored default cursor and hotspot to the cursor record, when player settings exist.
    static void ApplyDefaultCursor();

    // Orientations 0 to 3; any other logs "orientation out of range" and answers false.
    bool GetAutoRotationAllowed(int orientation) const;
    // The stored colour space where the device can read and write sRGB, else gamma (0).
    int GetEffectiveColorSpace() const;
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }

    bool AndroidProfiler = false;
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    int32_t targetGlesGraphics = 1;
    int32_t targetResolution = 0;
    int32_t accelerometerFrequency = 60;
    core::string companyName;
    core::string productName;
    PPtr<Texture2D> defaultCursor;
    Vector2f cursorHotspot;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t m_RenderingPath = 1;
    int32_t m_MobileRenderingPath = 1;
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = true;
    bool m_Stereoscopic3D = false;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool reserved = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int32_t macFullscreenMode = 2;
    int32_t d3d9FullscreenMode = 1;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int32_t videoMemoryForVertexBuffers = 0;
    AspectRatios m_SupportedAspectRatios;
    core::string iPhoneBundleIdentifier;
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
    // Not stored; nothing on this platform sets them.
    core::string absoluteURL;
    core::string srcValue;

private:
    void ConvertTargetResolution();
};

// Slot 0; null before it is loaded.
PlayerSettings* GetPlayerSettingsPtr();
PlayerSettings& GetPlayerSettings();
