// "RivizAdudiv.Application" as behaviour code calls it: user authorization on its own, then
// the rest through behaviour code of the test assembly, over a documents folder under a
// temporary root and the global managers the player reads.
#include <gtest/gtest.h>
#include <csignal>
#include <map>
#include <thread>
#include <sys/stat.h>
#include <nlohmann/json.hpp>
#include "Platform/Application/ExternalURL.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/ScriptingCallbacks.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Runtime/Serialization/AsyncOperation.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // A method of the engine assembly's class by name and parameter count, any access.
    MonoObject* CallEngineMethod(MonoClass* klass, const char* name, MonoObject* self, void** arguments, int count)
    {
        // Lookup goes by name and parameter count alone, so the count must match the managed
        // signature. A null class ends in the same null method as a missing name, and both fail
        // the test under the method's name instead of crashing in the invoke.
        MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, count) : nullptr;
        EXPECT_NE(nullptr, method) << name;
        if (method == nullptr)
            return nullptr;
        // With somewhere to put it, Mono stores a managed exception here instead of letting it
        // pass through native frames. The result is meaningful only while this stays null.
        MonoObject* raised = nullptr;
        MonoObject* result = mono_runtime_invoke(method, self, arguments, &raised);
        EXPECT_EQ(nullptr, raised) << name << " threw";
        return result;
    }

    // Calls the engine assembly's methods by name through the runtime, with no behaviour code in
    // between. The helpers are static and keep nothing; the state that carries over from one call
    // to the next is in the native authorization manager.
    class UserAuthorizationBindingTest : public HostedRuntimeTest
    {
    protected:
        static MonoObject* Call(const char* className, const char* name, MonoObject* self, void** arguments, int count)
        {
            return CallEngineMethod(EngineClass(className), name, self, arguments, count);
        }
        static MonoObject* Request(int mode)
        {
            // The runtime takes a value type as the address of its storage and a reference type as
            // the object itself. The local has to live until the call returns.
            void* arguments[] = { &mode };
            return Call("Application", "RequestUserAuthorization", nullptr, arguments, 1);
        }
        static bool Has(int mode)
        {
            void* arguments[] = { &mode };
            MonoObject* answer = Call("Application", "HasUserAuthorization", nullptr, arguments, 1);
            // A returned value type arrives boxed, and unboxing gives a pointer to the value
            // inside the object. A call that failed gives null, which reads as false.
            return answer != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(answer)) != 0;
        }
        static int RequestMode()
        {
            MonoObject* answer = Call("Application", "GetUserAuthorizationRequestMode_Internal", nullptr, nullptr, 0);
            // -1 marks a call that gave no answer. It can't be 0, because 0 is what the manager
            // reports when no request is waiting.
            return answer != nullptr ? *static_cast<int*>(mono_object_unbox(answer)) : -1;
        }
        static void Reply(bool granted)
        {
            // A managed bool is passed as a MonoBoolean, so the C++ bool is converted before its
            // address is taken.
            MonoBoolean reply = granted ? 1 : 0;
            MonoBoolean remember = 0;
            void* arguments[] = { &reply, &remember };
            Call("Application", "ReplyToUserAuthorizationRequest", nullptr, arguments, 2);
        }
        static bool IsDone(MonoObject* operation)
        {
            MonoObject* answer = Call("AsyncOperation", "get_isDone", operation, nullptr, 0);
            return answer != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(answer)) != 0;
        }
    };
}

TEST_F(UserAuthorizationBindingTest, RequestsAndRepliesReachTheManager)
{
    // Modes are bits: 3 asks for 1 and 2 together and holds only when both are granted, while 4 is
    // a separate mode that is still missing at this point.
    EXPECT_TRUE(Has(1));
    EXPECT_TRUE(Has(3)) << "web camera and microphone start granted";
    EXPECT_FALSE(Has(4));
    // Asking for what is already granted still returns an operation, one that is finished from the
    // start, and leaves no request behind. A script can therefore wait on the result without
    // checking first.
    MonoObject* granted = Request(3);
    ASSERT_NE(nullptr, granted);
    EXPECT_TRUE(IsDone(granted)) << "nothing to ask for";
    EXPECT_EQ(0, RequestMode());

    // Mode 4 is not granted, so the operation stays open and the mode is held as the waiting
    // request. The managed and the native getter must report the same 4, since both read one
    // manager.
    MonoObject* pending = Request(4);
    ASSERT_NE(nullptr, pending);
    EXPECT_FALSE(IsDone(pending));
    EXPECT_EQ(4, RequestMode());
    EXPECT_EQ(4, GetUserAuthorizationManager().GetUserAuthorizationRequestMode());

    // The reply completes the operation handed out earlier, clears the waiting mode back to 0 and
    // adds 4 to the granted modes.
    Reply(true);
    EXPECT_TRUE(IsDone(pending));
    EXPECT_EQ(0, RequestMode());
    EXPECT_TRUE(Has(4));
}


namespace
{
    // Turns lines of "name=value" into a map. The cut is at the first equals sign, so "a=1\nb=x=y"
    // gives a as "1" and b as "x=y". A line without an equals sign is dropped, and a repeated name
    // keeps its last value.
    std::map<std::string, std::string> ParseFacts(const std::string& text)
    {
        std::map<std::string, std::string> facts;
        size_t start = 0;
        // The bound includes size() itself, where a text ending in a newline leaves one empty line
        // that is then dropped. The last line sets start to size() + 1, which ends the loop: for
        // "a=1", end is 3 and start becomes 4.
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                facts[line.substr(0, equals)] = line.substr(equals + 1);
            start = end + 1;
        }
        return facts;
    }

    // Empty text gives no parts, not one empty part, so a count of calls heard is 0 when nothing
    // was recorded. Otherwise there is one part more than there are separators: "a;" gives "a" and
    // "".
    std::vector<std::string> Split(const std::string& text, char separator)
    {
        std::vector<std::string> parts;
        if (text.empty())
            return parts;
        size_t start = 0;
        for (;;)
        {
            const size_t at = text.find(separator, start);
            parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos)
                return parts;
            start = at + 1;
        }
    }

    bool EndsWith(const std::string& text, const std::string& end)
    {
        // The size check has to come first. The subtraction is unsigned, so a text shorter than
        // the ending would wrap to a huge position and make compare throw.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    // Gives each test its own settings objects and folder root, installed in process-wide places
    // where the bindings look them up. TearDown must undo whatever SetUp or a test body puts
    // there, or it carries over into the next test.
    class ApplicationBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure in the base SetUp only returns from that function, so it has
            // to be checked here. TearDown still runs after an early return and must cope with an
            // empty m_Root and null managers.
            if (IsSkipped() || HasFatalFailure())
                return;
            // The package folder is asked once per process: the system's, before the root moves.
            GetDataFolder();
            m_Root = MakeTemporaryFolder("application-bindings");
            ASSERT_FALSE(m_Root.empty());
            // From here on the documents and caches folders resolve below the temporary root, so
            // the tests create nothing in the user's real folders.
            SystemFolders::SetRootForTesting(m_Root.c_str());
            m_PlayerSettings = Make<PlayerSettings>();
            m_Input = Make<InputManager>();
            m_Build = Make<BuildSettings>();
            // The bindings reach the managers through these context slots. A value a test writes
            // to m_PlayerSettings is therefore what the managed getter returns, and a managed
            // setter changes the same object.
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_PlayerSettings);
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
            SetManagerPtrInContext(ManagerContext::kBuildSettings, m_Build);
        }

        void TearDown() override
        {
            SetScriptingLogCallbackDefined(false, false);
            SetPlayerPauseState(kPlayerRunning);
            // -1 is the value the frame rate test expects to find before it sets any rate.
            SetTargetFrameRate(-1);
            // The slots are global and would go on pointing at this test's managers, so they are
            // emptied before the base fixture is torn down.
            for (int slot : { ManagerContext::kPlayerSettings, ManagerContext::kInputManager, ManagerContext::kBuildSettings })
                SetManagerPtrInContext(slot, nullptr);
            // Returns the manager to the state UserAuthorizationBindingTest expects at its start:
            // web camera and microphone granted, nothing else.
            GetUserAuthorizationManager().ResetForTesting(UserAuthorizationManager::kWebCam | UserAuthorizationManager::kMicrophone);
            ResetExternalURLsForTesting();
            UserDefaults::ResetForTesting();
            // The system language is kept after its first ask, so resetting the preferred
            // languages alone would leave the old answer in place for later tests.
            ResetDeviceInfoForTesting();
            // The folders stop pointing at the temporary root before that root is removed.
            SystemFolders::ResetForTesting();
            if (!m_Root.empty())
                RemoveTemporaryFolder(m_Root);
            ScriptBehaviourTest::TearDown();
        }

        // A null C string becomes a null managed reference. The domain is asked for on each call
        // because a test can leave its domain and enter another one.
        static MonoString* Text(const char* text)
        {
            return text != nullptr ? mono_string_new(mono_domain_get(), text) : nullptr;
        }
        static bool Bool(MonoObject* boxed)
        {
            return boxed != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
        }
        static int Int(MonoObject* boxed)
        {
            // -1 is a genuine answer for the frame rate, so a missing result gets a value that
            // none of the tests expects.
            return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1000;
        }
        // A static method of "RivizAdudiv.Application", any access.
        static MonoObject* CallApplication(const char* name, void** arguments, int count)
        {
            return CallEngineMethod(EngineClass("Application"), name, nullptr, arguments, count);
        }

        // Runs the managed side again on each call and parses its text, so settings have to be
        // changed before the call. The map is a snapshot and does not follow later changes.
        std::map<std::string, std::string> Facts()
        {
            return ParseFacts(ToText(CallTestStatic("ApplicationFacts", "Describe")));
        }

        // The callback is chosen by a name the test assembly knows. "none" registers null, which
        // is how a test takes the callback away again.
        static void RegisterLogCallback(const char* callback, bool threaded)
        {
            MonoBoolean isThreaded = threaded ? 1 : 0;
            // The string goes in as the object itself, the flag as an address.
            void* arguments[] = { Text(callback), &isThreaded };
            CallTestStatic("LogCallbacks", "Register", arguments, 2);
        }
        static void ScriptLog(const char* message)
        {
            void* arguments[] = { Text(message) };
            CallTestStatic("LogCallbacks", "Log", arguments, 1);
        }
        static void ScriptWarn(const char* message)
        {
            void* arguments[] = { Text(message) };
            CallTestStatic("LogCallbacks", "Warn", arguments, 1);
        }
        // What each callback heard, one "callback|message|type|stack trace|thread" each.
        static std::vector<std::string> Heard()
        {
            // Taking the record also empties it, so each call returns only what was heard since
            // the last one.
            return Split(TakeRecorded(), ';');
        }

        // The name picks one of the argument sets prepared in the test assembly. The result is
        // "ok", or the full type name of the exception that the call raised.
        static std::string ExternalCall(const char* name)
        {
            void* arguments[] = { Text(name) };
            return ToText(CallTestStatic("ExternalCalls", "Call", arguments, 1));
        }

        // Stays empty until SetUp has made the folder; TearDown uses that to know whether there is
        // anything to remove.
        std::string m_Root;
        PlayerSettings* m_PlayerSettings = nullptr;
        InputManager* m_Input = nullptr;
        BuildSettings* m_Build = nullptr;
    };
}

TEST_F(ApplicationBindingsTest, ThePlatformFactsAreThoseOfThePlayer)
{
    m_Build->m_Version = "4.5.4p2";
    // The version text is set first, so that it is already in place when the object is awakened,
    // as it would be for one read from a file.
    m_Build->AwakeFromLoad(kAwakeCreatedByCode);
    m_PlayerSettings->absoluteURL = "http://example.com/game/page.html";
    m_PlayerSettings->srcValue = "game.data";
    std::map<std::string, std::string> facts = Facts();
    EXPECT_EQ("8", facts["platform"]);
    EXPECT_EQ("False", facts["isEditor"]);
    EXPECT_EQ("True", facts["isPlayer"]);
    EXPECT_EQ("False", facts["isWebPlayer"]);
    EXPECT_EQ("4.5.4p2", facts["durozVersion"]);
    EXPECT_EQ("True", facts["numericVersion"]);
    EXPECT_EQ("0", facts["numericEmpty"]);
    char packed[16];
    // Gives "0454A002", eight upper-case digits with the leading zero kept. The 4, 5 and 4 of
    // "4.5.4p2" can be read off in order, with its final 2 in the last digit.
    snprintf(packed, sizeof(packed), "%08X", 0x0454A002u);
    EXPECT_EQ(packed, facts["buildVersion"]) << "the settings' version, packed";
    EXPECT_EQ("False", facts["webSecurityEnabled"]);
    EXPECT_EQ("", facts["webSecurityHostUrl"]);
    EXPECT_EQ("game.data", facts["srcValue"]);
    EXPECT_EQ("http://example.com/game/page.html", facts["absoluteURL"]);
    // The property exists under two spellings, and both must give the same address.
    EXPECT_EQ(facts["absoluteURL"], facts["absoluteUrl"]);
    EXPECT_EQ("0", facts["streamedBytes"]);
    EXPECT_EQ("1", facts["progressOfName"]);
    EXPECT_EQ("0", facts["progressOfMinusOne"]);
}

TEST_F(ApplicationBindingsTest, ThePathsAreTheDataFolderItsRawFolderAndTheMadeUserFolders)
{
    // This has to run before the stat calls below: reading the two user paths is what creates
    // their folders, and the fixture makes neither.
    std::map<std::string, std::string> facts = Facts();
    EXPECT_TRUE(EndsWith(facts["dataPath"], "/Data")) << facts["dataPath"];
    // The data path does not move with the temporary root, because SetUp asked for it before
    // setting that root.
    EXPECT_EQ(std::string(GetDataFolder().c_str()), facts["dataPath"]);
    EXPECT_EQ(facts["dataPath"] + "/Raw", facts["streamingAssetsPath"]);
    EXPECT_EQ(m_Root + "/Documents", facts["persistentDataPath"]);
    EXPECT_EQ(m_Root + "/Library/Caches", facts["temporaryCachePath"]);
    struct stat info;
    EXPECT_EQ(0, stat((m_Root + "/Documents").c_str(), &info)) << "made on first ask";
    EXPECT_EQ(0, stat((m_Root + "/Library/Caches").c_str(), &info));
}

TEST_F(ApplicationBindingsTest, CollectionsStartedInsideAnAllocatingCallLeaveThePathsWhole)
{
    // Each read makes a new managed string, and this many are enough to start collections while a
    // path is being built.
    int count = 200000;
    void* arguments[] = { &count };
    MonoObject* total = CallTestStatic("ApplicationFacts", "ReadDataPathRepeatedly", arguments, 1);
    ASSERT_NE(nullptr, total);
    // The total is the path's length times the count, so one string cut short or overwritten would
    // change it. Both factors are widened first, which keeps the product in 64 bits.
    EXPECT_EQ(static_cast<int64_t>(count) * static_cast<int64_t>(GetDataFolder().size()),
              *static_cast<int64_t*>(mono_object_unbox(total)));
}

TEST_F(ApplicationBindingsTest, APersistentDataPathThatCannotBeMadeIsEmpty)
{
    // A regular file where a parent folder should be.
    const std::string blocker = m_Root + "/file";
    // Only the file's existence matters. A directory can't be created below a regular file, so
    // making either folder fails.
    FILE* file = fopen(blocker.c_str(), "w");
    ASSERT_NE(nullptr, file);
    fclose(file);
    SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, (blocker + "/Documents").c_str());
    SystemFolders::SetFolderForTesting(SystemFolders::kCaches, (blocker + "/Caches").c_str());
    std::map<std::string, std::string> facts = Facts();
    // A folder that could not be made is reported as empty text, not as a path to something that
    // does not exist.
    EXPECT_EQ("", facts["persistentDataPath"]);
    EXPECT_EQ("", facts["temporaryCachePath"]);
}

TEST_F(ApplicationBindingsTest, TheSystemLanguageIsTheFirstPreferredOneAskedOnce)
{
    // "ja" comes first and gives 22; the "en" after it plays no part.
    UserDefaults::SetLanguagesForTesting({ "ja", "en" });
    EXPECT_EQ(22, Int(CallTestStatic("ApplicationFacts", "Language")));
    UserDefaults::SetLanguagesForTesting({ "fr" });
    EXPECT_EQ(22, Int(CallTestStatic("ApplicationFacts", "Language"))) << "kept from the first ask";
    // Dropping the kept answer makes the next call read the list again, and "fr" gives 14. Without
    // this the call would still return 22.
    ResetDeviceInfoForTesting();
    EXPECT_EQ(14, Int(CallTestStatic("ApplicationFacts", "Language")));
    UserDefaults::SetLanguagesForTesting({});
    ResetDeviceInfoForTesting();
    EXPECT_EQ(40, Int(CallTestStatic("ApplicationFacts", "Language"))) << "none preferred: unknown";
}

TEST_F(ApplicationBindingsTest, InternetReachabilityFollowsTheRouteFlags)
{
    struct Row
    {
        // False stands for a device whose route flags could not be read; the flags are then
        // ignored, whatever they hold.
        bool readable;
        uint32_t flags;
        const char* expected;
    };
    // Reachable alone gives "2", and "1" over a carrier network. A connection that must first be
    // made turns "2" into "0", but the carrier flag outweighs that and still gives "1". In the
    // last row the reachable flag is set and the answer is "0" all the same.
    const Row rows[] = {
        { true, 0, "0" },
        { true, kReachabilityReachable, "2" },
        { true, kReachabilityReachable | kReachabilityIsCarrierNetwork, "1" },
        { true, kReachabilityReachable | kReachabilityConnectionRequired, "0" },
        { true, kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityIsCarrierNetwork, "1" },
        { false, kReachabilityReachable, "0" },
    };
    // Starts from the real machine's profile so that the rows change the two reachability fields
    // and nothing else.
    DeviceProfile profile = GetMachineDeviceProfile();
    for (const Row& row : rows)
    {
        profile.reachabilityReadable = row.readable;
        profile.reachabilityFlags = row.flags;
        SetDeviceProfileForTesting(profile);
        EXPECT_EQ(row.expected, ToText(CallTestStatic("ApplicationFacts", "Reachability"))) << row.readable << " " << row.flags;
    }
}

TEST_F(ApplicationBindingsTest, AScreenshotIsQueuedInTheDocumentsFolderWithItsFactorClamped)
{
    void* large[] = { Text("a.png"), nullptr };
    int superSize = 40;
    // The array holds the address of superSize, so the binding reads whatever value the variable
    // has at the time of the call.
    large[1] = &superSize;
    CallTestStatic("ApplicationFacts", "Screenshot", large, 2);
    EXPECT_TRUE(IsScreenshotPending());
    // The name given by the script is relative and is placed below the documents folder.
    EXPECT_EQ(m_Root + "/Documents/a.png", std::string(GetPendingScreenshotPath().c_str()));
    // 40 is cut to 16, the upper limit, and -3 further down is raised to 0, the lower one.
    EXPECT_EQ(16, GetPendingScreenshotSuperSize());
    superSize = -3;
    void* negative[] = { Text("b.png"), &superSize };
    CallTestStatic("ApplicationFacts", "Screenshot", negative, 2);
    // No frame is drawn between the two calls, so the first request is still pending here and the
    // second one takes its place.
    EXPECT_EQ(m_Root + "/Documents/b.png", std::string(GetPendingScreenshotPath().c_str()));
    EXPECT_EQ(0, GetPendingScreenshotSuperSize());
}

TEST_F(ApplicationBindingsTest, RunningInBackgroundEndsAPause)
{
    // The pause is set directly, since no application events arrive in a test. The next line makes
    // sure it took effect, or the running state checked later would prove nothing.
    SetPlayerPauseState(kPlayerPausedOrQuitting);
    ASSERT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    MonoBoolean run = 1;
    void* arguments[] = { &run };
    CallTestStatic("ApplicationFacts", "SetRunInBackground", arguments, 1);
    EXPECT_TRUE(m_PlayerSettings->runInBackground);
    EXPECT_TRUE(Bool(CallApplication("get_runInBackground", nullptr, 0)));
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
    // The argument array points at this variable, so changing it is enough to make the second call
    // pass false.
    run = 0;
    CallTestStatic("ApplicationFacts", "SetRunInBackground", arguments, 1);
    EXPECT_FALSE(Bool(CallApplication("get_runInBackground", nullptr, 0)));
}

TEST_F(ApplicationBindingsTest, TheTargetFrameRateRoundTrips)
{
    // -1 is the rate before any is set. The loop ends on -1 too, which shows that a script can
    // return to it.
    EXPECT_EQ(-1, Int(CallApplication("get_targetFrameRate", nullptr, 0)));
    for (int rate : { 30, 60, -1 })
    {
        void* arguments[] = { &rate };
        EXPECT_EQ(rate, Int(CallTestStatic("ApplicationFacts", "RoundTripFrameRate", arguments, 1)));
        // The managed getter alone could echo a value held on the managed side; this checks that
        // the player itself received the rate.
        EXPECT_EQ(rate, GetTargetFrameRate());
    }
}

TEST_F(ApplicationBindingsTest, AQuitCancelledInTheQuitMessageKeepsThePlayerRunning)
{
    GameObject* holder = MakeGameObject();
    AddBehaviour(holder, MakeScript("QuitCanceller"));
    // Quit only records the request. The quit message is sent by NotifyPlayerQuit, and that is
    // where a behaviour can still cancel.
    CallTestStatic("ApplicationFacts", "Quit");
    EXPECT_TRUE(m_Input->GetQuitRequested());
    EXPECT_FALSE(NotifyPlayerQuit(false)) << "the behaviour cancelled";
    EXPECT_EQ("OnApplicationQuit", TakeRecorded());
    // Cancelling also clears the request, so a later quit has to be asked for anew.
    EXPECT_FALSE(m_Input->GetQuitRequested());
}

TEST_F(ApplicationBindingsTest, OpenURLReachesTheOpenerAndTextThatIsNoURLIsIgnored)
{
    // The list of opened addresses is shared by the process, so it is emptied to let the count
    // below cover this test alone.
    ResetExternalURLsForTesting();
    void* url[] = { Text("http://example.com/page?q=1") };
    CallTestStatic("ApplicationFacts", "OpenURL", url, 1);
    void* none[] = { Text("") };
    CallTestStatic("ApplicationFacts", "OpenURL", none, 1);
    // Only the first call got through. The size is asserted because the next line indexes the
    // list.
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size());
    EXPECT_EQ("http://example.com/page?q=1", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));
}

TEST_F(ApplicationBindingsTest, AuthorizationAnswersFromTheGrantedModesAndRefusesASecondRequest)
{
    // Leaves the microphone ungranted so that there is something to ask for; the usual starting
    // state would grant mode 3 at once.
    GetUserAuthorizationManager().ResetForTesting(UserAuthorizationManager::kWebCam);
    auto has = [](int mode) {
        void* arguments[] = { &mode };
        return Bool(CallTestStatic("Authorization", "Has", arguments, 1));
    };
    auto request = [](int mode) {
        void* arguments[] = { &mode };
        return CallTestStatic("Authorization", "Request", arguments, 1);
    };
    auto isDone = [](MonoObject* operation) {
        void* arguments[] = { operation };
        return Bool(CallTestStatic("Authorization", "IsDone", arguments, 1));
    };
    EXPECT_TRUE(has(0)) << "nothing asked for";
    EXPECT_TRUE(has(1));
    EXPECT_FALSE(has(3)) << "only the web camera granted";

    MonoObject* granted = request(1);
    ASSERT_NE(nullptr, granted);
    EXPECT_TRUE(isDone(granted));
    EXPECT_EQ(0, Int(CallTestStatic("Authorization", "Pending")));

    // Mode 1 is already granted, yet the request for 3 waits as a whole: the pending mode is
    // reported as 3 and not as the missing 2.
    MonoObject* pending = request(3);
    ASSERT_NE(nullptr, pending);
    EXPECT_FALSE(isDone(pending));
    EXPECT_EQ(3, Int(CallTestStatic("Authorization", "Pending")));

    FullLogRecorder log;
    // While one request waits, another is refused with a logged message. It still returns an
    // operation, already finished, so a script that waits on it goes on instead of hanging. The
    // first request is untouched.
    MonoObject* second = request(2);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(isDone(second)) << "refused at once";
    EXPECT_EQ(1, log.Count("A RequestUserAuthorization is already pending.")) << log.Describe();
    EXPECT_EQ(3, Int(CallTestStatic("Authorization", "Pending"))) << "the first request still waits";
    EXPECT_FALSE(isDone(pending));

    // One reply settles the whole waiting request, so has(3) becomes true along with the
    // operation.
    MonoBoolean yes = 1;
    void* reply[] = { &yes };
    CallTestStatic("Authorization", "Reply", reply, 1);
    EXPECT_TRUE(isDone(pending));
    EXPECT_TRUE(has(3));
    EXPECT_EQ(0, Int(CallTestStatic("Authorization", "Pending")));
}

TEST_F(ApplicationBindingsTest, ANullOrDestroyedObjectToKeepIsIgnored)
{
    FullLogRecorder log;
    // An array with one null element passes a null object. A null array would mean that no
    // arguments were given at all.
    void* none[] = { nullptr };
    CallApplication("DontDestroyOnLoad", none, 1);
    GameObject* gone = MakeGameObject();
    // The managed wrapper has to be fetched while the object is alive. It outlives the native
    // object, which is how a script ends up holding a destroyed one.
    MonoObject* wrapper = GetScriptingObject(gone);
    ASSERT_NE(nullptr, wrapper);
    DestroyObjectImmediate(gone);
    void* destroyed[] = { wrapper };
    CallApplication("DontDestroyOnLoad", destroyed, 1);
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
}

namespace
{
    // Stands in for the stack trace a behaviour's message carries.
    void AddStackTrace(core::string& message, core::string& callbackStacktrace, core::string& consoleStacktrace, int, core::string&, int&, int, int)
    {
        // For "w" this gives "stack of w" and a newline. The callback receives the trace with that
        // newline, while the log entry joins message and trace and ends without it.
        callbackStacktrace = "stack of " + message + "\n";
        consoleStacktrace = callbackStacktrace;
    }
}

TEST_F(ApplicationBindingsTest, TheRegisteredLogCallbackHearsMessagesWithTheirTypeAndStackTrace)
{
    RegisterLogCallback("first", false);
    FullLogRecorder log;
    // Installed for this one warning only, so the exception further down is checked with the stack
    // trace of its real throw.
    SetLogPreprocessCallback(AddStackTrace);
    ScriptWarn("w");
    SetLogPreprocessCallback(nullptr);
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("w\nstack of w", log.entries[0].text);
    EXPECT_EQ(kLogModeScriptingWarning, log.entries[0].mode);
    EXPECT_EQ("first|w|2|stack of w\n|main", TakeRecorded()) << "a warning, with the entry's stack trace";

    // Nothing in the managed code catches this exception, so the invocation logs it, and the log
    // callback hears it like any other message.
    ScriptingInvocation invocation(TestClass("Thrower"), "Throw");
    invocation.Invoke();
    std::vector<std::string> heard = Heard();
    ASSERT_EQ(1u, heard.size());
    std::vector<std::string> fields = Split(heard[0], '|');
    ASSERT_EQ(5u, fields.size()) << heard[0];
    EXPECT_EQ("InvalidOperationException: boom", fields[1]);
    EXPECT_EQ("4", fields[2]) << "an exception";
    EXPECT_NE(std::string::npos, fields[3].find("DurozTests.Thrower.Throw")) << fields[3];
    ASSERT_EQ(2u, log.entries.size()) << log.Describe();
    // The entry is the message, a newline and the very trace the callback was given, so both sides
    // must get the same text.
    EXPECT_EQ("InvalidOperationException: boom\n" + fields[3], log.entries[1].text) << "the entry's own stack trace";

    // Messages logged by native code carry no stack trace, which leaves the fourth field empty.
    // The third field tells the types apart: 3 for a log, 0 for an error.
    LogString("engine text");
    ErrorString("engine error");
    heard = Heard();
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ("first|engine text|3||main", heard[0]);
    EXPECT_EQ("first|engine error|0||main", heard[1]);
}

TEST_F(ApplicationBindingsTest, ARegistrationReplacesTheCallbackAndNullStopsTheDeliveries)
{
    RegisterLogCallback("first", false);
    ScriptLog("one");
    RegisterLogCallback("second", false);
    ScriptLog("two");
    // Registers null. The two messages after it, one from a script and one from native code, must
    // both go unheard.
    RegisterLogCallback("none", false);
    ScriptLog("three");
    LogString("four");
    std::vector<std::string> heard = Heard();
    ASSERT_EQ(2u, heard.size()) << TakeRecorded();
    // Only the start is compared, because a stack trace may follow the type.
    EXPECT_EQ(0u, heard[0].find("first|one|3|"));
    EXPECT_EQ(0u, heard[1].find("second|two|3|"));
}

TEST_F(ApplicationBindingsTest, WithoutThreadingAWorkerThreadsMessageDoesNotReachTheCallback)
{
    RegisterLogCallback("first", false);
    FullLogRecorder log;
    // The join comes before the checks, so the message has been fully handled by the time the
    // record is read.
    std::thread worker([]() { LogString("from the worker"); });
    worker.join();
    EXPECT_EQ(1, log.Count("from the worker")) << "logged all the same";
    EXPECT_EQ("", TakeRecorded());
    // The worker's message was dropped, not held back: the record contains the main thread's
    // message alone, and the callback is still registered.
    LogString("from the main thread");
    EXPECT_EQ("first|from the main thread|3||main", TakeRecorded());
}

TEST_F(ApplicationBindingsTest, ThreadedEachWorkerThreadsMessageIsHeardOnThatThread)
{
    RegisterLogCallback("first", true);
    // One after another: each new thread is attached on its first message and let go when it
    // ends, so the slots of ended threads are reused.
    for (int i = 0; i < 5; i++)
    {
        // Five threads run against four attachment slots, so the last one is heard only if an
        // ended thread has given its slot back.
        std::thread worker([i]() { LogString(Format("worker %d", i).c_str()); });
        worker.join();
        EXPECT_EQ(Format("first|worker %d|3||other", i).c_str(), TakeRecorded());
    }
    LogString("main");
    EXPECT_EQ("first|main|3||main", TakeRecorded());
}

TEST_F(ApplicationBindingsTest, ThreadedWorkersLoggingAtOnceAreEachHeard)
{
    RegisterLogCallback("first", true);
    std::vector<std::thread> workers;
    // Foreign threads share four slots of attachment: three leave one to spare.
    for (int i = 0; i < 3; i++)
    {
        workers.emplace_back([i]() {
            for (int n = 0; n < 25; n++)
                LogString(Format("worker %d message %d", i, n).c_str());
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // Joined first, so all 3 times 25 messages, 75 in total, have been delivered. Their order
    // across threads is not fixed, so only the count and the ending of each are checked.
    std::vector<std::string> heard = Heard();
    EXPECT_EQ(75u, heard.size());
    for (const std::string& call : heard)
        EXPECT_TRUE(EndsWith(call, "|3||other")) << call;
}

TEST_F(ApplicationBindingsTest, WhatTheCallbackLogsReachesTheLogButNotTheCallback)
{
    // This callback logs "heard" and the message it was given, from inside the delivery itself.
    RegisterLogCallback("again", false);
    FullLogRecorder log;
    LogString("z");
    std::vector<std::string> heard = Heard();
    ASSERT_EQ(1u, heard.size()) << "no recursion";
    EXPECT_EQ("again|z|3||main", heard[0]);
    // "z" is entered in the log before the callback runs, so the callback's own message comes
    // second. It is logged but not delivered, which would otherwise go on without end.
    ASSERT_EQ(2u, log.entries.size()) << log.Describe();
    EXPECT_EQ(0u, log.entries[1].text.find("heard z")) << log.entries[1].text;
    // The block on deliveries holds only while the callback runs; the next message from outside
    // gets through.
    LogString("y");
    EXPECT_EQ("again|y|3||main", TakeRecorded()) << "heard again afterwards";
}

TEST_F(ApplicationBindingsTest, ADomainUnloadedWithItsCallbackRegisteredTakesTheCallbackWithIt)
{
    // Registered as threaded, so that both the main thread and a worker would deliver if anything
    // of the registration were left.
    RegisterLogCallback("first", true);
    LogString("before");
    EXPECT_EQ("first|before|3||main", TakeRecorded());
    // The next domain may well be given the same number.
    m_Domain.Leave();
    ASSERT_TRUE(m_Domain.Enter());
    FullLogRecorder log;
    LogString("after");
    std::thread worker([]() { LogString("after, from a worker"); });
    worker.join();
    // Count compares whole messages: the worker's text also begins with "after" and is not counted
    // here.
    EXPECT_EQ(1, log.Count("after"));
    EXPECT_EQ(1, log.Count("after, from a worker"));
    EXPECT_EQ("", TakeRecorded()) << "nothing reached the new domain";
}

TEST_F(ApplicationBindingsTest, ExternalEvalEndsTheScriptWithASemicolonAndLogsIt)
{
    FullLogRecorder log;
    for (const char* script : { "a", "a;", "" })
    {
        void* arguments[] = { Text(script) };
        CallTestStatic("ExternalCalls", "Eval", arguments, 1);
    }
    // "a" gains a semicolon, "a;" does not get a second one, and an empty script stays empty
    // instead of becoming a lone semicolon.
    EXPECT_EQ((std::vector<std::string>{ "External Call: a;", "External Call: a;", "External Call: " }), log.Texts(kLogModeLog)) << log.Describe();
}

TEST_F(ApplicationBindingsTest, ExternalCallsRenderTheirArgumentsAsScriptLiterals)
{
    struct Row
    {
        const char* name;
        const char* text;
    };
    // Quotes, backslashes and line breaks inside texts are escaped, and a character is written as
    // a text of length one. Numbers stay bare, lists become bracketed literals and may nest, and
    // the values in the last row are quoted as text.
    const Row rows[] = {
        { "none", "f();" },
        { "two", "f(1,\"b\");" },
        { "null", "f(null);" },
        { "texts", "f(\"say \\\"hi\\\"\",\"back\\\\slash\",\"two\\nlines\\r\",\"gone\",\"\");" },
        { "numbers", "f(-3,-4,5,6,7,1.5,-2.25,1E+20,0.1);" },
        { "chars", "f(\"a\",\"\\\"\",\"\\\\\",\"\\n\");" },
        { "lists", "f([1,\"x\",null,[2,3]],[]);" },
        { "others", "f(\"True\",\"12\",\"1.2\");" },
    };
    for (const Row& row : rows)
    {
        // A new recorder for each row, so exactly one entry is expected each time.
        FullLogRecorder log;
        EXPECT_EQ("ok", ExternalCall(row.name)) << row.name;
        ASSERT_EQ(1u, log.entries.size()) << row.name << "\n" << log.Describe();
        EXPECT_EQ(kLogModeLog, log.entries[0].mode);
        const std::string prefix = "External Call: ";
        ASSERT_EQ(0u, log.entries[0].text.find(prefix)) << log.entries[0].text;
        const std::string call = log.entries[0].text.substr(prefix.size());
        EXPECT_EQ(row.text, call) << row.name;
    }
}

TEST_F(ApplicationBindingsTest, TheArgumentsOfAnExternalCallParseBackAsTheValuesGiven)
{
    auto arguments = [this](const char* name) {
        FullLogRecorder log;
        EXPECT_EQ("ok", ExternalCall(name));
        const std::string text = log.entries.empty() ? "" : log.entries[0].text;
        // The first opening and the last closing parenthesis bound the arguments, so parentheses
        // inside a text would not cut them short.
        const size_t open = text.find('(');
        const size_t close = text.rfind(')');
        EXPECT_TRUE(open != std::string::npos && close != std::string::npos && EndsWith(text, ");")) << text;
        // Returns a JSON null, which the callers' array checks and comparisons turn down. Parsing
        // with exceptions off does the same for malformed text, giving a value that is no array.
        if (open == std::string::npos || close == std::string::npos)
            return nlohmann::json();
        // A list of literals is a list literal.
        return nlohmann::json::parse("[" + text.substr(open + 1, close - open - 1) + "]", nullptr, false);
    };
    const nlohmann::json texts = arguments("texts");
    ASSERT_TRUE(texts.is_array()) << texts.dump();
    EXPECT_EQ((nlohmann::json{ "say \"hi\"", "back\\slash", "two\nlines\r", "gone", "" }), texts);
    const nlohmann::json numbers = arguments("numbers");
    ASSERT_TRUE(numbers.is_array() && numbers.size() == 9u) << numbers.dump();
    EXPECT_EQ(-3, numbers[0].get<int>());
    EXPECT_EQ(-4, numbers[1].get<int>());
    EXPECT_EQ(7, numbers[4].get<int>());
    EXPECT_DOUBLE_EQ(1.5, numbers[5].get<double>());
    EXPECT_DOUBLE_EQ(-2.25, numbers[6].get<double>());
    EXPECT_DOUBLE_EQ(1e20, numbers[7].get<double>());
    EXPECT_DOUBLE_EQ(0.1, numbers[8].get<double>());
    EXPECT_EQ((nlohmann::json{ "a", "\"", "\\", "\n" }), arguments("chars"));
    EXPECT_EQ(nlohmann::json::parse(R"([[1,"x",null,[2,3]],[]])"), arguments("lists"));
    EXPECT_EQ(nlohmann::json::parse("[null]"), arguments("null"));
}

TEST_F(ApplicationBindingsTest, AnExternalCallWithoutAnArgumentArrayRaisesNullReference)
{
    FullLogRecorder log;
    // Here the argument array itself is null, unlike the "null" set, which holds one null argument
    // and renders as f(null). The exception comes before anything is logged.
    EXPECT_EQ("System.NullReferenceException", ExternalCall("nullArguments"));
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
}

TEST_F(ApplicationBindingsTest, AListenerListRunsEachMethodAndLogsOneThatThrowsWithThePrefix)
{
    FullLogRecorder log;
    // The names form one comma-separated list, and "go" is the argument given to each listener.
    auto invoke = [](bool withTarget, const char* names) {
        MonoBoolean target = withTarget ? 1 : 0;
        void* arguments[] = { &target, Text(names), Text("go") };
        CallTestStatic("Listeners", "Invoke", arguments, 3);
    };
    invoke(true, "First,Throws,Second");
    // The listener that throws does not stop the ones after it. Its exception is logged and the
    // list goes on to Second.
    EXPECT_EQ("First go;Second go", TakeRecorded());
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ(kLogModeScriptingException, log.entries[0].mode);
    EXPECT_EQ(0u, log.entries[0].text.find("Error Invoking DurozEvent: InvalidOperationException: listener failed on go")) << log.entries[0].text;
    EXPECT_NE(std::string::npos, log.entries[0].text.find("ListenerTarget")) << "the thrower's own stack trace";

    invoke(true, "First,,Second");
    EXPECT_EQ("First go;Second go", TakeRecorded()) << "an empty entry is skipped";
    invoke(false, "First,Throws,Second");
    EXPECT_EQ("", TakeRecorded()) << "no target: nothing";
    // The recorder spans the whole test, so the count is still the 1 from the first run: without a
    // target, not even the throwing listener is called.
    EXPECT_EQ(1u, log.entries.size()) << log.Describe();
}

TEST_F(ApplicationBindingsTest, CommitSuicideWithAnUnknownModeDoesNothingAndModeOneLogsAFatalError)
{
    FullLogRecorder log;
    int mode = 7;
    void* arguments[] = { &mode };
    CallApplication("CommitSuicide", arguments, 1);
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
    // The arguments still point at this variable. Mode 1 only logs and returns, so it can run in
    // the test process, while modes 0 and 2 end the process and need the death tests below.
    mode = 1;
    CallApplication("CommitSuicide", arguments, 1);
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("Intentionally caused fatal error", log.entries[0].text);
    EXPECT_EQ(kLogModeOutOfMemory, log.entries[0].mode);
}

TEST_F(ApplicationBindingsTest, AFinalizedOperationDropsItsReferenceAndLeavesTheLastToTheMainThread)
{
    // An operation that is always finished and reports its own destruction through a flag. The
    // flag belongs to the test and must outlive the operation.
    struct Counted : AsyncOperation
    {
        explicit Counted(bool* deleted)
            : deleted(deleted) {}
        ~Counted() override { *deleted = true; }
        bool IsDone() override { return true; }
        float GetProgress() override { return 1.0f; }
        bool* deleted;
    };
    bool deleted = false;
    Counted* operation = DUROZ_NEW(Counted, kMemManager)(&deleted);
    // A new operation holds one reference. Each of the two managed objects takes over one, so a
    // second is added before they are made.
    operation->Retain();
    MonoObject* first = CreateManagedAsyncOperation(operation);
    MonoObject* second = CreateManagedAsyncOperation(operation);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // Called directly in place of waiting for the collector, which gives no promise of when it
    // finalizes an object.
    MonoMethod* destroy = mono_class_get_method_from_name(EngineClass("AsyncOperation"), "InternalDestroy", 0);
    ASSERT_NE(nullptr, destroy);
    // The queue is shared and may already hold entries, so later checks compare against this count
    // and not against zero.
    const size_t queued = GetQueuedScriptingReleaseCount();
    MonoObject* raised = nullptr;
    mono_runtime_invoke(destroy, first, nullptr, &raised);
    // The managed object will still be finalized at some later time. With its pointer cleared it
    // has no operation left to release a second time.
    SetScriptingPtrField(first, nullptr);
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_EQ(queued, GetQueuedScriptingReleaseCount()) << "not the last: dropped at once";
    mono_runtime_invoke(destroy, second, nullptr, &raised);
    SetScriptingPtrField(second, nullptr);
    EXPECT_FALSE(deleted) << "the last release waits for the main thread";
    EXPECT_EQ(queued + 1, GetQueuedScriptingReleaseCount());
    // Runs the waiting releases on this thread, and only now is the operation deleted.
    DrainScriptingReleaseQueue();
    EXPECT_TRUE(deleted);
}

namespace
{
    class ApplicationSuicideDeathTest : public ScriptBehaviourTest
    {
    protected:
        // Meant for the child process of a death test, because it never returns to its caller.
        void CommitSuicide(int mode)
        {
            // Into the stream the death test reads.
            SetConsoleStream(stderr);
            void* arguments[] = { &mode };
            CallEngineMethod(EngineClass("Application"), "CommitSuicide", nullptr, arguments, 1);
            // Reached only when the call came back. The normal exit is not death by a signal, so
            // the expectation fails, and this line in the output tells why.
            fprintf(stderr, "still running\n");
            exit(0);
        }
    };
}

TEST_F(ApplicationSuicideDeathTest, ModeZeroSaysSoAndFaults)
{
    // This style starts the test program afresh for the child, where a plain fork would copy only
    // the calling thread and leave the runtime without its others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CommitSuicide(0), testing::KilledBySignal(SIGSEGV), "Committing suicide -- Intentionally Dereferencing NULL pointer\n");
}

TEST_F(ApplicationSuicideDeathTest, ModeTwoAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern matches any output, so only the signal is checked.
    EXPECT_EXIT(CommitSuicide(2), testing::KilledBySignal(SIGABRT), "");
}
