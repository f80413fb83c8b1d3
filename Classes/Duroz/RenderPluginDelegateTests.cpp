/*
 * Fires the installed shell hooks and checks which render delegates heard them and in what order.
 * Recording delegates append text to one shared log, and failed assertions go to a second one, so
 * a single vector comparison covers both receivers and order. The fixture installs the hooks
 * before a test and puts the shell back afterwards. Tests of the array delegate build it with
 * SetArray, which also hands it to the controller. The lifecycle test goes another way at its end:
 * it posts an application notification after the surface was announced.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/Duroz/RenderPluginDelegate.h"
#include "Classes/Duroz/RenderingSurface.h"
#include "Classes/ShellHooks.h"
#include "Classes/UI/DurozView.h"
#include "Platform/Application/Application.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// One log for all recorders, so the order of the entries also shows the order in which the array's
// elements were reached.
std::vector<std::string> gRenderPluginCalls;
std::vector<std::string> gRenderPluginAssertions;

// Only records, so a test runs on past a failed assertion and can check what happened to the
// remaining elements.
void RecordRenderPluginAssertion(const char* description)
{
    gRenderPluginAssertions.push_back(description);
}

// A plugin's delegate: records what it hears under its name; may change the parameters.
class RecordingDelegate : public RenderPluginDelegate
{
public:
    // The mask decides what the delegate is sent. Every recorder has the overrides below, but
    // apart from mainDisplayInited: an override is reached through the array only when its bit is
    // in the mask.
    static RecordingDelegate* Create(const char* name, unsigned messages)
    {
        return DUROZ_NEW(RecordingDelegate, kMemDefault)(name, messages);
    }
    void OnFrameResolved() override { gRenderPluginCalls.push_back(m_Name + ":frame"); }
    void OnAfterMainDisplaySurfaceRecreate() override { gRenderPluginCalls.push_back(m_Name + ":after"); }
    void OnOrientationChange(int orientation) override { gRenderPluginCalls.push_back(m_Name + ":orientation " + std::to_string(orientation)); }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        // Logged before the change, so the entry shows the value this delegate was given, not the
        // one it leaves for the next.
        gRenderPluginCalls.push_back(m_Name + ":before " + std::to_string(params->msaaSampleCount));
        if (changeSamplesTo >= 0)
            params->msaaSampleCount = changeSamplesTo;
    }
    void MainDisplayInited(DurozRenderingSurface* surface) override
    {
        // The base version stores the surface and registers for notifications; without this call
        // the getter would not return the new surface and the later notification would go unheard.
        RenderPluginDelegate::MainDisplayInited(surface);
        gRenderPluginCalls.push_back(m_Name + ":inited");
    }
    bool RespondsToSelector(const char* selector) const override
    {
        // didBecomeActive: is the notification's selector, separate from the onDidBecomeActive
        // message, and has no Message bit. Only the recorder named lifecycle claims it, which lets
        // the base class register it.
        return RenderPluginDelegate::RespondsToSelector(selector) || (m_Name == "lifecycle" && std::string(selector) == "didBecomeActive:");
    }
    void PerformSelector(const char* selector, const void* argument) override
    {
        if (std::string(selector) == "didBecomeActive:")
            gRenderPluginCalls.push_back(m_Name + ":didBecomeActive");
        else
            RenderPluginDelegate::PerformSelector(selector, argument);
    }
    // Negative leaves the parameters alone; 0 is a real change, to a count of 0.
    int changeSamplesTo = -1;

private:
    RecordingDelegate(const char* name, unsigned messages)
        : RenderPluginDelegate(messages)
        , m_Name(name) {}
    std::string m_Name;
};

// Answers the frame message but is no render delegate.
class ForeignObject : public PlatformObject
{
public:
    static ForeignObject* Create() { return DUROZ_NEW(ForeignObject, kMemDefault)(); }
    // Claims every selector, so when the array passes this object over, the reason can only be its
    // type.
    bool RespondsToSelector(const char*) const override { return true; }
    void PerformSelector(const char* selector, const void*) override { gRenderPluginCalls.push_back(std::string("foreign:") + selector); }

private:
    ForeignObject()
        : PlatformObject(kOther) {}
};

class RenderPluginDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gRenderPluginCalls.clear();
        gRenderPluginAssertions.clear();
        // The copies are taken before InstallRenderPluginHooks runs; taken after it, they would
        // make TearDown put the installed hooks back.
        m_SavedShell = GetShellHooks();
        m_SavedView = GetDurozViewHooks();
        m_SavedAssertion = SetAssertionHandler(&RecordRenderPluginAssertion);
        InstallRenderPluginHooks();
    }
    void TearDown() override
    {
        // Drops the controller's reference, so no delegate of this test hears the hooks of the
        // next one.
        SetRenderDelegate(nullptr);
        SetAssertionHandler(m_SavedAssertion);
        GetShellHooks() = m_SavedShell;
        GetDurozViewHooks() = m_SavedView;
        ResetDisplayShellHooks();
    }
    // An array delegate over the elements, set as the render delegate; the caller's references go.
    RenderPluginArrayDelegate* SetArray(std::vector<PlatformObject*> elements)
    {
        PlatformArray* array = PlatformArray::Create();
        for (PlatformObject* element : elements)
        {
            // The array holds its own reference once the element is added, so raw pointers a test
            // keeps stay usable while the array lives.
            array->Add(element);
            element->Release();
        }
        RenderPluginArrayDelegate* fan = RenderPluginArrayDelegate::Create();
        fan->SetDelegateArray(array);
        array->Release();
        SetRenderDelegate(fan);
        fan->Release();
        // Still valid after the Release above, because the controller retains the delegate until
        // TearDown clears it.
        return fan;
    }

    ShellHooks m_SavedShell;
    DurozViewHooks m_SavedView;
    AssertionHandler m_SavedAssertion = nullptr;
};
} // namespace

TEST_F(RenderPluginDelegateTest, WithoutARenderDelegateNothingIsSent)
{
    GetShellHooks().mainDisplayInited();
    RenderingSurfaceParams params = {};
    GetDisplayShellHooks().onBeforeMainDisplaySurfaceRecreate(&params);
    GetDisplayShellHooks().onAfterMainDisplaySurfaceRecreate();
    GetDisplayShellHooks().onFrameResolved();
    GetDurozViewHooks().orientationChange(3);
    EXPECT_TRUE(gRenderPluginCalls.empty());
    EXPECT_TRUE(gRenderPluginAssertions.empty());
}

TEST_F(RenderPluginDelegateTest, OnlyTheElementThatImplementsAFrameMessageHearsIt)
{
    SetArray({RecordingDelegate::Create("first", RenderPluginDelegate::kAfterMainDisplaySurfaceRecreate),
              RecordingDelegate::Create("second", RenderPluginDelegate::kFrameResolved)});
    GetDisplayShellHooks().onFrameResolved();
    GetDisplayShellHooks().onFrameResolved();
    GetDisplayShellHooks().onAfterMainDisplaySurfaceRecreate();
    // Neither mask has kOrientationChange, so this adds no entry.
    GetDurozViewHooks().orientationChange(4);
    EXPECT_EQ((std::vector<std::string>{"second:frame", "second:frame", "first:after"}), gRenderPluginCalls);
}

TEST_F(RenderPluginDelegateTest, ParametersChangedByOneElementReachTheNextAndTheRecreation)
{
    const unsigned before = RenderPluginDelegate::kBeforeMainDisplaySurfaceRecreate;
    RecordingDelegate* first = RecordingDelegate::Create("first", before);
    first->changeSamplesTo = 4;
    SetArray({first, RecordingDelegate::Create("second", before | RenderPluginDelegate::kOrientationChange)});
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = 0;
    // Both elements get the same struct: first logs 0 and writes 4, second then logs 4, and the
    // caller finds 4 afterwards.
    GetDisplayShellHooks().onBeforeMainDisplaySurfaceRecreate(&params);
    GetDurozViewHooks().orientationChange(3);
    EXPECT_EQ(4, params.msaaSampleCount);
    EXPECT_EQ((std::vector<std::string>{"first:before 0", "second:before 4", "second:orientation 3"}), gRenderPluginCalls);
}

TEST_F(RenderPluginDelegateTest, MainDisplayInitedStoresTheSurfaceAndRegistersForLifecycleNotifications)
{
    RecordingDelegate* plain = RecordingDelegate::Create("lifecycle", 0);
    RenderPluginArrayDelegate* fan = SetArray({plain});
    DurozRenderingSurface surface = {};
    // The array delegate stores the surface for itself and also passes the message on, which is
    // why both getters are checked.
    AppControllerRenderPluginMethodWithArg(kRenderPluginMainDisplayInited, &surface);
    EXPECT_EQ(&surface, fan->GetMainDisplaySurface());
    EXPECT_EQ(&surface, plain->GetMainDisplaySurface());
    EXPECT_EQ((std::vector<std::string>{"lifecycle:inited"}), gRenderPluginCalls);
    // Travels through the notification center, not the render delegate, and is heard because of
    // the registration made during mainDisplayInited:.
    NotificationCenter::Default().Post(kApplicationDidBecomeActiveNotification, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"lifecycle:inited", "lifecycle:didBecomeActive"}), gRenderPluginCalls);
}

TEST_F(RenderPluginDelegateTest, AnElementThatIsNoRenderDelegateAssertsEvenWhenItAnswers)
{
    // The foreign object comes first, so the second element's entry proves that the array goes on
    // after the assertion.
    SetArray({ForeignObject::Create(), RecordingDelegate::Create("second", RenderPluginDelegate::kFrameResolved)});
    GetDisplayShellHooks().onFrameResolved();
    EXPECT_EQ((std::vector<std::string>{"only render delegates can be added to RenderPluginArrayDelegate"}), gRenderPluginAssertions);
    EXPECT_EQ((std::vector<std::string>{"second:frame"}), gRenderPluginCalls);
}

TEST_F(RenderPluginDelegateTest, TheBaseDelegateAnswersOnlyMainDisplayInited)
{
    RenderPluginDelegate* base = RenderPluginDelegate::Create();
    EXPECT_TRUE(base->RespondsToSelector("mainDisplayInited:"));
    // The base delegate's mask is 0, so known messages are refused just like the unknown and the
    // empty name.
    for (const char* selector : {"onFrameResolved", "onBeforeMainDisplaySurfaceRecreate:", "onOrientationChange:", "unknown", ""})
        EXPECT_FALSE(base->RespondsToSelector(selector)) << selector;
    base->Release();
}
