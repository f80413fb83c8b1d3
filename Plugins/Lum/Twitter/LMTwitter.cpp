/*
 * Talks to the Twitter REST service for one account: signs in through OAuth, posts statuses and
 * gathers followed users with their profiles. Each operation builds a request with NewRequest,
 * fills it in and hands it to AuthorizeAndStart; the reply returns through RequestCallback, which
 * picks its handling from the request's key. Callers poll m_LoginWork and m_RequestWork for
 * progress. Fetching followed users is a chain in which each callback starts the next request:
 * first the pages of ids, then their profiles in batches. The object owns its requests and its
 * sign-in view.
 */
#include "Plugins/Lum/Twitter/LMTwitter.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/OAuthKit/OAuthKeychain.h"
#include "Platform/Views/Image.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    const char kServiceProvider[] = "Twitter";
    // Separates the parts of the image upload. The content-type header and the body both use this
    // constant, and they have to agree or the server cannot split the body.
    const char kBoundary[] = "----------------------------991990ee82f7";
    const char kFormContentType[] = "application/x-www-form-urlencoded";
    const char kErrorDomain[] = "ksp";
    // The largest number of ids put into one profile lookup; longer lists take several requests.
    const int kLookupBatch = 100;
    const int kJpegQuality = 90;
    const char kIdKey[] = "API_TWITTER_ID";
    const char kNameKey[] = "TWITTER_NAME";
    const char kScreenNameKey[] = "TWITTER_SCREEN_NAME";

    // Returns a reference to a static made on first use, so SetEndpoints can assign through it.
    // The value is shared by all LMTwitter objects.
    core::string& RestEndpoint()
    {
        static core::string endpoint = "https://api.twitter.com";
        return endpoint;
    }

    core::string& MediaEndpoint()
    {
        static core::string endpoint = "https://upload.twitter.com";
        return endpoint;
    }

    bool IsErrorText(const nlohmann::json& value)
    {
        if (!value.is_object())
            return false;
        const auto found = value.find("error");
        return found != value.end() && found->is_string();
    }

    // Parses without exceptions: malformed text yields a discarded value, which is neither array
    // nor object and so lands in the last branch. A bare number or string fails there too. An
    // array fails as a whole if a single element carries an "error" text. The error argument is
    // written only on failure, and hasUserInfo tells an error reported by the service (true) from
    // an unusable reply (false).
    nlohmann::json ParseReply(const URLBytes& data, TwitterReplyError& error, bool& failed)
    {
        failed = false;
        nlohmann::json reply = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
        if (reply.is_array())
        {
            for (const nlohmann::json& element : reply)
            {
                if (IsErrorText(element))
                {
                    failed = true;
                    error.hasUserInfo = true;
                }
            }
        }
        else if (reply.is_object())
        {
            if (IsErrorText(reply))
            {
                failed = true;
                error.hasUserInfo = true;
            }
        }
        else
        {
            failed = true;
            error.hasUserInfo = false;
        }
        if (failed)
        {
            error.domain = kErrorDomain;
            error.code = 0;
        }
        return reply;
    }

    // A member as text: texts as they are, numbers in decimal, anything else empty.
    core::string TextOf(const nlohmann::json& value)
    {
        if (value.is_string())
            return value.get<std::string>().c_str();
        if (value.is_number_integer())
            return std::to_string(value.get<int64_t>()).c_str();
        if (value.is_number_unsigned())
            return std::to_string(value.get<uint64_t>()).c_str();
        // The fraction is cut off, so 12.9 becomes "12".
        if (value.is_number_float())
            return std::to_string(int64_t(value.get<double>())).c_str();
        return core::string();
    }

    // A missing member and a value that is not an object both give an empty text, so callers need
    // no checks of their own.
    core::string MemberText(const nlohmann::json& object, const char* name)
    {
        if (!object.is_object())
            return core::string();
        const auto found = object.find(name);
        return found != object.end() ? TextOf(*found) : core::string();
    }

    bool EncodeJpeg(const Image& image, dynamic_array<uint8_t>& out)
    {
        PixelImageBuffer pixels(0, 0, kTexFormatRGBA32);
        image.CopyToPixelImage(pixels);
        return EncodeImageToJPG(pixels, out, kJpegQuality);
    }
}

LMTwitter::LMTwitter(ViewController* viewParent, const core::string& consumerKey, const core::string& consumerSecret)
    : m_OAuth("HMAC-SHA1", consumerKey, consumerSecret)
    , m_ViewParent(viewParent)
{
}

// The view parent is not deleted because it belongs to the caller. A sign-in view that is still
// shown is dismissed before it is deleted, so that its presenter is not left showing a destroyed
// view. The view holds a pointer to m_OAuth, which outlives it because members are destroyed after
// this body.
LMTwitter::~LMTwitter()
{
    if (m_SignInView != nullptr && m_SignInView->GetPresentingViewController() != nullptr)
        m_SignInView->GetPresentingViewController()->DismissModalViewController(false);
    if (m_SignInView != nullptr)
        DUROZ_DELETE(m_SignInView, kMemNetwork);
    for (RQHttpRequest* request : m_Requests)
        DUROZ_DELETE(request, kMemNetwork);
}

// Affects requests built from now on, in all instances; a request already made has its URL.
void LMTwitter::SetEndpoints(const core::string& restEndpoint, const core::string& mediaEndpoint)
{
    RestEndpoint() = restEndpoint;
    MediaEndpoint() = mediaEndpoint;
}

const core::string& LMTwitter::GetRestEndpoint()
{
    return RestEndpoint();
}

const core::string& LMTwitter::GetMediaEndpoint()
{
    return MediaEndpoint();
}

void LMTwitter::SignIn(const core::string& callbackURL, const core::string& keychainName)
{
    // Stored credentials are loaded straight into m_OAuth, so a returning user is signed in
    // without seeing a view.
    if (OAuthAuthorizeFromKeychain(keychainName, m_OAuth))
    {
        m_LoginWork = kLoginSucceeded;
        return;
    }
    // A view still shown from an earlier sign-in stays until it ends.
    if (m_SignInView != nullptr && m_SignInView->GetPresentingViewController() != nullptr)
        return;
    m_LoginWork = kLoginViewShown;
    m_OAuth.SetServiceProvider(kServiceProvider);
    m_OAuth.SetCallback(callbackURL);
    // The old view is no longer presented here. SignInFinished dismisses a view but does not
    // delete it, so it is deleted at the next sign-in or in the destructor.
    if (m_SignInView != nullptr)
        DUROZ_DELETE(m_SignInView, kMemNetwork);
    m_SignInView = DUROZ_NEW(OAuthSignInViewController, kMemNetwork)(core::string(), core::string(), RestEndpoint() + "/oauth/request_token",
                                                                     RestEndpoint() + "/oauth/authorize", RestEndpoint() + "/oauth/access_token",
                                                                     &m_OAuth, keychainName, this);
    m_SignInView->SetModalPresentationStyle(2);
    m_SignInView->SetModalTransitionStyle(2);
    if (m_ViewParent == nullptr)
    {
        // Without a parent the login ends as failed, and the view just made stays in m_SignInView
        // for the next sign-in to replace.
        ErrorString("Twitter sign-in: there is no view to show the sign-in on");
        m_LoginWork = kLoginFailed;
        return;
    }
    m_ViewParent->PresentModalViewController(m_SignInView, true);
}

void LMTwitter::SignInFinished(OAuthSignInViewController& controller, OAuthAuthentication&, const OAuthSignInError* error)
{
    // A null error means success. The controller is the caller here, so it is dismissed but not
    // deleted.
    m_LoginWork = error != nullptr ? kLoginFailed : kLoginSucceeded;
    if (controller.GetPresentingViewController() != nullptr)
        controller.GetPresentingViewController()->DismissModalViewController(true);
}

void LMTwitter::SignOut(const core::string& keychainName)
{
    OAuthRemoveParamsFromKeychain(keychainName);
    UserDefaults::SetString(kIdKey, "");
    UserDefaults::SetString(kNameKey, "");
    UserDefaults::SetString(kScreenNameKey, "");
    UserDefaults::Synchronize();
}

// More than a query: when it finds credentials under this name it loads them into m_OAuth, just as
// SignIn does.
bool LMTwitter::IsLogin(const core::string& keychainName)
{
    return OAuthAuthorizeFromKeychain(keychainName, m_OAuth);
}

// The returned request belongs to m_Requests and lasts until a later call finds it no longer
// running, so callers use it at once and do not keep it. The key is a number as text, by which
// RequestCallback recognises what was asked.
RQHttpRequest* LMTwitter::NewRequest(const core::string& url, const char* key)
{
    // Finished requests go, but not the one whose callback is running.
    for (size_t i = m_Requests.size(); i-- > 0;)
    {
        if (!m_Requests[i]->IsRunning() && m_Requests[i] != m_CallingBack)
        {
            DUROZ_DELETE(m_Requests[i], kMemNetwork);
            m_Requests.erase(m_Requests.begin() + i);
        }
    }
    m_Requests.push_back(DUROZ_NEW(RQHttpRequest, kMemNetwork)(url, key, *this));
    return m_Requests.back();
}

// Call this last, after method, headers and body are set, because an OAuth signature covers the
// method, the URL and the form parameters. The signing works on a copy, from which only the
// Authorization header is carried over.
bool LMTwitter::AuthorizeAndStart(RQHttpRequest& request)
{
    URLRequest signedRequest = request.GetRequest();
    // The order matters: the header is looked up and dereferenced only once signing has succeeded,
    // and nothing is sent unsigned.
    const bool started = m_OAuth.AuthorizeRequest(signedRequest) && request.SetHeader("Authorization", *signedRequest.headers.Find("Authorization")) &&
                         request.Start();
    m_RequestWork = started ? HttpRequestClient::kRunning : HttpRequestClient::kFailed;
    return started;
}

void LMTwitter::Tweet(const core::string& message)
{
    m_RequestKind = kRequestStatusPost;
    RQHttpRequest* request = NewRequest(RestEndpoint() + "/1/statuses/update.xml", "1");
    request->SetMethod("POST");
    request->SetHeader("content-type", kFormContentType);
    // The encoding keeps the message one form value: in "a&b" the & becomes %26 instead of
    // starting a new field.
    request->SetBody("status=" + OAuthPercentEncode(message));
    AuthorizeAndStart(*request);
}

void LMTwitter::TweetWithMessage(const core::string& message, const Image& image)
{
    m_RequestKind = kRequestStatusPost;
    RQHttpRequest* request = NewRequest(MediaEndpoint() + "/1/statuses/update_with_media.xml", "1");
    request->SetMethod("POST");
    request->SetHeader("content-type", core::string("multipart/form-data; boundary=") + kBoundary);
    dynamic_array<uint8_t> jpeg(kMemTempAlloc);
    // The request made above is not started in this case; it stays in m_Requests, and the failure
    // is reported through m_RequestWork.
    if (!EncodeJpeg(image, jpeg))
    {
        ErrorString("Twitter: the image could not be encoded as JPEG");
        m_RequestWork = HttpRequestClient::kFailed;
        return;
    }
    const core::string boundary(kBoundary);
    core::string body;
    // Multipart rules: each part opens with "--" and the boundary, an empty line divides its
    // headers from its content, and the last boundary also ends in "--". The line breaks have to
    // be CRLF.
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"media_data[]\"; filename=\"1.jpg\"\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    body += "\r\n";
    body += OAuthBase64Text(jpeg.data(), jpeg.size());
    body += "\r\n--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"status\"\r\n";
    body += "\r\n";
    // Goes in unencoded, unlike in Tweet, since a multipart value is not percent-decoded.
    body += message;
    body += "\r\n";
    body += "--" + boundary + "--\r\n";
    request->SetBody(body);
    AuthorizeAndStart(*request);
}

void LMTwitter::GetFollowerList(int64_t cursor)
{
    // A negative cursor begins a new list and drops the old ids and profiles. A positive one, as
    // passed by RequestCallback for the next page, appends to what is there.
    if (cursor < 0)
    {
        m_FollowerList.clear();
        m_FollowerProfs.clear();
    }
    m_RequestKind = kRequestFollowedIds;
    RQHttpRequest* request = NewRequest(RestEndpoint() + "/1/friends/ids.json?cursor=" + std::to_string(cursor).c_str(), "2");
    request->SetMethod("GET");
    request->SetHeader("content-type", kFormContentType);
    AuthorizeAndStart(*request);
}

// Looks up at most 100 ids from offset on, and RequestCallback calls it again for the rest. With
// 250 ids the offsets are 0, 100 and 200, with batches of 100, 100 and 50; the call with 250 has
// nothing remaining and marks the whole chain as finished. An empty list finishes the same way
// without a request.
void LMTwitter::GetFollowersProfile(int offset)
{
    const int remaining = int(m_FollowerList.size()) - offset;
    if (remaining <= 0)
    {
        m_RequestWork = HttpRequestClient::kFinished;
        return;
    }
    const int batch = remaining < kLookupBatch ? remaining : kLookupBatch;
    core::string body = "user_id=";
    for (int i = 0; i < batch; ++i)
    {
        if (i > 0)
            body += ",";
        body += m_FollowerList[size_t(offset + i)];
    }
    m_RequestKind = kRequestProfileLookup;
    RQHttpRequest* request = NewRequest(RestEndpoint() + "/1/users/lookup.json", "3");
    request->SetMethod("POST");
    request->SetHeader("content-type", kFormContentType);
    request->SetBody(body);
    // The next offset moves only if the request started, so a failed start does not skip a batch.
    if (AuthorizeAndStart(*request))
        m_FollowerProfNextOffset = offset + batch;
}

// The index counts in the id list, and the profile is searched by id because replies need not keep
// the order asked for or contain every user. Null means an index out of range or a profile that
// has not arrived. The pointer refers into m_FollowerProfs, so do not keep it across further
// requests.
const TwitterFollowerProfile* LMTwitter::GetFollowerProf(int index) const
{
    // The cast turns a negative index into a very large one, so a single comparison covers both
    // ends.
    if (unsigned(index) >= m_FollowerList.size())
        return nullptr;
    for (const TwitterFollowerProfile& profile : m_FollowerProfs)
    {
        if (profile.id == m_FollowerList[size_t(index)])
            return &profile;
    }
    return nullptr;
}

const TwitterFollowerProfile* LMTwitter::GetFollowerImage(int index) const
{
    GetFollowerProf(index);
    return nullptr;
}

void LMTwitter::GetProfile()
{
    m_RequestKind = kRequestOwnProfile;
    RQHttpRequest* request = NewRequest(RestEndpoint() + "/1/account/verify_credentials.json", "4");
    request->SetMethod("GET");
    AuthorizeAndStart(*request);
}

// Returns true when the reply is a failure, not when it parsed well.
bool LMTwitter::ParseJsonResponse(const URLBytes& data, TwitterReplyError& error)
{
    bool failed = false;
    ParseReply(data, error, failed);
    return failed;
}

void LMTwitter::RequestCallback(HttpRequestClient& client, const URLBytes* data, const core::string& key, const URLError* error)
{
    if (error != nullptr)
    {
        m_RequestWork = HttpRequestClient::kFailed;
        return;
    }
    if (data == nullptr)
        return;
    // Set before the reply is examined; a bad reply or a follow-up request below overwrites it.
    m_RequestWork = HttpRequestClient::kFinished;
    // The key is used rather than m_RequestKind, which holds just the latest request's kind and
    // may have changed since this one was sent. Text that is no number gives 0.
    const int kind = atoi(key.c_str());
    // A posted status needs nothing from its reply, so the reply is not parsed; the post requests
    // ask for XML, which would fail as JSON.
    if (kind == kRequestStatusPost || kind < kRequestStatusPost || kind > kRequestOwnProfile)
        return;
    TwitterReplyError replyError;
    bool failed = false;
    const nlohmann::json reply = ParseReply(*data, replyError, failed);
    if (failed)
    {
        m_RequestWork = HttpRequestClient::kFailed;
        return;
    }
    // The handlers below may call NewRequest, which deletes requests that are no longer running.
    // Marking this client keeps it alive until its callback returns, and the previous mark is put
    // back at the end so that nested callbacks stay protected.
    const HttpRequestClient* outer = m_CallingBack;
    m_CallingBack = &client;
    if (kind == kRequestOwnProfile)
    {
        UserDefaults::SetString(kIdKey, MemberText(reply, "id"));
        UserDefaults::SetString(kNameKey, MemberText(reply, "name"));
        UserDefaults::SetString(kScreenNameKey, MemberText(reply, "screen_name"));
        UserDefaults::Synchronize();
    }
    else if (kind == kRequestProfileLookup)
    {
        if (reply.is_array())
        {
            for (const nlohmann::json& element : reply)
                m_FollowerProfs.push_back({ MemberText(element, "id"), MemberText(element, "profile_image_url") });
        }
        // Continues with the next batch, or marks the work as finished once the ids are used up.
        GetFollowersProfile(m_FollowerProfNextOffset);
    }
    else if (kind == kRequestFollowedIds)
    {
        const auto ids = reply.is_object() ? reply.find("ids") : reply.end();
        if (ids != reply.end() && ids->is_array())
        {
            for (const nlohmann::json& id : *ids)
                m_FollowerList.push_back(TextOf(id));
        }
        // The service's cursors are 64-bit.
        int64_t next = 0;
        const auto cursor = reply.is_object() ? reply.find("next_cursor") : reply.end();
        // A missing or non-integer cursor leaves 0, which ends the paging and moves on to the
        // profiles, just as an explicit 0 does.
        if (cursor != reply.end() && cursor->is_number_integer())
            next = cursor->get<int64_t>();
        if (next != 0)
        {
            // Takes back the finished state set above, since another page follows; starting that
            // request then settles it as running or failed.
            m_RequestWork = HttpRequestClient::kRunning;
            GetFollowerList(next);
        }
        else
            GetFollowersProfile(0);
    }
    m_CallingBack = outer;
}
