// Platform objects held by behaviour code, read through the plugin entry points, and objects
// that follow the application's life cycle by the handlers they answer.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Classes/AppShell.h"
#include "Classes/DurozPlatformObjects.h"
#include "Platform/Application/Application.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Support/FakeApp.h"

namespace
{
    // Answers only the handlers it was made with; records the notifications' names.
    class LifecycleProbe : public PlatformObject
    {
    public:
        // The constructor is private, so a probe is made here, on the heap, and the test gives it
        // back with Release.
        static LifecycleProbe* Create(std::vector<std::string> handlers)
        {
            LifecycleProbe* probe = DUROZ_NEW(LifecycleProbe, kMemDefault)();
            probe->m_Handlers = handlers;
            return probe;
        }
        bool RespondsToSelector(const char* selector) const override
        {
            for (const std::string& handler : m_Handlers)
            {
                // Compares the text, not the pointers, so a selector matches wherever its string
                // is stored.
                if (handler == selector)
                    return true;
            }
            return false;
        }
        void PerformSelector(const char* selector, const void* argument) override
        {
            // The argument is the PlatformNotification made for this delivery; const is dropped
            // because the entry point takes a plain void*.
            void* notification = const_cast<void*>(argument);
            // The name is copied into the string at once, since the notification is released after
            // this call. An entry reads like "willTerminate:
            // UIApplicationWillTerminateNotification".
            heard.push_back(std::string(selector) + " " + DurozNSNotification_Name(notification));
        }
        std::vector<std::string> heard;

    private:
        LifecycleProbe()
            : PlatformObject(kOther)
        {
        }
        std::vector<std::string> m_Handlers;
    };

    // Overrides nothing, so what the probes hear comes to them through the notifications and not
    // through the delegate.
    class QuietDelegate : public ApplicationDelegate
    {
    };
}

TEST(DurozPlatformObjects, AListenerHearsExactlyTheHandlersItAnswers)
{
    // One probe answers two handlers and the other all six, so the same run shows both the
    // filtering and the full set.
    LifecycleProbe* probe = LifecycleProbe::Create({ "willResignActive:", "willTerminate:" });
    LifecycleProbe* all = LifecycleProbe::Create({ "didFinishLaunching:", "didBecomeActive:", "willResignActive:", "didEnterBackground:",
                                                   "willEnterForeground:", "willTerminate:" });
    RegisterAppLifecycleListener(probe);
    RegisterAppLifecycleListener(all);
    {
        // Declared before the app so that it is destroyed after it.
        QuietDelegate delegate;
        FakeApp app(delegate);
        app.Launch();
        app.Activate();
        app.Resign();
        app.EnterBackground();
        app.EnterForeground();
        // No row of the handler table matches a memory warning, so the full probe still ends with
        // six entries and not seven.
        app.MemoryWarning();
        app.Terminate();
    }
    // The order is that of the calls above: the app resigns before it terminates.
    const std::vector<std::string> expected = { "willResignActive: UIApplicationWillResignActiveNotification",
                                                "willTerminate: UIApplicationWillTerminateNotification" };
    EXPECT_EQ(expected, probe->heard);
    EXPECT_EQ(6u, all->heard.size());
    EXPECT_EQ("didFinishLaunching: UIApplicationDidFinishLaunchingNotification", all->heard.front());
    // Registration does not retain the probes, so they must be removed before the Release calls at
    // the end.
    RemoveAppLifecycleListener(probe);
    RemoveAppLifecycleListener(all);
    {
        QuietDelegate delegate;
        FakeApp app(delegate);
        // An activation would add a seventh entry to the full probe if its observation were still
        // in place.
        app.Activate();
    }
    EXPECT_EQ(6u, all->heard.size()) << "a removed listener hears nothing more";
    probe->Release();
    all->Release();
}

TEST(DurozPlatformObjects, ErrorsAnswerTheirCodeAndTextsAndNullWhenAbsent)
{
    PlatformError* full = PlatformError::Create("NSURLErrorDomain", -1009, "The Internet connection appears to be offline.", "No network");
    // Made without a reason and with a null description, so both texts must come back as null
    // while the code is still read.
    PlatformError* bare = PlatformError::Create("NSURLErrorDomain", 7, nullptr);
    EXPECT_EQ(-1009, DurozNSError_Code(full));
    EXPECT_STREQ("The Internet connection appears to be offline.", DurozNSError_Description(full));
    EXPECT_STREQ("No network", DurozNSError_Reason(full));
    EXPECT_EQ(7, DurozNSError_Code(bare));
    EXPECT_EQ(nullptr, DurozNSError_Description(bare));
    EXPECT_EQ(nullptr, DurozNSError_Reason(bare));
    EXPECT_EQ(0, DurozNSError_Code(nullptr));
    EXPECT_EQ(nullptr, DurozNSError_Reason(nullptr));
    // A live object of the wrong kind, which takes a different path from null: the kind check has
    // to turn it away before a cast to error or notification.
    PlatformStringObject* notAnError = PlatformStringObject::Create("text");
    EXPECT_EQ(nullptr, DurozNSError_Description(notAnError));
    EXPECT_EQ(nullptr, DurozNSNotification_Name(notAnError));
    notAnError->Release();
    full->Release();
    bare->Release();
}

TEST(DurozPlatformObjects, RetainAndReleaseCountOneReferenceEach)
{
    PlatformError* error = PlatformError::Create("d", 1, "x");
    // Create leaves one reference; retaining makes it 2 and returns the same pointer, and the
    // release brings it back to 1.
    EXPECT_EQ(error, DurozNSObject_RetainObject(error));
    EXPECT_EQ(2, error->GetRetainCount());
    DurozNSObject_ReleaseObject(error);
    EXPECT_EQ(1, error->GetRetainCount());
    EXPECT_EQ(nullptr, DurozNSObject_RetainObject(nullptr));
    DurozNSObject_ReleaseObject(nullptr);
    error->Release();
}

TEST(DurozPlatformObjects, TheNativePluginTableNamesTheSixEntryPoints)
{
    // Mirrors the block that RegisterNativeModules returns untyped, so the order and types of
    // these fields have to match it.
    struct Table
    {
        int count;
        const NativePluginEntry* entries;
    };
    const Table* table = static_cast<const Table*>(RegisterNativeModules());
    // Stops the test on a wrong count, so the loop below cannot read past the entries.
    ASSERT_EQ(6, table->count);
    const char* const names[] = { "DurozNSObject_RetainObject", "DurozNSObject_ReleaseObject", "DurozNSError_Code",
                                  "DurozNSError_Description", "DurozNSError_Reason", "DurozNSNotification_Name" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(names[i], table->entries[i].name);
        EXPECT_NE(nullptr, table->entries[i].function);
    }
    // The loop only shows that the functions are not null; this ties one name to its own function,
    // index 4 counting from 0.
    EXPECT_EQ(reinterpret_cast<void*>(&DurozNSError_Reason), table->entries[4].function);
}
