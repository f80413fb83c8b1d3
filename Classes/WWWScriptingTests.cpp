// "RivizAdudiv.WWW" from behaviour code over the player's own transport and the loopback
// server, and over a recording create function where only the request matters.
#include <gtest/gtest.h>
#include "Classes/iPhoneWWW.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ManagedArrays.h"
#include "Tests/Support/TurnRunLoop.h"

namespace
{
    const char kDisposed[] = "NullReferenceException: WWW class has already been disposed.";

    struct RecordedRequest
    {
        std::string url;
        bool hasData;
        int length;
        std::string data;
        WWW::HeaderMap headers;
    };
    std::vector<RecordedRequest> gRecorded;

    // Keeps the request and makes no download, as a host without a transport answers.
    WWW* RecordRequest(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers, bool, int, uint32_t)
    {
        RecordedRequest request{ url, postData != nullptr, postLength, "", headers };
        if (postData != nullptr && postLength > 0)
            request.data.assign(static_cast<const char*>(postData), size_t(postLength));
        gRecorded.push_back(request);
        return nullptr;
    }

    class WWWScriptingTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_TRUE(m_Server.IsRunning()) << "the loopback server did not start";
            SetWWWCreateFunction(CreateiPhoneWWW);
            gRecorded.clear();
        }

        void TearDown() override
        {
            SetWWWCreateFunction(CreateiPhoneWWW);
            ScriptBehaviourTest::TearDown();
        }

        static MonoString* String(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }
        static MonoObject* Web(const char* name, std::vector<void*> arguments)
        {
            return CallTestStatic("WebCalls", name, arguments.empty() ? nullptr : arguments.data(), int(arguments.size()));
        }
        static std::string WebText(const char* name, std::vector<void*> arguments) { return ToText(Web(name, arguments)); }

        MonoObject* Get(const std::string& path) { return Web("Get", { String(m_Server.Url(path)) }); }
        static bool IsDone(MonoObject* download) { return *static_cast<MonoBoolean*>(mono_object_unbox(Web("IsDone", { download }))) != 0; }
        static bool WaitDone(MonoObject* download) { return TurnUntil([download]() { return IsDone(download); }); }

        // The last request the server logged.
        LoopbackHttpServer::Request LastRequest()
        {
            std::vector<LoopbackHttpServer::Request> requests;
            TurnUntil([&]() { requests = m_Server.Requests(); return !requests.empty(); });
            return requests.empty() ? LoopbackHttpServer::Request() : requests.back();
        }

        static int HeaderCount(const LoopbackHttpServer::Request& request, const std::string& name)
        {
            int count = 0;
            for (const auto& header : request.headers)
                count += header.first == name ? 1 : 0;
            return count;
        }

        LoopbackHttpServer m_Server{ "", "", ImageFixtureFolder() };
    };
}

TEST_F(WWWScriptingTest, HeaderPairsKeepTheLastValueAndTheVersionHeaderIsTheEngines)
{
    MonoObject* download = Web("WithHeaderArray", { String(m_Server.Url("/echo")), ManagedStringArray({ "A", "1", "A", "2", "B" }) });
    ASSERT_TRUE(WaitDone(download));
    LoopbackHttpServer::Request request = LastRequest();
    EXPECT_EQ(1, HeaderCount(request, "A"));
    EXPECT_EQ("2", request.Header("A"));
    EXPECT_FALSE(request.HasHeader("B"));
    EXPECT_EQ("4.5.4p2", request.Header("X-Duroz-Version"));

    download = Web("WithHeaders", { String(m_Server.Url("/echo")), ManagedStringArray({ "X-Duroz-Version", "X-Other" }), ManagedStringArray({ "9", "o" }) });
    ASSERT_TRUE(WaitDone(download));
    request = LastRequest();
    EXPECT_EQ(1, HeaderCount(request, "X-Duroz-Version"));
    EXPECT_EQ("4.5.4p2", request.Header("X-Duroz-Version"));
    EXPECT_EQ("o", request.Header("X-Other"));
}

TEST_F(WWWScriptingTest, TheRequestReachesTheCreateFunctionAsBehaviourCodeMadeIt)
{
    SetWWWCreateFunction(RecordRequest);
    for (const char* url : { "file:///x", "htt", "http" })
        Web("Get", { String(url) });
    MonoObject* nothing = Web("Post", { String("http://127.0.0.1/a"), nullptr });
    Web("Post", { String("http://127.0.0.1/b"), ManagedByteArray("") });
    Web("Post", { String("http://127.0.0.1/c"), ManagedByteArray(std::string("\x01\x00\x02", 3)) });
    ASSERT_EQ(6u, gRecorded.size());
    EXPECT_EQ(0u, gRecorded[0].headers.count("X-Duroz-Version"));
    EXPECT_EQ(0u, gRecorded[1].headers.count("X-Duroz-Version"));
    ASSERT_EQ(1u, gRecorded[2].headers.count("X-Duroz-Version"));
    EXPECT_EQ("4.5.4p2", std::string(gRecorded[2].headers.at("X-Duroz-Version").c_str()));
    EXPECT_FALSE(gRecorded[3].hasData);
    EXPECT_EQ(-1, gRecorded[3].length);
    EXPECT_TRUE(gRecorded[4].hasData);
    EXPECT_EQ(0, gRecorded[4].length);
    EXPECT_EQ(3, gRecorded[5].length);
    EXPECT_EQ(std::string("\x01\x00\x02", 3), gRecorded[5].data);
    // Without a download every accessor answers as for a disposed one.
    EXPECT_NE(std::string::npos, WebText("State", { nothing }).find(std::string("isDone=") + kDisposed)) << WebText("State", { nothing });
}

TEST_F(WWWScriptingTest, EmptyPostDataIsAGetAndBytesAreAPost)
{
    MonoObject* empty = Web("Post", { String(m_Server.Url("/echo?empty")), ManagedByteArray("") });
    ASSERT_TRUE(WaitDone(empty));
    EXPECT_EQ("GET", LastRequest().method);
    MonoObject* three = Web("Post", { String(m_Server.Url("/echo?three")), ManagedByteArray("abc") });
    ASSERT_TRUE(WaitDone(three));
    const LoopbackHttpServer::Request request = LastRequest();
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("abc", request.body);
}

TEST_F(WWWScriptingTest, ASlowReplyCountsBytesBeforeItIsDone)
{
    MonoObject* download = Get("/drip?chunks=30&delay=0.05");
    EXPECT_EQ(m_Server.Url("/drip?chunks=30&delay=0.05"), WebText("Url", { download }));
    EXPECT_EQ("isDone=False;progress=0;size=0;bytesDownloaded=0;bytes=bytes[0];error=null;threadPriority=Normal", WebText("State", { download }));
    std::string state;
    ASSERT_TRUE(TurnUntil([&]() {
        state = WebText("State", { download });
        return state.find("bytesDownloaded=0;") == std::string::npos;
    })) << state;
    EXPECT_EQ(0u, state.find("isDone=False;progress=0;size=0;bytesDownloaded=")) << state;
    EXPECT_NE(std::string::npos, state.find(";bytes=bytes[0];error=null;")) << state;
    EXPECT_EQ("DevorIdezodera: WWW is not ready downloading yet", WebText("Text", { download }));
    EXPECT_EQ("DevorIdezodera: WWW is not ready downloading yet", WebText("ResponseHeaders", { download }));
    int belowNormal = 1;
    EXPECT_EQ("1", WebText("SetPriority", { download, &belowNormal }));
    ASSERT_TRUE(WaitDone(download));
    EXPECT_EQ("isDone=True;progress=1;size=3000;bytesDownloaded=3000;bytes=bytes[3000];error=null;threadPriority=BelowNormal", WebText("State", { download }));
}

TEST_F(WWWScriptingTest, ARefusedPortIsAnErrorTextAndGetURLAnswersEmpty)
{
    MonoObject* refused = Web("Get", { String("http://127.0.0.1:1/nothing") });
    ASSERT_TRUE(WaitDone(refused));
    const std::string error = WebText("Error", { refused });
    EXPECT_NE("null", error);
    EXPECT_EQ(std::string::npos, error.find("Exception")) << error;
    EXPECT_EQ("", WebText("GetURL", { String(m_Server.Url("/length?n=5")) }));
}

TEST_F(WWWScriptingTest, EveryAccessorOfADisposedDownloadRaisesAndDisposeTwiceIsQuiet)
{
    MonoObject* download = Get("/length?n=10");
    const std::string answers = WebText("AfterDispose", { download });
    std::string expected;
    for (int i = 0; i < 16; i++)
        expected += std::string(kDisposed) + "\n";
    EXPECT_EQ(expected + "again=quiet", answers);
}

TEST_F(WWWScriptingTest, ADownloadedImageBecomesATextureOfItsSize)
{
    MonoObject* download = Get("/file/rgba_4x4.png");
    ASSERT_TRUE(WaitDone(download));
    Texture2D* texture = static_cast<Texture2D*>(GetCachedPtrFromScriptingWrapperNullSafe(Web("Texture", { download })));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(4, texture->GetDataWidth());
    EXPECT_EQ(4, texture->GetDataHeight());

    Texture2D* target = CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode);
    MonoObject* targetWrapper = GetScriptingObject(target);
    EXPECT_EQ("loaded", WebText("LoadInto", { download, targetWrapper }));
    EXPECT_EQ(4, target->GetDataWidth());
    DestroySingleObject(target);
    EXPECT_EQ("NullReferenceException: ", WebText("LoadInto", { download, targetWrapper }).substr(0, 24));

    MonoObject* slow = Get("/drip?chunks=5&delay=0.05");
    Texture2D* untouched = CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode);
    const int width = untouched->GetDataWidth();
    EXPECT_EQ("loaded", WebText("LoadInto", { slow, GetScriptingObject(untouched) }));
    EXPECT_EQ(width, untouched->GetDataWidth()) << "a download that is not done loads nothing";
    DestroySingleObject(untouched);
    Web("Dispose", { slow });
}

TEST_F(WWWScriptingTest, DurozWebFilesAreOnlyLoggedAndAudioNeedsAModule)
{
    MonoObject* download = Get("/length?n=20");
    LogEntryCapture log;
    ASSERT_TRUE(WaitDone(download));
    EXPECT_EQ("called", WebText("LoadDurozWeb", { download }));
    EXPECT_EQ(1, log.Count("Requested loading duroz web file " + m_Server.Url("/length?n=20") + ". This will only be loaded in the web player.", kLogModeLog))
        << log.Describe();
    IAudio* saved = GetIAudio();
    SetIAudio(nullptr);
    EXPECT_EQ("clip=null;ogg=null", WebText("Audio", { download }));
    SetIAudio(saved);
}

TEST_F(WWWScriptingTest, TextIsDecodedInTheRepliesCharset)
{
    const struct
    {
        const char* type;
        const char* hex;
        const char* text;
    } cases[] = {
        { "text/plain;%20CHARSET=%22Shift_JIS%22", "93fa967b8cea", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" },
        { "text/html", "e697a5e69cac", "\xe6\x97\xa5\xe6\x9c\xac" },
        { "text/plain;%20charset=%20iso-8859-1;x=1", "e9", "\xc3\xa9" },
        // The quotes are trimmed before the cut at ";": the name keeps its closing quote.
        { "text/plain;%20charset=%27iso-8859-1%27;x=1", "e9", "\xef\xbf\xbd" },
    };
    for (const auto& entry : cases)
    {
        MonoObject* download = Get(std::string("/reply?type=") + entry.type + "&hex=" + entry.hex);
        ASSERT_TRUE(WaitDone(download));
        EXPECT_EQ(entry.text, WebText("Text", { download })) << entry.type;
    }
    LogEntryCapture log;
    MonoObject* unknown = Get("/reply?type=text/plain;%20charset=no-such-set&hex=c3a9");
    ASSERT_TRUE(WaitDone(unknown));
    EXPECT_EQ("\xc3\xa9", WebText("Text", { unknown }));
    EXPECT_EQ(1, log.Count("Unsupported encoding: 'no-such-set'", kLogModeScriptingLog)) << log.Describe();
}

TEST_F(WWWScriptingTest, ABehaviourPostsAFormAndRawBytesFromACoroutine)
{
    MonoClass* poster = TestClass("WebPoster");
    ASSERT_NE(nullptr, poster);
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), poster), mono_class_get_field_from_name(poster, "baseUrl"),
                                String(m_Server.Url("")));
    GameObject* holder = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(holder, MakeScript("WebPoster"));
    behaviour->StartCoroutineByName("PostBoth", nullptr);
    std::string recorded;
    ASSERT_TRUE(TurnUntil([&]() {
        RunFrame();
        recorded += TakeRecorded();
        return recorded.find("raw:") != std::string::npos;
    })) << recorded;
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("a=x+y&b=1%262", requests[0].body);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));
    EXPECT_EQ(std::string("\x01\x02\x03", 3), requests[1].body);
    // The transport keeps the header lines only, without the status line.
    EXPECT_EQ(0u, recorded.find("form:status=none,length=")) << recorded;
    EXPECT_NE(std::string::npos, recorded.find(",type=application/json,size=")) << recorded;
    EXPECT_NE(std::string::npos, recorded.find("\"body\": \"a=x+y&b=1%262\"")) << recorded;
    EXPECT_NE(std::string::npos, recorded.find("raw:status=none,length=2,type=text/plain,size=2,bytes=2,error=null,text=ok")) << recorded;
}

TEST_F(WWWScriptingTest, AFinalizedDownloadIsReleasedOnTheMainThread)
{
    DrainScriptingReleaseQueue();
    int count = 8;
    Web("Abandon", { String(m_Server.Url("/drip?chunks=100&delay=0.05")), &count });
    CollectGarbageAndFinalize();
    const size_t queued = GetQueuedScriptingReleaseCount();
    EXPECT_GE(queued, 1u) << "the finaliser hands the release on";
    EXPECT_LE(queued, 8u);
    DrainScriptingReleaseQueue();
    EXPECT_EQ(0u, GetQueuedScriptingReleaseCount());
}
