// The native Twitter client through its entry points and its native interface, against the
// loopback server's OAuth stub, which checks every signature with Python's hmac.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include "Platform/Application/Bundle.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Security/Keychain.h"
#include "Platform/Views/Image.h"
#include "Plugins/Lum/Twitter/LMTwitter.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TurnRunLoop.h"
#include "Tests/Support/TwitterStub.h"

// Runs the client end to end against a loopback server, partly through the flat entry points and
// partly on the LMTwitter object behind the handle. The fixture points the keychain, preferences,
// bundle information, root view controller and endpoints at test values, and a mode in the
// endpoint path picks how the stub answers. A test starts an operation, turns the run loop until
// the polled state leaves 1, then checks the state, the requests the server received and what was
// stored. Tear-down searches the captured log for the secrets the test used and puts the
// process-wide settings back.
extern "C"
{
    void* LMTwitter_initWithParentView(const char* consumerKey, const char* consumerSecret);
    void LMTwitter_signIn(void* handle, const char* callbackURL, const char* keychainName);
    void LMTwitter_signOut(void* handle, const char* keychainName);
    int LMTwitter_nLoginWork(void* handle);
    char* LMTwitter_getAccessToken(void* handle);
    char* LMTwitter_getAccessSecret(void* handle);
    unsigned char LMTwitter_IsLogin(void* handle, const char* keychainName);
}

namespace
{
    const char kConsumerKey[] = "testconsumerkey";
    const char kConsumerSecret[] = "testConsumerSecret0xyz";
    const char kStoredToken[] = "7-storedtoken";
    const char kStoredSecret[] = "storedTokenSecret7";
    const char kItem[] = "TwitterTestItem";

    // Standard base64 with padding; empty on any other character.
    std::string DecodeBase64(const std::string& text)
    {
        // The position of a character in this string is its 6-bit value, so the order matters.
        static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        unsigned bits = 0;
        int count = 0;
        for (char c : text)
        {
            // Padding only follows the data, so decoding stops here and the leftover bits, fewer
            // than eight, are dropped.
            if (c == '=')
                break;
            const size_t value = kAlphabet.find(c);
            if (value == std::string::npos)
                return std::string();
            // Bits gather at the low end and count says how many are still unused. For "TW", 19
            // and 22 give 19 * 64 + 22 = 1238 with 12 bits; shifting by the 4 left over gives 77,
            // the letter M. Older bits run off the top of the unsigned value harmlessly, since the
            // output is masked to a byte.
            bits = (bits << 6) | unsigned(value);
            count += 6;
            // One test is enough: at most 6 bits are held before a character, so it completes at
            // most one byte.
            if (count >= 8)
            {
                count -= 8;
                out += char((bits >> count) & 0xFF);
            }
        }
        return out;
    }

    // Takes over a heap copy returned by an entry point: the text is copied before the memory is
    // freed. Null becomes "<null>", which keeps a missing token apart from an empty one.
    std::string Taken(char* text)
    {
        std::string value = text != nullptr ? text : "<null>";
        free(text);
        return value;
    }

    class LMTwitterTest : public testing::Test
    {
    protected:
        // The server has to be running before UseMode can ask it for addresses, and the stub must
        // know both the consumer pair and the stored token pair before a signed request arrives.
        void SetUp() override
        {
            ASSERT_TRUE(m_Server.IsRunning());
            m_Folder = MakeTemporaryFolder("twitter");
            ASSERT_FALSE(m_Folder.empty());
            Keychain::SetFolderForTesting((m_Folder + "/Keychain").c_str());
            UserDefaults::SetPathForTesting((m_Folder + "/Preferences.json").c_str());
            Bundle::SetInfoForTesting("{\"CFBundleIdentifier\": \"com.duroz.twittertests\"}");
            ViewController::SetRootViewController(&m_Root);
            ASSERT_TRUE(m_Stub.SetUp(kConsumerKey, kConsumerSecret, kStoredToken, kStoredSecret));
            UseMode("ok");
            m_Log.reset(new LogEntryCapture());
        }

        void TearDown() override
        {
            for (const LogEntryCapture::Entry& entry : m_Log->Entries())
            {
                // The list is read at the end, so tokens a test receives while running are covered
                // once it has added them to m_Secrets.
                for (const std::string& secret : m_Secrets)
                    EXPECT_EQ(std::string::npos, entry.message.find(secret)) << "a secret in the log: " << entry.message;
            }
            m_Log.reset();
            ViewController::SetRootViewController(nullptr);
            // The endpoints are static and outlive the fixture; left alone, they would still name
            // this test's server when the next one starts.
            LMTwitter::SetEndpoints("https://api.twitter.com", "https://upload.twitter.com");
            Bundle::SetInfoForTesting(nullptr);
            UserDefaults::ResetForTesting();
            Keychain::ResetForTesting();
            RemoveTemporaryFolder(m_Folder);
        }

        void UseMode(const std::string& mode)
        {
            // Both endpoints get the same base, so REST calls and media uploads reach one server.
            // With "ok" a status post arrives at /twitter/ok/1/statuses/update.xml. Calling this
            // in mid-test changes the replies for later requests of existing clients too.
            LMTwitter::SetEndpoints(m_Server.Url("/twitter/" + mode).c_str(), m_Server.Url("/twitter/" + mode).c_str());
        }

        void ExpectEverySignatureVerified(int atLeast)
        {
            // The two checks need each other: no rejections would also hold if nothing had been
            // sent, and the lower bound shows that signed requests did arrive.
            EXPECT_EQ(0, m_Stub.Rejected()) << m_Stub.Describe();
            EXPECT_LE(atLeast, m_Stub.Verified()) << m_Stub.Describe();
        }

        LMTwitter* NewClient()
        {
            // Kept for the process, as behaviour code keeps it.
            return static_cast<LMTwitter*>(LMTwitter_initWithParentView(kConsumerKey, kConsumerSecret));
        }

        static void StoreToken(const char* token, const char* secret)
        {
            // A failed assertion leaves only this helper, not the test; the callers notice through
            // their own check that the client is signed in.
            ASSERT_TRUE(TwitterStub::StoreToken(kItem, kConsumerKey, kConsumerSecret, token, secret));
        }

        // Runs the client's requests until the request state leaves 1.
        static bool WaitRequest(LMTwitter& client)
        {
            // True means only that the state left 1, which covers 3 as well as 2, so callers check
            // the state next. For the followed ids the client has to stay at 1 between the chained
            // requests, or this would return before the profiles are in.
            return TurnUntil([&]() { return client.GetRequestWork() != 1; });
        }

        // The requests the stub received on the path (after the mode).
        std::vector<LoopbackHttpServer::Request> RequestsTo(const std::string& path)
        {
            std::vector<LoopbackHttpServer::Request> found;
            for (const LoopbackHttpServer::Request& request : m_Server.Requests())
            {
                // Drops the query, so "/1/friends/ids.json" matches whatever the cursor. Without a
                // question mark find gives npos and substr keeps the whole path.
                const std::string bare = request.path.substr(0, request.path.find('?'));
                // Compares the end of the path, so requests made under different modes in one test
                // are found together. The size test comes first because the unsigned subtraction
                // would wrap for a shorter path.
                if (bare.size() >= path.size() && bare.compare(bare.size() - path.size(), path.size(), path) == 0)
                    found.push_back(request);
            }
            return found;
        }

        // Declared before the stub, which is built from it: members are made in this order and
        // destroyed in reverse, so the server outlives the stub.
        LoopbackHttpServer m_Server;
        TwitterStub m_Stub{ m_Server };
        ViewController m_Root;
        std::string m_Folder;
        std::unique_ptr<LogEntryCapture> m_Log;
        std::vector<std::string> m_Secrets = { kConsumerSecret, kStoredSecret, kStoredToken };
    };
}

TEST_F(LMTwitterTest, SignInThroughTheViewKeepsTheTokenAndTheNextSignInShowsNoView)
{
    void* handle = NewClient();
    EXPECT_EQ(0, LMTwitter_nLoginWork(handle));
    EXPECT_EQ(0, LMTwitter_IsLogin(handle, kItem));
    LMTwitter_signIn(handle, "duroz://twitter-callback", kItem);
    EXPECT_EQ(1, LMTwitter_nLoginWork(handle));
    OAuthSignInViewController* view = static_cast<LMTwitter*>(handle)->GetSignInViewController();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, m_Root.GetModalViewController());
    EXPECT_EQ(2, view->GetModalPresentationStyle());
    EXPECT_EQ(2, view->GetModalTransitionStyle());
    EXPECT_EQ("Twitter", static_cast<LMTwitter*>(handle)->GetOAuth().GetServiceProvider());
    EXPECT_EQ("duroz://twitter-callback", static_cast<LMTwitter*>(handle)->GetOAuth().GetCallback());

    // The view reaches this state only after turns of the run loop, and the address checked next
    // carries the request token from the server's reply.
    ASSERT_TRUE(TurnUntil([&]() { return view->GetState() == OAuthSignInViewController::kWaitingForAuthorization; }));
    const std::string authorization = view->GetAuthorizationURL().c_str();
    EXPECT_EQ(0u, authorization.find(m_Server.Url("/twitter/ok/oauth/authorize?oauth_token=requesttoken"))) << authorization;
    const std::string verifier = m_Stub.VerifierFor(authorization);
    ASSERT_EQ(0u, verifier.find("verifier")) << verifier;
    EXPECT_EQ(1, LMTwitter_nLoginWork(handle)) << "waiting for the answer";

    ASSERT_TRUE(view->ApproveForTesting(verifier.c_str()));
    ASSERT_TRUE(TurnUntil([&]() { return LMTwitter_nLoginWork(handle) != 1; }));
    EXPECT_EQ(2, LMTwitter_nLoginWork(handle));
    EXPECT_EQ(nullptr, m_Root.GetModalViewController()) << "dismissed";
    const std::string token = Taken(LMTwitter_getAccessToken(handle));
    const std::string secret = Taken(LMTwitter_getAccessSecret(handle));
    EXPECT_NE(std::string::npos, token.find("-accesstoken")) << token;
    EXPECT_EQ(0u, secret.find("accesssecret")) << secret;
    // These values exist only from here on; adding them makes the tear-down search cover the
    // freshly issued pair too.
    m_Secrets.push_back(token);
    m_Secrets.push_back(secret);
    // Two at least: one request for the request token and one for the access token.
    ExpectEverySignatureVerified(2);
    ASSERT_EQ(1u, RequestsTo("/oauth/request_token").size());
    EXPECT_EQ("POST", RequestsTo("/oauth/request_token")[0].method);
    // The callback travels percent-encoded inside the quoted header value: the colon becomes %3A
    // and each slash %2F.
    EXPECT_NE(std::string::npos, RequestsTo("/oauth/request_token")[0].Header("Authorization").find("oauth_callback=\"duroz%3A%2F%2Ftwitter-callback\""));
    EXPECT_NE(std::string::npos, RequestsTo("/oauth/access_token")[0].Header("Authorization").find("oauth_verifier=\"" + verifier + "\""));

    // The item holds the pair: a new client finds it without any view or request.
    const size_t requestsBefore = m_Server.Requests().size();
    void* next = NewClient();
    LMTwitter_signIn(next, "duroz://twitter-callback", kItem);
    // The run loop is not turned between the call and this check, so a stored token must set state
    // 2 before signIn returns.
    EXPECT_EQ(2, LMTwitter_nLoginWork(next));
    EXPECT_EQ(nullptr, m_Root.GetModalViewController());
    EXPECT_EQ(nullptr, static_cast<LMTwitter*>(next)->GetSignInViewController());
    EXPECT_EQ(token, Taken(LMTwitter_getAccessToken(next)));
    EXPECT_EQ(secret, Taken(LMTwitter_getAccessSecret(next)));
    EXPECT_EQ(1, LMTwitter_IsLogin(next, kItem));
    // Items are told apart by name: a client that is signed in still answers 0 for a name with
    // nothing stored.
    EXPECT_EQ(0, LMTwitter_IsLogin(next, "AnotherItem"));
    EXPECT_EQ(requestsBefore, m_Server.Requests().size());
}

TEST_F(LMTwitterTest, DenialAndFailedExchangesEndTheSignInAsFailedWithNothingStored)
{
    void* handle = NewClient();
    LMTwitter_signIn(handle, "duroz://cb", kItem);
    OAuthSignInViewController* view = static_cast<LMTwitter*>(handle)->GetSignInViewController();
    ASSERT_TRUE(TurnUntil([&]() { return view->GetState() == OAuthSignInViewController::kWaitingForAuthorization; }));
    ASSERT_TRUE(view->DenyForTesting());
    // Denial takes effect within the call, without a turn of the run loop. Approval further down
    // has to wait, since the verifier is first exchanged with the server.
    EXPECT_EQ(3, LMTwitter_nLoginWork(handle));
    EXPECT_EQ(nullptr, m_Root.GetModalViewController());
    EXPECT_EQ("<null>", Taken(LMTwitter_getAccessToken(handle))) << "the request token does not stay";
    EXPECT_EQ(0, LMTwitter_IsLogin(handle, kItem));

    // A wrong verifier: the exchange fails.
    LMTwitter_signIn(handle, "duroz://cb", kItem);
    // A failed client can be used again: a new sign-in takes the state from 3 back to 1.
    EXPECT_EQ(1, LMTwitter_nLoginWork(handle));
    // Asked for again after each signIn, since the pointer from the sign-in that ended need not be
    // the current view.
    view = static_cast<LMTwitter*>(handle)->GetSignInViewController();
    ASSERT_TRUE(TurnUntil([&]() { return view->GetState() == OAuthSignInViewController::kWaitingForAuthorization; }));
    ASSERT_TRUE(view->ApproveForTesting("not-the-verifier"));
    ASSERT_TRUE(TurnUntil([&]() { return LMTwitter_nLoginWork(handle) != 1; }));
    EXPECT_EQ(3, LMTwitter_nLoginWork(handle));
    EXPECT_EQ(nullptr, m_Root.GetModalViewController());
    EXPECT_EQ(0, LMTwitter_IsLogin(handle, kItem));

    // No request token at all.
    UseMode("request-fail");
    LMTwitter_signIn(handle, "duroz://cb", kItem);
    ASSERT_TRUE(TurnUntil([&]() { return LMTwitter_nLoginWork(handle) != 1; }));
    EXPECT_EQ(3, LMTwitter_nLoginWork(handle));
    EXPECT_EQ(nullptr, m_Root.GetModalViewController());
    EXPECT_EQ(0, LMTwitter_IsLogin(handle, kItem));
}

TEST_F(LMTwitterTest, SignOutRemovesTheTokenAndEmptiesTheProfilePreferences)
{
    StoreToken(kStoredToken, kStoredSecret);
    // Non-empty values go in first, so that the empty texts found later can only come from signing
    // out.
    UserDefaults::SetString("API_TWITTER_ID", "99");
    UserDefaults::SetString("TWITTER_NAME", "n");
    UserDefaults::SetString("TWITTER_SCREEN_NAME", "s");
    void* handle = NewClient();
    LMTwitter_signIn(handle, "duroz://cb", kItem);
    ASSERT_EQ(2, LMTwitter_nLoginWork(handle));
    LMTwitter_signOut(handle, kItem);
    EXPECT_EQ(2, LMTwitter_nLoginWork(handle)) << "the state stays";
    EXPECT_EQ(0, LMTwitter_IsLogin(handle, kItem));
    // What was synchronised is on disk: a fresh read of the file gives the empty texts.
    UserDefaults::SetPathForTesting((m_Folder + "/Preferences.json").c_str());
    for (const char* key : { "API_TWITTER_ID", "TWITTER_NAME", "TWITTER_SCREEN_NAME" })
    {
        // Starts with a text that is not expected, so a read that leaves it untouched fails. A
        // true result with an empty text means that the key is still present, not removed.
        core::string value = "unset";
        EXPECT_TRUE(UserDefaults::GetString(key, value)) << key;
        EXPECT_EQ("", value) << key;
    }
}

TEST_F(LMTwitterTest, StatusAndImagePostsAreSignedAndCarryTheirBodies)
{
    StoreToken(kStoredToken, kStoredSecret);
    LMTwitter& client = *NewClient();
    ASSERT_TRUE(client.IsLogin(kItem));
    client.Tweet("hello world & caf\xC3\xA9!");
    EXPECT_EQ(1, client.GetRequestWork());
    EXPECT_EQ(1, client.GetRequestKind());
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(2, client.GetRequestWork());
    ASSERT_EQ(1u, RequestsTo("/1/statuses/update.xml").size());
    const LoopbackHttpServer::Request post = RequestsTo("/1/statuses/update.xml")[0];
    EXPECT_EQ("POST", post.method);
    EXPECT_EQ("/twitter/ok/1/statuses/update.xml", post.path);
    EXPECT_EQ("application/x-www-form-urlencoded", post.Header("Content-Type"));
    // A space must be %20, not a plus sign, and the exclamation mark is escaped too. The accented
    // letter is two UTF-8 bytes, each escaped by itself.
    EXPECT_EQ("status=hello%20world%20%26%20caf%C3%A9%21", post.body);

    // A 3 x 2 picture, each pixel its own colour; the engine's rows go bottom first, so row 1
    // is the file's top row.
    const std::string png = m_Folder + "/picture.png";
    uint8_t pixels[2][3][4];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // The factors keep each channel within a byte: red peaks at 40 * 2 + 100 = 180, green
            // at 200 and blue at 120.
            pixels[y][x][0] = uint8_t(40 * x + 100 * y);
            pixels[y][x][1] = uint8_t(200 - 60 * x);
            pixels[y][x][2] = uint8_t(30 + 90 * y);
            pixels[y][x][3] = 255;
        }
    // The 12 is the row size in bytes, 3 pixels of 4 bytes each.
    ASSERT_TRUE(SaveImageToPNGFile(PixelImage(3, 2, 12, kTexFormatRGBA32, &pixels[0][0][0]), png.c_str()));
    std::unique_ptr<Image> image(Image::CreateWithContentsOfFile(png.c_str()));
    ASSERT_NE(nullptr, image);
    client.TweetWithMessage("with a picture", *image);
    EXPECT_EQ(1, client.GetRequestWork());
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(2, client.GetRequestWork());
    ASSERT_EQ(1u, RequestsTo("/1/statuses/update_with_media.xml").size());
    const LoopbackHttpServer::Request media = RequestsTo("/1/statuses/update_with_media.xml")[0];
    const std::string boundary = "----------------------------991990ee82f7";
    EXPECT_EQ("multipart/form-data; boundary=" + boundary, media.Header("Content-Type"));
    const std::string head = "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"media_data[]\"; filename=\"1.jpg\"\r\n" +
                             "Content-Type: application/octet-stream\r\n" + "\r\n";
    // The first line break ends the picture part, and the two dashes after the last boundary close
    // the multipart body.
    const std::string tail = "\r\n--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"status\"\r\n" + "\r\n" + "with a picture" +
                             "\r\n" + "--" + boundary + "--\r\n";
    // Must hold before the subtractions below, which are unsigned and would wrap for a body
    // shorter than its frame.
    ASSERT_GT(media.body.size(), head.size() + tail.size());
    EXPECT_EQ(head, media.body.substr(0, head.size()));
    EXPECT_EQ(tail, media.body.substr(media.body.size() - tail.size()));
    const std::string base64 = media.body.substr(head.size(), media.body.size() - head.size() - tail.size());
    const std::string jpeg = DecodeBase64(base64);
    ASSERT_FALSE(jpeg.empty()) << base64;

    // The tools of the JPEG library, not the engine, say what it is: djpeg's pixels of the
    // picture, and the quantisation tables of cjpeg at quality 90.
    const std::string jpegFile = m_Folder + "/sent.jpg";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // out and closed before djpeg opens it.
    std::ofstream(jpegFile, std::ios::binary) << jpeg;
    const std::string ppm = m_Folder + "/sent.ppm";
    ASSERT_EQ(0, system(("/usr/bin/djpeg -pnm -outfile " + ppm + " " + jpegFile).c_str()));
    std::ifstream ppmIn(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    ppmIn >> magic >> width >> height >> maxValue;
    // Skips the single whitespace character after the header; without this each pixel would be
    // read one byte off.
    ppmIn.get();
    ASSERT_EQ("P6", magic);
    ASSERT_EQ(3, width);
    ASSERT_EQ(2, height);
    // Chroma subsampling blurs colours over a picture this small; brightness stays close.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            unsigned char rgb[3];
            ppmIn.read(reinterpret_cast<char*>(rgb), 3);
            const double sent = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
            // The decoded file starts with the top row and the array with the bottom one, so file
            // row 0 is compared with array row 1.
            const uint8_t* pixel = pixels[1 - y][x];
            const double original = 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2];
            EXPECT_NEAR(original, sent, 12.0) << x << "," << y;
        }
    const std::string reference = m_Folder + "/reference.jpg";
    // Encoding the decoded pixels again is good enough here, because cjpeg derives its tables from
    // the quality setting and not from the picture.
    ASSERT_EQ(0, system(("/usr/bin/cjpeg -quality 90 -outfile " + reference + " " + ppm).c_str()));
    std::ifstream referenceIn(reference, std::ios::binary);
    const std::string referenceBytes((std::istreambuf_iterator<char>(referenceIn)), std::istreambuf_iterator<char>());
    // Takes up to 134 bytes from the first FF DB marker on: marker, length and twice 65 bytes,
    // where a table is one header byte and 64 entries. Empty when there is no marker.
    auto quantisation = [](const std::string& bytes) {
        const size_t at = bytes.find("\xFF\xDB");
        return at == std::string::npos ? std::string() : bytes.substr(at, 2 + 2 + 65 * 2);
    };
    // Needed because two files without a marker would both give an empty string and compare equal.
    EXPECT_FALSE(quantisation(jpeg).empty());
    EXPECT_EQ(quantisation(referenceBytes), quantisation(jpeg)) << "quality 90";
    ExpectEverySignatureVerified(2);
}

TEST_F(LMTwitterTest, FollowedIdsPageWith64BitCursorsThenProfilesComeInBatchesOfAHundred)
{
    StoreToken(kStoredToken, kStoredSecret);
    LMTwitter& client = *NewClient();
    ASSERT_TRUE(client.IsLogin(kItem));
    client.GetFollowerList(-1);
    EXPECT_EQ(2, client.GetRequestKind());
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(2, client.GetRequestWork());
    // The single call ran the whole chain: the kind was 2 while ids were fetched and is 3 once the
    // profile lookups have taken over.
    EXPECT_EQ(3, client.GetRequestKind());
    ASSERT_EQ(250, client.GetCurrentFollowerNum());
    // The ids start above 2147483647, so one squeezed into a signed 32-bit number on the way would
    // show up here.
    EXPECT_EQ("3000000000", client.GetFollowerList()[0]);
    EXPECT_EQ("3000000249", client.GetFollowerList()[249]);

    const std::vector<LoopbackHttpServer::Request> pages = RequestsTo("/1/friends/ids.json");
    ASSERT_EQ(2u, pages.size());
    EXPECT_EQ("/twitter/ok/1/friends/ids.json?cursor=-1", pages[0].path);
    // Cut to 32 bits, this cursor would be sent as 5.
    EXPECT_EQ("/twitter/ok/1/friends/ids.json?cursor=1099511627781", pages[1].path) << "2^40 + 5 whole";
    EXPECT_EQ("application/x-www-form-urlencoded", pages[0].Header("Content-Type"));
    const std::vector<LoopbackHttpServer::Request> lookups = RequestsTo("/1/users/lookup.json");
    ASSERT_EQ(3u, lookups.size());
    const size_t sizes[] = { 100, 100, 50 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ("POST", lookups[i].method);
        ASSERT_EQ(0u, lookups[i].body.find("user_id=")) << lookups[i].body;
        // Skips the 8 characters of "user_id=".
        const std::string ids = lookups[i].body.substr(8);
        // There is one comma fewer than ids. The commas are counted as they stand, so the body has
        // to carry them unescaped.
        EXPECT_EQ(sizes[i], size_t(std::count(ids.begin(), ids.end(), ',') + 1)) << i;
        EXPECT_EQ(0u, ids.find(std::to_string(3000000000 + 100 * i))) << i;
    }
    const TwitterFollowerProfile* profile = client.GetFollowerProf(249);
    ASSERT_NE(nullptr, profile);
    EXPECT_EQ("3000000249", profile->id);
    EXPECT_EQ("http://img.invalid/3000000249.png", profile->imageURL);
    EXPECT_EQ(nullptr, client.GetFollowerProf(-1));
    // With 250 entries, 249 is the last valid index.
    EXPECT_EQ(nullptr, client.GetFollowerProf(250));
    EXPECT_EQ(nullptr, client.GetFollowerImage(0));

    // At the end of the list: done without a request.
    const size_t before = m_Server.Requests().size();
    client.GetFollowersProfile(250);
    EXPECT_EQ(2, client.GetRequestWork());
    EXPECT_EQ(before, m_Server.Requests().size());

    // A cursor of the service's keeps what was gathered; a negative one starts over.
    client.GetFollowerList(1099511627781LL);
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(2, client.GetRequestWork());
    // The second page alone adds its 100 ids to the 250 already held; repeated ids are kept, not
    // merged.
    EXPECT_EQ(350, client.GetCurrentFollowerNum());
    client.GetFollowerList(-1);
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(250, client.GetCurrentFollowerNum());
    // The two runs from -1 make five requests each, two pages and three lookups, which already
    // gives ten.
    ExpectEverySignatureVerified(10);
}

TEST_F(LMTwitterTest, ErrorRepliesAndTransportFailuresEndTheChainAsFailed)
{
    StoreToken(kStoredToken, kStoredSecret);
    LMTwitter& client = *NewClient();
    ASSERT_TRUE(client.IsLogin(kItem));
    UseMode("lookup-error");
    client.GetFollowerList(-1);
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(3, client.GetRequestWork());
    // The ids fill three batches in the normal run, so a single lookup shows that the remaining
    // ones were not sent.
    EXPECT_EQ(1u, RequestsTo("/1/users/lookup.json").size()) << "the chain stops at the first failure";

    // A cursor the service does not know: an error object.
    UseMode("ok");
    client.GetFollowerList(12345);
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(3, client.GetRequestWork());

    // Nobody listening.
    LMTwitter::SetEndpoints("http://127.0.0.1:1", "http://127.0.0.1:1");
    client.GetProfile();
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(3, client.GetRequestWork());

    // An "error" member counts only when it is text, whether in the top object or in an element of
    // a top array; a number there or an "errors" list is no failure. A reply that is neither
    // object nor array, or does not parse, fails without user information.
    const struct
    {
        const char* reply;
        bool failed;
        bool userInfo;
    } replies[] = {
        { "[{\"id\": 1}, {\"error\": \"limit\"}]", true, true },
        { "[{\"id\": 1}, {\"error\": 5}]", false, false },
        { "{\"error\": \"gone\"}", true, true },
        { "{\"errors\": [1]}", false, false },
        { "\"text\"", true, false },
        { "not json", true, false },
    };
    for (const auto& entry : replies)
    {
        // The range stops before the terminating NUL, so the parser gets the reply's bytes only,
        // as from the network.
        URLBytes data(entry.reply, entry.reply + strlen(entry.reply));
        // Made anew for each reply, so user information from an earlier row cannot carry over.
        TwitterReplyError error;
        EXPECT_EQ(entry.failed, LMTwitter::ParseJsonResponse(data, error)) << entry.reply;
        EXPECT_EQ(entry.userInfo, error.hasUserInfo) << entry.reply;
        if (entry.failed)
        {
            EXPECT_EQ("ksp", error.domain);
            EXPECT_EQ(0, error.code);
        }
    }
}

TEST_F(LMTwitterTest, TheOwnProfileGoesIntoTheThreePreferences)
{
    StoreToken(kStoredToken, kStoredSecret);
    LMTwitter& client = *NewClient();
    ASSERT_TRUE(client.IsLogin(kItem));
    client.GetProfile();
    EXPECT_EQ(4, client.GetRequestKind());
    ASSERT_TRUE(WaitRequest(client));
    EXPECT_EQ(2, client.GetRequestWork());
    // Setting the path again forces a fresh read of the file, which shows that the profile was
    // written out and not just held in memory.
    UserDefaults::SetPathForTesting((m_Folder + "/Preferences.json").c_str());
    // The id does not fit in 32 bits and is expected digit for digit as text.
    const std::pair<const char*, const char*> stored[] = {
        { "API_TWITTER_ID", "12345678901" }, { "TWITTER_NAME", "Test Name \xC3\xA9" }, { "TWITTER_SCREEN_NAME", "tester" } };
    for (const auto& entry : stored)
    {
        core::string value;
        EXPECT_TRUE(UserDefaults::GetString(entry.first, value)) << entry.first;
        EXPECT_EQ(entry.second, value) << entry.first;
    }
    EXPECT_EQ("GET", RequestsTo("/1/account/verify_credentials.json")[0].method);
    ExpectEverySignatureVerified(1);
}

TEST(RQHttpRequest, TheURLTextIsEscapedBeforeItIsParsed)
{
    // The characters that give the address its structure stay as they are, while spaces, quotes,
    // the bar, a bare percent sign and non-ASCII bytes are escaped.
    EXPECT_EQ("http://h/a%20b?q=%22x%22&c=caf%C3%A9%7C%25", RQHttpRequest::EscapeURLText("http://h/a b?q=\"x\"&c=caf\xC3\xA9|%"));
    EXPECT_EQ("http://h/p?cursor=-1", RQHttpRequest::EscapeURLText("http://h/p?cursor=-1"));
}
