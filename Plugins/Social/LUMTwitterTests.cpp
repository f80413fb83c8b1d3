// The Twitter sign-in component of Game.dll in a test scene: a stored token signs in, the
// loopback server's Twitter stub serves friend pages, lookups, the own account, the
// configuration and tweets, and the request queue takes the requests to the protocol server.
#include <gtest/gtest.h>
#include <zlib.h>
#include <fstream>
#include "Platform/Application/Bundle.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Security/Keychain.h"
#include "Plugins/Lum/Twitter/LMTwitter.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Tests/Support/SocialGameServerTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TwitterStub.h"

namespace
{
    // The same values go into the environment, the stub and the stored token. They have to agree,
    // so change them only here.
    const char kConsumerKey[] = "componentconsumerkey";
    const char kConsumerSecret[] = "componentConsumerSecret7";
    const char kAccessToken[] = "21-componenttoken";
    const char kAccessSecret[] = "componentTokenSecret21";
    const char kKeychainItem[] = "ComponentTwitterItem";
    // PlayerPrefs entries of the cached photo limit. They are deleted before and after a test,
    // because a left-over limit would change how many configuration requests the tests count.
    const char kConfigTimeKey[] = "twitter_config_fetched_";
    const char kConfigValueKey[] = "twitter_config_photosize_limit";

    // These go to the probe as plain ints. The image modes differ in their input: the file mode
    // takes a path, the data mode takes the bytes themselves.
    enum TwitterMode
    {
        kTwitterSignIn = 0,
        kTwitterSignOut = 1,
        kTwitterFriends = 2,
        kTwitterTweet = 3,
        kTwitterImageFile = 4,
        kTwitterImageData = 5,
        kTwitterSync = 6
    };

    // A PNG of random RGBA pixels (they do not compress), written with zlib alone.
    std::string NoisePng(int width, int height)
    {
        // Appends one PNG chunk: the length of the data alone, then type and data, then a CRC over
        // type and data but not over the length. IEND, with no data, therefore has length 0 and
        // takes 12 bytes.
        auto chunk = [](std::string& out, const char* type, const std::string& data) {
            const uint32_t length = uint32_t(data.size());
            // PNG numbers are big-endian, so the highest byte goes first: a length of 160 becomes
            // 00 00 00 A0.
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(char((length >> shift) & 0xFF));
            const std::string typed = std::string(type, 4) + data;
            out += typed;
            const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())));
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(char((crc >> shift) & 0xFF));
        };
        std::string header;
        for (int value : { width, height })
            for (int shift = 24; shift >= 0; shift -= 8)
                header.push_back(char((value >> shift) & 0xFF));
        // The length 5 is spelled out because the literal contains NUL bytes. Built from a plain C
        // string, it would end after two bytes and the header would be too short.
        header += std::string("\x08\x06\x00\x00\x00", 5);
        std::string raw;
        // A fixed seed gives the same pixels on each run, so the size checks on the reduced image
        // cannot vary by chance.
        uint32_t seed = 12345;
        for (int y = 0; y < height; ++y)
        {
            // A PNG row starts with a filter byte, here 0 for none. A row of 160 pixels thus takes
            // 1 + 640 bytes, and 120 such rows make 76920.
            raw.push_back('\0');
            for (int x = 0; x < width * 4; ++x)
            {
                seed = seed * 1103515245u + 12345u;
                // The fourth byte of a pixel is its alpha and stays opaque. The others come from
                // the generator's middle bits, because its lowest bits repeat after very few
                // steps.
                raw.push_back(char((x % 4) == 3 ? 0xFF : (seed >> 16) & 0xFF));
            }
        }
        // compressBound gives the largest size the result can have. compress then writes the real
        // size back into the same variable, and the resize cuts off the unused rest.
        uLongf size = compressBound(uLong(raw.size()));
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
        packed.resize(size);
        std::string png("\x89PNG\r\n\x1a\n", 8);
        chunk(png, "IHDR", header);
        chunk(png, "IDAT", packed);
        chunk(png, "IEND", "");
        return png;
    }

    // The bytes of a recorded body (the server keeps them as latin-1 text, which arrives UTF-8).
    std::string BodyBytes(const std::string& recorded)
    {
        std::string bytes;
        for (size_t i = 0; i < recorded.size(); ++i)
        {
            const unsigned char c = (unsigned char)recorded[i];
            // A byte from 0x80 up arrives as two. 0x89 comes as C2 89: the low five bits of C2
            // give 2, shifted to 0x80, and the second byte adds 9. The ++i consumes that second
            // byte.
            if (c >= 0xC0 && i + 1 < recorded.size())
                bytes.push_back(char(((c & 0x1F) << 6) | ((unsigned char)recorded[++i] & 0x3F)));
            else
                bytes.push_back(char(c));
        }
        return bytes;
    }

    // The PNG inside a body, whole (up to its end chunk); empty when there is none.
    std::string PngIn(const std::string& body)
    {
        const size_t at = body.find("\x89PNG");
        // The search for the end starts at the signature, so an IEND earlier in the body does not
        // count. The 8 added below cover the four letters and the four CRC bytes after them.
        const size_t end = body.find("IEND", at == std::string::npos ? 0 : at);
        if (at == std::string::npos || end == std::string::npos)
            return "";
        return body.substr(at, end + 8 - at);
    }

    // Width and height of the PNG inside a body, 0 x 0 when there is none.
    std::pair<int, int> PngSize(const std::string& body)
    {
        const size_t at = body.find("\x89PNG");
        // The signature takes 8 bytes and the first chunk's length and type 8 more, so the width
        // stands at offset 16 and the height at 20. Both can be read only if 24 bytes are there.
        if (at == std::string::npos || at + 24 > body.size())
            return { 0, 0 };
        auto read = [&](size_t offset) {
            int value = 0;
            for (int i = 0; i < 4; ++i)
                value = (value << 8) | (unsigned char)body[at + offset + i];
            return value;
        };
        return { read(16), read(20) };
    }

    class LUMTwitterTest : public SocialGameServerTest
    {
    protected:
        void SetUp() override
        {
            // The profile is in place before the base set-up runs, so the scene starts with a
            // reachable network whatever the machine reports.
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.reachabilityReadable = true;
            profile.reachabilityFlags = uint32_t(kReachabilityReachable);
            SetDeviceProfileForTesting(profile);
            setenv("DUROZ_TWITTER_CONSUMER_KEY", kConsumerKey, 1);
            setenv("DUROZ_TWITTER_CONSUMER_SECRET", kConsumerSecret, 1);
            setenv("DUROZ_TWITTER_CALLBACK_URL", "duroz://twitter-callback", 1);
            setenv("DUROZ_TWITTER_KEYCHAIN_ITEM", kKeychainItem, 1);
            PlayerPrefs::DeleteKey(kConfigTimeKey);
            PlayerPrefs::DeleteKey(kConfigValueKey);
            PluginBehaviourTest::SetUp();
            // After a skip or fatal failure the folder, the stub and the server are not set up.
            // TearDown runs all the same.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Folder = MakeTemporaryFolder("twitter-component");
            ASSERT_FALSE(m_Folder.empty());
            // The keychain must move into the temporary folder before StoreToken below. Otherwise
            // the test token would be written to the usual keychain place and outlive the test.
            Keychain::SetFolderForTesting((m_Folder + "/Keychain").c_str());
            Bundle::SetInfoForTesting("{\"CFBundleIdentifier\": \"com.duroz.twittercomponent\"}");
            ViewController::SetRootViewController(&m_Root);
            ASSERT_TRUE(m_Stub.SetUp(kConsumerKey, kConsumerSecret, kAccessToken, kAccessSecret));
            // These are the endpoints of the native plugin, for the API and for uploads. The
            // component's own addresses are set apart from them, by PointAt.
            LMTwitter::SetEndpoints(m_Server.Url("/twitter/ok").c_str(), m_Server.Url("/twitter/ok").c_str());
            ASSERT_TRUE(TwitterStub::StoreToken(kKeychainItem, kConsumerKey, kConsumerSecret, kAccessToken, kAccessSecret));
            PointAt("ok");
            StartGameServer();
        }
        void TearDown() override
        {
            StopGameServerAndDestroy({ "LUMTwitter", "ScreenFader" });
            // The root controller is a member of this fixture, so the global pointer to it has to
            // go before the fixture does.
            ViewController::SetRootViewController(nullptr);
            // The endpoints belong to the whole process. Without this a later test would still
            // talk to this test's loopback server.
            LMTwitter::SetEndpoints("https://api.twitter.com", "https://upload.twitter.com");
            Bundle::SetInfoForTesting(nullptr);
            Keychain::ResetForTesting();
            RemoveTemporaryFolder(m_Folder);
            PlayerPrefs::DeleteKey(kConfigTimeKey);
            PlayerPrefs::DeleteKey(kConfigValueKey);
            for (const char* name : { "DUROZ_TWITTER_CONSUMER_KEY", "DUROZ_TWITTER_CONSUMER_SECRET", "DUROZ_TWITTER_CALLBACK_URL",
                                      "DUROZ_TWITTER_KEYCHAIN_ITEM" })
                unsetenv(name);
            ResetDeviceInfoForTesting();
            PluginBehaviourTest::TearDown();
        }

        void PointAt(const std::string& mode, const std::string& configurationMode = "ok")
        {
            // The mode is a path segment by which the stub picks its behaviour. The configuration
            // address has its own, so "ok" with "limit-6000" serves normal posts beside a special
            // photo limit.
            Probe("LUMTwitterProbe", "PointAt", { String(m_Server.Url("/twitter/" + mode + "/")),
                                                  String(m_Server.Url("/twitter/" + configurationMode + "/1/help/configuration.json")) });
        }
        void StartMode(int mode, const char* text = nullptr, const char* imagePath = nullptr, const std::string* bytes = nullptr)
        {
            // Stays null unless bytes are given, so the other modes pass a managed null for the
            // image data.
            MonoString* image = nullptr;
            if (bytes != nullptr)
            {
                // Latin-1: one character per byte.
                std::string utf8;
                for (unsigned char c : *bytes)
                {
                    // Mono builds strings from UTF-8, so a byte from 0x80 up is written as two:
                    // 0x89 becomes C2 89. BodyBytes does the reverse on what the server recorded.
                    if (c < 0x80)
                        utf8.push_back(char(c));
                    else
                    {
                        utf8.push_back(char(0xC0 | (c >> 6)));
                        utf8.push_back(char(0x80 | (c & 0x3F)));
                    }
                }
                // With its NUL bytes.
                image = mono_string_new_len(mono_domain_get(), utf8.data(), unsigned(utf8.size()));
            }
            Probe("LUMTwitterProbe", "StartMode", { &mode, text != nullptr ? String(text) : nullptr,
                                                    imagePath != nullptr ? String(imagePath) : nullptr, image });
        }
        // Frames until the callback came; the next frame must take the object away.
        std::string RunToCallback(int* frames = nullptr)
        {
            std::string callbacks;
            int counted = 0;
            EXPECT_TRUE(FramesUntil([&]() {
                ++counted;
                // Taking the callbacks empties the record, so the text is kept for the caller and
                // the later check can prove that no second one came.
                callbacks = ProbeText("LUMTwitterProbe", "TakeCallbacks");
                return !callbacks.empty();
            }, 60.0));
            if (frames != nullptr)
                *frames = counted;
            EXPECT_EQ("object=True input=False", ProbeText("LUMTwitterProbe", "ModeObject"));
            Frame();
            EXPECT_EQ("object=False input=True", ProbeText("LUMTwitterProbe", "ModeObject"));
            Frame();
            EXPECT_EQ("", ProbeText("LUMTwitterProbe", "TakeCallbacks")) << "one callback only";
            return callbacks;
        }
        // The stub's requests after the set-up, as "METHOD path-after-mode", paths without query
        // unless withQuery.
        std::vector<LoopbackHttpServer::Request> StubRequests(const std::string& piece)
        {
            // Copies the recorded requests whose path contains the piece, in their recorded order.
            // Nothing is removed from the record, so counts add up over a test. A piece without a
            // mode matches the requests of all modes.
            std::vector<LoopbackHttpServer::Request> found;
            for (const LoopbackHttpServer::Request& request : m_Server.Requests())
                if (request.path.find(piece) != std::string::npos)
                    found.push_back(request);
            return found;
        }
        static std::string QueryValue(const std::string& path, const std::string& name)
        {
            const size_t at = path.find(name + "=");
            if (at == std::string::npos)
                return "<none>";
            const size_t end = path.find('&', at);
            std::string value = path.substr(at + name.size() + 1, end == std::string::npos ? std::string::npos : end - at - name.size() - 1);
            std::string decoded;
            for (size_t i = 0; i < value.size(); ++i)
            {
                // Needs two digits after the percent sign; one too near the end is copied as it
                // is. "%2C" becomes a comma, which the batch count in the friends test relies on.
                if (value[i] == '%' && i + 2 < value.size())
                {
                    decoded.push_back(char(std::stoi(value.substr(i + 1, 2), nullptr, 16)));
                    i += 2;
                }
                else
                    decoded.push_back(value[i]);
            }
            return decoded;
        }
        std::string WriteImage(const std::string& bytes)
        {
            // The path is the same for each call, so a new image replaces the previous one, and
            // path strings from earlier calls then lead to the new bytes.
            const std::string path = m_Folder + "/image.png";
            // The temporary stream closes at the end of this statement, so the file is complete
            // before any mode reads it.
            std::ofstream(path, std::ios::binary) << bytes;
            return path;
        }

        TwitterStub m_Stub{ m_Server };
        ViewController m_Root;
        std::string m_Folder;
        // Probe takes value arguments by address, so these numbers need to be variables rather
        // than literals.
        int m_Zero = 0, m_One = 1, m_Two = 2, m_Three = 3, m_Four = 4;
        // Ages in seconds for the cached limit: 86400 is 24 x 60 x 60, exactly one day.
        int m_Fresh = 0, m_DayOld = 86400;
        int m_Ids[3] = { 501, 600, 601 };
    };
}

TEST_F(LUMTwitterTest, FriendsAreLookedUpInBatchesOfAHundredAndOnlyMutualFollowsCount)
{
    PointAt("one-page");
    StartMode(kTwitterFriends);
    // 250 ids, of which the 25 ending in 7 do not follow back.
    EXPECT_EQ("failed=False friends=225 first=3000000000:user3000000000", RunToCallback());
    const std::vector<LoopbackHttpServer::Request> pages = StubRequests("/1/friends/ids.json");
    ASSERT_EQ(1u, pages.size());
    // Twitter's cursor paging starts at -1, and a next cursor of 0 means that there is no further
    // page.
    EXPECT_EQ("-1", QueryValue(pages[0].path, "cursor"));
    const std::vector<LoopbackHttpServer::Request> lookups = StubRequests("/1/friendships/lookup.json");
    ASSERT_EQ(3u, lookups.size());
    std::vector<size_t> counts;
    for (const LoopbackHttpServer::Request& lookup : lookups)
    {
        EXPECT_EQ("GET", lookup.method);
        const std::string ids = QueryValue(lookup.path, "user_id");
        // The ids are separated by commas, so 99 commas mean 100 ids. QueryValue has already
        // decoded them.
        counts.push_back(size_t(std::count(ids.begin(), ids.end(), ',')) + 1);
    }
    EXPECT_EQ((std::vector<size_t>{ 100, 100, 50 }), counts);
    // The first batch holds 3000000000 to 3000000099, so the second must start at 3000000100, with
    // no id skipped or sent twice.
    EXPECT_EQ("3000000100", QueryValue(lookups[1].path, "user_id").substr(0, 10));

    // Two pages: the next cursor asks the second; zero ends. An empty page asks no lookup.
    PointAt("ok");
    StartMode(kTwitterFriends);
    EXPECT_EQ("failed=False friends=225 first=3000000000:user3000000000", RunToCallback());
    // This piece names the mode, so the page request of the first run, made under "one-page", is
    // not counted.
    const std::vector<LoopbackHttpServer::Request> twoPages = StubRequests("/twitter/ok/1/friends/ids.json");
    ASSERT_EQ(2u, twoPages.size());
    EXPECT_EQ("1099511627781", QueryValue(twoPages[1].path, "cursor"));
    // The first page needs two lookups and the second one. The total is 6 because the three of the
    // first run are still recorded.
    EXPECT_EQ(3u + 3u, StubRequests("/1/friendships/lookup.json").size()) << "150 then 100 ids";

    PointAt("no-friends");
    StartMode(kTwitterFriends);
    EXPECT_EQ("failed=False friends=0", RunToCallback());
    EXPECT_EQ(6u, StubRequests("/1/friendships/lookup.json").size());

    // A failing page fails the mode.
    Probe("LUMTwitterProbe", "SetFriendIdsUrl", { String(m_Server.Url("/twitter/ok/1/errors")) });
    StartMode(kTwitterFriends);
    EXPECT_EQ("failed=True friends=0", RunToCallback());
}

TEST_F(LUMTwitterTest, ATextTweetPostsTheStatusAndSignOutForgetsTheAccount)
{
    StartMode(kTwitterTweet, "hello town");
    EXPECT_EQ("failed=False friends=0", RunToCallback());
    const std::vector<LoopbackHttpServer::Request> tweets = StubRequests("/1/statuses/update.xml");
    ASSERT_EQ(1u, tweets.size());
    EXPECT_EQ("POST", tweets[0].method);
    // The space must go out as %20. OAuth 1.0 signs the percent-encoded form, in which a plus sign
    // would mean a literal plus.
    EXPECT_EQ("status=hello%20town", tweets[0].body);

    // The saved pair is written by hand so that the sign-out has something to remove. Both the id
    // and the name must be null afterwards.
    Probe("LUMTwitterProbe", "SetSavedTwitter", { String("12345678901"), String("tester") });
    StartMode(kTwitterSignOut);
    EXPECT_EQ("failed=False friends=0", RunToCallback());
    EXPECT_EQ("<null>/<null>", ProbeText("LUMTwitterProbe", "SavedTwitter"));
}

TEST_F(LUMTwitterTest, ImageTweetsReduceAFileToTheCachedLimitAndSendBytesAsGiven)
{
    const std::string png = NoisePng(160, 120);
    const std::string path = WriteImage(png);

    // No cached limit and a reply without one: the file goes as read, the cache stays empty.
    PointAt("ok", "no-limit");
    StartMode(kTwitterImageFile, "pic", path.c_str());
    EXPECT_EQ("failed=False friends=0", RunToCallback());
    std::vector<LoopbackHttpServer::Request> posts = StubRequests("/1/statuses/update_with_media.xml");
    ASSERT_EQ(1u, posts.size());
    // Comparing all bytes, and not just the size in pixels, shows that the file was not decoded
    // and encoded again.
    EXPECT_EQ(png, PngIn(BodyBytes(posts[0].body))) << "the file's bytes";
    EXPECT_EQ("fresh=False limit=", ProbeText("LUMTwitterProbe", "Config"));
    EXPECT_EQ(1u, StubRequests("/1/help/configuration.json").size());

    // A limit of 6000: halved, one frame each, until the PNG fits (160x120 -> 80x60 -> 40x30,
    // which as PNG holds at least 3 x 40 x 30 bytes of noise).
    PointAt("ok", "limit-6000");
    StartMode(kTwitterImageFile, "pic", path.c_str());
    EXPECT_EQ("failed=False friends=0", RunToCallback());
    EXPECT_EQ("fresh=True limit=6000", ProbeText("LUMTwitterProbe", "Config"));
    posts = StubRequests("/1/statuses/update_with_media.xml");
    ASSERT_EQ(2u, posts.size());
    const std::string sent = PngIn(BodyBytes(posts[1].body));
    // The noise alone takes 3 x 80 x 60 = 14400 bytes at the first halving, still over 6000. At
    // 40x30 it takes 3600, which leaves room for the rest of the PNG.
    EXPECT_EQ(std::make_pair(40, 30), PngSize(sent));
    EXPECT_LE(sent.size(), 6000u);
    EXPECT_GT(sent.size(), 3u * 40u * 30u);

    // Within a day of that refresh: no configuration request.
    StartMode(kTwitterImageFile, "pic", path.c_str());
    EXPECT_EQ("failed=False friends=0", RunToCallback());
    // The count was 1 after the reply without a limit and 2 after the one with 6000. This run must
    // not add a third.
    EXPECT_EQ(2u, StubRequests("/1/help/configuration.json").size());

    // From bytes: never reduced, though the limit is cached.
    StartMode(kTwitterImageData, "raw", nullptr, &png);
    EXPECT_EQ("failed=False friends=0", RunToCallback());
    posts = StubRequests("/1/statuses/update_with_media.xml");
    // Three posts came from the file and the fourth from the bytes. That one is far above the
    // cached 6000 and still arrives unchanged.
    ASSERT_EQ(4u, posts.size());
    EXPECT_EQ(png, PngIn(BodyBytes(posts[3].body)));
    EXPECT_EQ(2u, StubRequests("/1/help/configuration.json").size());
}

TEST_F(LUMTwitterTest, AStaleOrUnreadableCacheRefreshesAndFailuresPostNothing)
{
    const std::string path = WriteImage(NoisePng(16, 16));
    // A day old: refreshed. Not a number: refreshed.
    for (const char* cached : { "20000", "lots" })
    {
        // The unreadable value gets age 0, so only its text can cause the refresh. The readable
        // 20000 is a day old, so only its age can.
        Probe("LUMTwitterProbe", "CacheLimit", { String(cached), &(std::string(cached) == "lots" ? m_Fresh : m_DayOld) });
        StartMode(kTwitterImageFile, "pic", path.c_str());
        EXPECT_EQ("failed=False friends=0", RunToCallback()) << cached;
    }
    EXPECT_EQ(2u, StubRequests("/1/help/configuration.json").size());
    // 3145728 is 3 x 1024 x 1024, the limit the stub gives in "ok" mode. It has replaced both
    // cached values.
    EXPECT_EQ("fresh=True limit=3145728", ProbeText("LUMTwitterProbe", "Config"));

    // A failed refresh sends no tweet.
    PlayerPrefs::DeleteKey(kConfigValueKey);
    Probe("LUMTwitterProbe", "PointAt", { String(m_Server.Url("/twitter/ok/")), String(m_Server.Url("/twitter/ok/1/errors")) });
    // The text of the path serves as the image bytes. What they are does not matter, because the
    // mode ends at the configuration, before any post.
    StartMode(kTwitterImageData, "raw", nullptr, &path);
    EXPECT_EQ("failed=True friends=0", RunToCallback());
    // A file that does not decode, with a limit it exceeds, fails and posts nothing.
    PointAt("ok", "limit-10");
    // 64 bytes exceed the limit of 10, so the file has to be decoded for halving, and that is
    // where it fails.
    const std::string broken = WriteImage(std::string(64, 'x'));
    StartMode(kTwitterImageFile, "pic", broken.c_str());
    EXPECT_EQ("failed=True friends=0", RunToCallback());
    // A limit no image reaches ends when a side would be 0.
    const std::string small = WriteImage(NoisePng(4, 4));
    StartMode(kTwitterImageFile, "pic", small.c_str());
    EXPECT_EQ("failed=True friends=0", RunToCallback());
    // Both posts come from the loop at the start. The three failing runs have added none.
    EXPECT_EQ(2u, StubRequests("/1/statuses/update_with_media.xml").size());
}

TEST_F(LUMTwitterTest, ASyncLinksTheProfileIdRegistersFriendsWithTheirNamesAndMergesTwitterPairs)
{
    PointAt("one-page");
    SetOwnUserId(7);
    ServerFriends("501:3000000001;7:12345678901;502:3000000002;503:3000000003", "503");
    // The saved id differs from the profile id 12345678901, which is what makes the sync send the
    // link request 108.
    Probe("LUMTwitterProbe", "SetSavedTwitter", { String("999"), String("old") });
    // The accounts cover three outcomes: 501 is found again and updated, 600 loses its Twitter
    // pair but stays through its Facebook link, and 601 has nothing left and goes.
    Probe("FacebookProbe", "AddSavedAccount", { &(m_Ids[0]), String("Kept"), String("3000000001"), nullptr });
    Probe("FacebookProbe", "AddSavedAccount", { &(m_Ids[1]), String("Both"), String("3000000099"), String("fb600") });
    Probe("FacebookProbe", "AddSavedAccount", { &(m_Ids[2]), String("Gone"), String("3000000098"), nullptr });
    StartMode(kTwitterSync);
    EXPECT_EQ("failed=False friends=225 first=3000000000:user3000000000", RunToCallback());
    const std::string sent = Sent();
    // Position 0 means the record begins with this text, so the link goes out before the friend
    // search 112. The rest of the long id list is not compared.
    EXPECT_EQ(0u, sent.find("108:12345678901;112:3000000000,3000000001,")) << sent;
    EXPECT_NE(std::string::npos, sent.find(";83:501;83:502;83:503")) << "one user request per friend, no profile request";
    EXPECT_EQ("12345678901/tester", ProbeText("LUMTwitterProbe", "SavedTwitter"));
    // 502 is new and comes after the kept accounts. 503 was asked for like the others but is not
    // saved.
    EXPECT_EQ("501:User501:1:3000000001/user3000000001:-|600:Both:0:-/-:fb600|502:User502:2:3000000002/user3000000002:-",
              ProbeText("LUMTwitterProbe", "SavedAccounts"));

    // Linked elsewhere and moved here: the relink carries the same id.
    Answer(108, "177");
    Probe("LUMTwitterProbe", "SetSavedTwitter", { String("999"), String("old") });
    StartMode(kTwitterSync);
    // The sync stops at the question until it is answered, so the test has to wait for the dialog
    // before RunToCallback can succeed.
    ASSERT_TRUE(FramesUntil([&]() { return ProbeText("FacebookProbe", "LatestDialog") != "<none>"; }));
    EXPECT_EQ("Confirm:twitter_relink_question", ProbeText("FacebookProbe", "LatestDialog"));
    MonoBoolean yes = 1;
    Probe("FacebookProbe", "AnswerLatestDialog", { &yes });
    EXPECT_EQ("failed=False friends=225 first=3000000000:user3000000000", RunToCallback());
    // The earlier read of Sent emptied it, so this is the second sync alone: link, relink 110 with
    // the same id, then the search.
    EXPECT_EQ(0u, Sent().find("108:12345678901;110:12345678901;112:"));
}

TEST_F(LUMTwitterTest, NearestPixelScalingPicksTheSourcePixelOfEachTarget)
{
    // The arguments are source width and height, then target width and height. Going from 4 to 2
    // wide, target pixel 1 reads source 1 x 4 / 2 = 2.
    EXPECT_EQ("True 2x1 0,0 2,0", ProbeText("LUMTwitterProbe", "Resize", { &m_Four, &m_Two, &m_Two, &m_One }));
    // When enlarging, the division rounds down: from 2 to 3 wide, targets 0, 1 and 2 read sources
    // 0, 0 and 1. The pixels are listed row by row as x,y.
    EXPECT_EQ("True 3x2 0,0 0,0 1,0 0,1 0,1 1,1",
              ProbeText("LUMTwitterProbe", "Resize", { &m_Two, &m_Two, &m_Three, &m_Two }));
    // A target side of 0 is refused and the image keeps its 2x2 size. Only the start of the text
    // is compared, not the pixels after it.
    EXPECT_EQ(0u, ProbeText("LUMTwitterProbe", "Resize", { &m_Two, &m_Two, &m_Zero, &m_Two }).find("False 2x2"));
}

TEST_F(LUMTwitterTest, TheLinkRunsWithoutASavedIdOrAnotherOneAndItsAnswersDecideWhatFollows)
{
    // With no saved id or a different one the link is sent; with the own id it is left out. Answer
    // 177 asks the player, and a "no" still lets the sync go on and save the pair. Answer 178 ends
    // it with the old pair kept.
    const struct
    {
        const char* savedId;
        const char* linkAnswer;
        const char* dialogAnswer;
        const char* sentBeforeSearch; // nullptr: the flow stops after the link
        const char* failed;
        const char* saved;
    } cases[] = {
        { nullptr, "ok", nullptr, "108:12345678901;", "False", "12345678901/tester" },
        { "12345678901", "ok", nullptr, "", "False", "12345678901/tester" },
        { "999", "177", "no", "108:12345678901;", "False", "12345678901/tester" },
        { "999", "178", nullptr, nullptr, "True", "999/old" },
    };
    PointAt("one-page");
    for (const auto& entry : cases)
    {
        const std::string label = std::string(entry.savedId != nullptr ? entry.savedId : "none") + " " + entry.linkAnswer;
        Probe("LUMTwitterProbe", "SetSavedTwitter", { entry.savedId != nullptr ? String(entry.savedId) : nullptr,
                                                      entry.savedId != nullptr ? String("old") : nullptr });
        // Set anew for each case, so the answer of the previous case does not carry over.
        Answer(108, entry.linkAnswer);
        StartMode(kTwitterSync);
        if (entry.dialogAnswer != nullptr)
        {
            ASSERT_TRUE(FramesUntil([&]() { return ProbeText("FacebookProbe", "LatestDialog") != "<none>"; })) << label;
            EXPECT_EQ("Confirm:twitter_relink_question", ProbeText("FacebookProbe", "LatestDialog"));
            MonoBoolean yes = std::string(entry.dialogAnswer) == "yes";
            Probe("FacebookProbe", "AnswerLatestDialog", { &yes });
        }
        // The failed case reports 225 friends too, because the friend list is loaded before the
        // link is tried.
        EXPECT_EQ(std::string("failed=") + entry.failed + " friends=225 first=3000000000:user3000000000", RunToCallback()) << label;
        const std::string sent = Sent();
        // A stopped flow must have sent the link and nothing else, so the whole text is compared.
        // In the other cases the search must follow directly, which also shows that a "no" sends
        // no relink 110.
        if (entry.sentBeforeSearch == nullptr)
            EXPECT_EQ("108:12345678901", sent) << label;
        else
            EXPECT_EQ(0u, sent.find(std::string(entry.sentBeforeSearch) + "112:3000000000,3000000001,")) << label << ": " << sent;
        EXPECT_EQ(entry.saved, ProbeText("LUMTwitterProbe", "SavedTwitter")) << label;
    }
}
