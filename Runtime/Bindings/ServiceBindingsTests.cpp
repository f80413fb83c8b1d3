// The small service classes from behaviour code: "RivizAdudiv.SystemInfo" over a device profile
// and a filled capability record, "RivizAdudiv.LayerMask", "RivizAdudiv.Profiler",
// "RivizAdudivInternal.Reproduction", "RivizAdudiv.CrashReport" over a store of the case and
// "RivizAdudiv.Cursor".
#include <algorithm>
#include <map>
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/Bindings/ServiceBindingHooks.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/Cursor.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // A report with removable false stands for one that the store refuses to delete.
    struct StoredReport
    {
        double seconds;
        std::string text;
        bool removable;
    };
    // Taken in each of the three hooks, because ReadWhileRemoving calls them from several threads.
    // The cases themselves touch the map just before or after a managed call, without the lock.
    std::mutex gReportsMutex;
    // Ordered by identifier, so the hook lists reports by name and not by time.
    std::map<std::string, StoredReport> gReports;

    void ListReports(std::vector<core::string>& identifiers)
    {
        std::lock_guard<std::mutex> lock(gReportsMutex);
        for (const auto& entry : gReports)
            identifiers.push_back(core::string(entry.first.c_str()));
    }
    bool ReadReport(const char* identifier, double& seconds, core::string& text)
    {
        std::lock_guard<std::mutex> lock(gReportsMutex);
        auto found = gReports.find(identifier);
        // Returns before writing either value, as the hook's contract asks.
        if (found == gReports.end())
            return false;
        seconds = found->second.seconds;
        text = found->second.text.c_str();
        return true;
    }
    bool RemoveReport(const char* identifier)
    {
        std::lock_guard<std::mutex> lock(gReportsMutex);
        auto found = gReports.find(identifier);
        // An unknown identifier and a report that refuses removal get the same answer.
        if (found == gReports.end() || !found->second.removable)
            return false;
        gReports.erase(found);
        return true;
    }

    class ServiceBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // A copy of the whole record, since cases overwrite it field by field; TearDown
            // assigns it back.
            m_Caps = GetGraphicsCaps();
            gReports.clear();
            // The order has to follow the members of the struct: list, read, remove.
            GetServiceBindingHooks() = ServiceBindingHooks{ &ListReports, &ReadReport, &RemoveReport };
        }
        void TearDown() override
        {
            // The hooks are global, so they are emptied here to keep later tests from reaching
            // this file's store.
            GetServiceBindingHooks() = ServiceBindingHooks{};
            GetGraphicsCaps() = m_Caps;
            // The player's default; IsEnabled() also reads the device's capability, so it cannot
            // tell what to restore.
            RenderTexture::SetEnabled(true);
            RegisterDefaultTagsAndLayers();
            ResetDeviceInfoForTesting();
            Cursor::Cleanup();
            ScriptBehaviourTest::TearDown();
        }

        // Runs a static method of the test assembly's ServiceCalls and returns its text. A null
        // result becomes "<null>", so it shows up in the comparison instead of failing in the
        // conversion.
        static std::string Text(const char* name, void** arguments = nullptr, int count = 0)
        {
            MonoObject* text = CallTestStatic("ServiceCalls", name, arguments, count);
            return text != nullptr ? ToText(text) : "<null>";
        }

        static DeviceProfile Profile(const char* machine, const char* version)
        {
            // Starts from the profile of the machine running the tests and overrides what the
            // cases compare, so that the expected texts hold on any host.
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.machine = machine;
            profile.deviceName = "Pocket";
            profile.systemName = "iPhone OS";
            profile.systemVersion = version;
            profile.physicalMemoryMB = 1015;
            profile.processorCount = 2;
            profile.hasMacAddress = true;
            // Fixed bytes, so an identifier derived from them is the same on each run.
            const unsigned char mac[6] = { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
            std::copy(mac, mac + 6, profile.macAddress);
            return profile;
        }

        GraphicsCapabilities m_Caps;
    };
}

TEST_F(ServiceBindingsTest, DeviceFactsComeFromTheProfileAndTheFixedAnswers)
{
    // Without this hook the gyroscope reads False, whatever the host has.
    GetDeviceBindingHooks().isGyroAvailable = nullptr;
    SetDeviceProfileForTesting(Profile("iPhone5,2", "6.1"));
    EXPECT_EQ("os=iPhone OS 6.1;processors=2;memory=1015;name=Pocket;model=iPhone5,2;type=1;accelerometer=True;location=True;"
              "gyroscope=False;vibration=True;processor=True",
              Text("DeviceFacts"));
    SetDeviceProfileForTesting(Profile("iPad3,4", "6.1"));
    EXPECT_NE(std::string::npos, Text("DeviceFacts").find(";vibration=False;")) << "only a model beginning iPhone vibrates";
}

// The system version decides the source. Below 7 the identifier is a digest of the hardware
// address, a constant of 32 hex digits for the profile's fixed bytes. From 7 on it is the vendor's
// identifier in the usual UUID text, 32 digits and 4 hyphens, hence the 36.
TEST_F(ServiceBindingsTest, TheDeviceIdentifierIsTheAddressDigestBeforeSevenAndTheVendorsFromSeven)
{
    SetDeviceProfileForTesting(Profile("iPhone5,2", "6.1"));
    EXPECT_EQ("64ef59ed159b1cfd56057da3b82a7677", Text("Identifier"));
    SetDeviceProfileForTesting(Profile("iPhone5,2", "7.0"));
    const std::string vendor = Text("Identifier");
    EXPECT_EQ(std::string(GetVendorIdentifier()), vendor);
    EXPECT_EQ(36u, vendor.size()) << vendor;
    EXPECT_EQ(vendor, Text("Identifier")) << "kept after the first read";
}

TEST_F(ServiceBindingsTest, GraphicsFactsReadTheCapabilityRecordAndRenderTextureSupport)
{
    GraphicsCapabilities& caps = GetGraphicsCaps();
    // Reaches managed code as 127: the fraction is cut off, not rounded.
    caps.videoMemoryMB = 127.9f;
    caps.rendererString = "Tile GPU";
    caps.vendorString = "Maker";
    caps.driverVersionString = "ES 2.0 build 7";
    caps.deviceID = 77;
    caps.vendorID = 4318;
    caps.shaderCaps = 30;
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.imageEffectSupport = 1;
    caps.has3DTexture = true;
    caps.hasComputeShader = false;
    caps.hasInstancing = true;
    caps.sparseTextures = 0;
    caps.hasStencil = true;
    caps.maxMRTs = 4;
    // Not a flag but a level; 1 reads as "Restricted" on the managed side.
    caps.npot = 1;
    caps.maxTextureSize = 4096;
    // All formats are cleared first, so a True from the probe can come just from entry 20.
    for (bool& format : caps.supportsRenderTextureFormat)
        format = false;
    caps.supportsRenderTextureFormat[20] = true;

    RenderTexture::SetEnabled(true);
    EXPECT_EQ("memory=127;name=Tile GPU;vendor=Maker;version=ES 2.0 build 7;id=77;vendorId=4318;shader=30;fill=-1;rt=True;cube=True;"
              "effects=True;3d=True;compute=False;instancing=True;sparse=False;stencil=True;targets=4;vertex=True;npot=Restricted;maxTexture=4096",
              Text("GraphicsFacts"));
    // The probe's two invalid formats raise this in both halves of the case, so the format is
    // checked before the question of whether render textures are enabled.
    const std::string invalid = "ArgumentException: Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat";
    EXPECT_EQ("True|" + invalid + "|" + invalid, Text("RenderTextureFormats"));

    // The record still says True for both kinds of target and 4 for maxMRTs. Switching render
    // textures off overrides it, and the probe reads False and 0.
    RenderTexture::SetEnabled(false);
    const std::string without = Text("GraphicsFacts");
    EXPECT_NE(std::string::npos, without.find(";rt=False;cube=False;effects=False;")) << without;
    EXPECT_NE(std::string::npos, without.find(";targets=0;")) << "no render targets without render textures";
    EXPECT_EQ("False|" + invalid + "|" + invalid, Text("RenderTextureFormats"));
}

TEST_F(ServiceBindingsTest, LayerNamesAndMasks)
{
    RegisterDefaultTagsAndLayers();
    RegisterLayer(8, "Ground");
    RegisterLayer(9, "Sky");
    LogEntryCapture log;
    // 32 and -1 lie outside 0 to 31, which gives two empty names and two log entries. Layers 8 and
    // 9 make 256 + 512 = 768. An unknown name enters its mask as -1, and C# uses just the low five
    // bits of a shift count, so 1 << -1 is 1 << 31, or -2147483648.
    EXPECT_EQ("32=[];-1=[];8=Ground;lower=-1;exact=4;unknown=-1;mask0=0;maskUnknown=-2147483648;mask89=768;int=768", Text("Layers"));
    EXPECT_EQ(2, log.Count("Layer index out of bounds")) << log.Describe();
}

TEST_F(ServiceBindingsTest, TheProfilerIsAbsentAndScreenshotsAreForDevelopmentBuilds)
{
    LogEntryCapture log;
    EXPECT_EQ("supported=False;enabled=False;binary=False;log=null;heap=0;mono=0;"
              "screenshot=DevorIdezodera: This method only works with internal development builds.",
              Text("ProfilerAndReproduction"));
    // Just the setters log; getters and sample calls stay silent.
    EXPECT_EQ(3, log.Count("Profiler is not supported in this build")) << log.Describe();

    // Read on both sides of the call, because the call and its boxed result may allocate and move
    // the total.
    const size_t before = GetMemoryLabelManager().GetTotalAllocatedMemory();
    MonoObject* boxed = CallTestStatic("ServiceCalls", "TotalAllocated");
    const size_t after = GetMemoryLabelManager().GetTotalAllocatedMemory();
    ASSERT_NE(nullptr, boxed);
    const uint32_t managed = *static_cast<uint32_t*>(mono_object_unbox(boxed));
    // Within a MiB of the native total, which may itself be below a MiB.
    const int64_t slack = int64_t(1) << 20;
    // Compared as signed 64-bit values, so that taking the slack from a total below one MiB goes
    // negative instead of wrapping round to a huge bound.
    EXPECT_GE(int64_t(managed), int64_t(std::min(before, after)) - slack);
    EXPECT_LE(int64_t(managed), int64_t(std::max(before, after)) + slack);
}

TEST_F(ServiceBindingsTest, CrashReportsComeSortedByTimeAndOnlyRemovedOnesLeaveTheList)
{
    EXPECT_EQ("list=[];last=null", Text("CrashReports"));
    // By identifier the times run 3, 1, 2 days, so sorting by time must give b, c, a. A day has
    // 86400 seconds, and 2 days and 61 seconds is 1970-01-03 00:01:01.
    gReports = {
        { "a", { 86400.0 * 3, "third", true } },
        { "b", { 86400.0, "first", false } },
        { "c", { 86400.0 * 2 + 61, "second", true } },
    };
    EXPECT_EQ("list=[first@1970-01-02 00:00:00,second@1970-01-03 00:01:01,third@1970-01-04 00:00:00];last=third", Text("CrashReports"));
    // The store refuses to remove b, so it stays in the managed list as well; a and c leave both.
    EXPECT_EQ("[first@1970-01-02 00:00:00]", Text("RemoveAllReports"));
    EXPECT_EQ(1u, gReports.size());
}

TEST_F(ServiceBindingsTest, ReadersOnOtherThreadsSeeWholeListsWhileOneRemoves)
{
    // Starting at 1000 keeps each identifier four digits long, so the map's text order is also the
    // order of time.
    for (int i = 0; i < 200; i++)
        gReports[std::to_string(1000 + i)] = StoredReport{ double(i), "report " + std::to_string(i), true };
    // A reader must never come upon a list that is half changed, which would be reported as torn.
    EXPECT_EQ("before=200;after=0;torn=False", Text("ReadWhileRemoving"));
}

TEST_F(ServiceBindingsTest, SetCursorTakesTheHotSpotAndADestroyedTextureGivesTheDefault)
{
    Object* texture = CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault);
    m_Made.push_back(texture->GetInstanceID());
    MonoObject* wrapper = GetScriptingObject(texture);
    ASSERT_NE(nullptr, wrapper);
    MonoBoolean withHotspot = 1;
    // Mono takes a reference as the pointer itself and a value type by its address. The array
    // therefore sees the later change to withHotspot and can be used again as it is.
    void* arguments[] = { wrapper, &withHotspot };
    CallTestStatic("ServiceCalls", "SetCursor", arguments, 2);
    EXPECT_EQ(texture->GetInstanceID(), Cursor::GetCurrentCursor().textureInstanceID);
    EXPECT_EQ(3.0f, Cursor::GetCurrentCursor().hotspotX);
    EXPECT_EQ(4.0f, Cursor::GetCurrentCursor().hotspotY);
    // Without a hot spot the managed call passes zeros, so nothing of the earlier 3 and 4 remains.
    withHotspot = 0;
    CallTestStatic("ServiceCalls", "SetCursor", arguments, 2);
    EXPECT_EQ(0.0f, Cursor::GetCurrentCursor().hotspotX);
    EXPECT_EQ(0.0f, Cursor::GetCurrentCursor().hotspotY);

    // Destroys just the native texture. The managed wrapper lives on in the arguments, so the next
    // call passes an object with nothing behind it.
    DestroySingleObject(texture);
    CallTestStatic("ServiceCalls", "SetCursor", arguments, 2);
    EXPECT_EQ(Cursor::GetDefaultCursor().textureInstanceID, Cursor::GetCurrentCursor().textureInstanceID);
    EXPECT_EQ("True", Text("WaitSeconds"));
}
