/*
 * Keeps the player's configuration, moves it to and from its stored form, and hands parts of it to
 * other code. One Transfer serves reading, writing and type tree generation, so the order of its
 * statements is the stored layout. Range limits sit apart in CheckConsistency, which Transfer does
 * not call. The default cursor reaches the cursor record by two routes: from AwakeFromLoad when a
 * real device is present, or from PostInitializeClass by way of the manager slot.
 */
#include "Runtime/Player/Settings/PlayerSettings.h"
#include <algorithm>
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Player/Cursor.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/SettingsQueryHooks.h"
#include "Runtime/Serialization/TypeTree.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(PlayerSettings)
DUROZ_IMPLEMENT_SERIALIZE(PlayerSettings)

namespace
{
    // The bundle cache names entries after the bundle identifier.
    bool BundleIdentifierOfSettings(core::string& identifier)
    {
        // The slot is looked up at each query, so the answer follows whatever settings it holds at
        // that moment. When it is empty the caller gets false and its string is left untouched.
        PlayerSettings* settings = GetPlayerSettingsPtr();
        if (settings == nullptr)
            return false;
        identifier = settings->iPhoneBundleIdentifier;
        return true;
    }

    void InstallBundleIdentifierQuery()
    {
        SetBundleIdentifierQuery(BundleIdentifierOfSettings);
    }

    void RemoveBundleIdentifierQuery()
    {
        SetBundleIdentifierQuery(nullptr);
    }

    // Nothing here calls the two functions directly: this static object registers them as the
    // initialise and cleanup pair.
    RegisterRuntimeInitializeAndCleanup gBundleIdentifierRegistration(InstallBundleIdentifierQuery, RemoveBundleIdentifierQuery);
}

PlayerSettings::PlayerSettings(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , iPhoneBundleIdentifier("com.Company.ProductName")
{
}

void PlayerSettings::InitializeClass()
{
    // The arguments are class, old name, new name. The new name must match the one Transfer uses,
    // or values stored under the old name find no field.
    RegisterFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::PostInitializeClass()
{
    ApplyDefaultCursor();
}

void PlayerSettings::ApplyDefaultCursor()
{
    // A static method has no object of its own, so the settings come from the manager slot, which
    // may still be empty.
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return;
    Cursor::SetDefaultCursor(settings->defaultCursor.ResolveObject(), settings->cursorHotspot.x, settings->cursorHotspot.y);
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Until a real device exists, the class post-initialisation applies the cursor.
    if ((mode == kAwakeLoadedOnMainThread || mode == kAwakeCachedBundle) && &GetGfxDevice() != &GetNullGfxDevice())
    {
        // Reads this object's own fields rather than the slot, so it works before these settings
        // have become the global ones.
        Cursor::SetDefaultCursor(defaultCursor.ResolveObject(), cursorHotspot.x, cursorHotspot.y);
    }
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    switch (orientation)
    {
        // The numbering follows the order in which Transfer stores the four flags: 2 is landscape
        // right and 3 is landscape left.
        case 0: return allowedAutorotateToPortrait;
        case 1: return allowedAutorotateToPortraitUpsideDown;
        case 2: return allowedAutorotateToLandscapeRight;
        case 3: return allowedAutorotateToLandscapeLeft;
        default:
            ErrorString("orientation out of range");
            return false;
    }
}

int PlayerSettings::GetEffectiveColorSpace() const
{
    return GetGraphicsCaps().hasSRGBReadWrite ? m_ActiveColorSpace : 0;
}

void PlayerSettings::CheckConsistency()
{
    // The inner max lifts negatives to 0 and the outer min caps the top, so 5 becomes 2 and -3
    // becomes 0.
    m_RenderingPath = std::min(std::max(m_RenderingPath, 0), 2);
    m_ActiveColorSpace = std::min(std::max(m_ActiveColorSpace, 0), 1);
}

// Old values the iOS shell no longer knows.
void PlayerSettings::ConvertTargetResolution()
{
    // Neither result, 0 or 6, is itself an old value, so repeating the conversion changes nothing.
    // That matters because it runs on each transfer.
    if (targetResolution == 2)
        targetResolution = 0;
    else if (targetResolution == 1)
        targetResolution = 6;
}

template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(AndroidProfiler);
    // A bool takes one byte, so this pads to the next multiple of four and puts the orientation at
    // offset 4. Moving a field or an Align shifts everything stored after it.
    transfer.Align();
    TRANSFER(defaultScreenOrientation);
    TRANSFER(targetDevice);
    TRANSFER(targetGlesGraphics);
    TRANSFER(targetResolution);
    // Has to come after the field's own transfer: a read has only now filled it in, while a write
    // has already sent out the unconverted value.
    ConvertTargetResolution();
    TRANSFER(accelerometerFrequency);
    transfer.Align();
    TRANSFER(companyName);
    TRANSFER(productName);
    TRANSFER(defaultCursor);
    TRANSFER_WITH_META(cursorHotspot, 0x200000);
    TRANSFER(defaultScreenWidth);
    TRANSFER(defaultScreenHeight);
    TRANSFER(defaultScreenWidthWeb);
    TRANSFER(defaultScreenHeightWeb);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_MobileRenderingPath);
    TRANSFER(m_ActiveColorSpace);
    TRANSFER(m_MTRendering);
    TRANSFER(m_MobileMTRendering);
    TRANSFER(m_UseDX11);
    TRANSFER(m_Stereoscopic3D);
    transfer.Align();
    TRANSFER(iosShowActivityIndicatorOnLoading);
    TRANSFER(androidShowActivityIndicatorOnLoading);
    TRANSFER(displayResolutionDialog);
    TRANSFER(allowedAutorotateToPortrait);
    TRANSFER(allowedAutorotateToPortraitUpsideDown);
    TRANSFER(allowedAutorotateToLandscapeRight);
    TRANSFER(allowedAutorotateToLandscapeLeft);
    TRANSFER(useOSAutorotation);
    TRANSFER(use32BitDisplayBuffer);
    TRANSFER(use24BitDepthBuffer);
    transfer.Align();
    TRANSFER(defaultIsFullScreen);
    TRANSFER(defaultIsNativeResolution);
    TRANSFER(runInBackground);
    TRANSFER(captureSingleScreen);
    // The stored names of this field and the next contain spaces, so they are spelled out instead
    // of being taken from the member names.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    TRANSFER(enableHWStatistics);
    TRANSFER(usePlayerLog);
    TRANSFER(stripPhysics);
    TRANSFER(forceSingleInstance);
    TRANSFER(resizableWindow);
    // Holds a byte in the middle of a run of bools; without it, gpuSkinning and the bools up to
    // the next Align would each be read one byte early.
    TRANSFER(reserved);
    TRANSFER(gpuSkinning);
    TRANSFER(xboxPIXTextureCapture);
    TRANSFER(xboxEnableAvatar);
    TRANSFER(xboxEnableKinect);
    TRANSFER(xboxEnableKinectAutoTracking);
    TRANSFER(xboxEnableFitness);
    TRANSFER(visibleInBackground);
    transfer.Align();
    TRANSFER(macFullscreenMode);
    TRANSFER(d3d9FullscreenMode);
    TRANSFER(xboxSpeechDB);
    TRANSFER(xboxEnableHeadOrientation);
    TRANSFER(xboxEnableGuest);
    transfer.Align();
    TRANSFER(videoMemoryForVertexBuffers);
    TRANSFER(m_SupportedAspectRatios);
    TRANSFER(iPhoneBundleIdentifier);
    TRANSFER(metroEnableIndependentInputSource);
    TRANSFER(metroEnableLowLatencyPresentationAPI);
    transfer.Align();
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerFromContext(ManagerContext::kPlayerSettings));
}

PlayerSettings& GetPlayerSettings()
{
    // Needs a filled slot, since the pointer is dereferenced unchecked. Code that can run before
    // loading has to use GetPlayerSettingsPtr and test for null.
    return *GetPlayerSettingsPtr();
}
