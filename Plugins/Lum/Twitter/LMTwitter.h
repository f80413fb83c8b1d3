// The native Twitter client: OAuth 1.0 sign-in through the sign-in view over the game, the token
// kept in a keychain item the caller names, and the client's own requests (status posts, the
// followed ids with their profiles, the own profile into the stored preferences). States are
// polled: login 0 idle, 1 view shown, 2 signed in, 3 failed; requests 0 idle, 1 running,
// 2 finished, 3 failed. Main thread only.
#pragma once

#include <vector>
#include "Platform/OAuthKit/OAuthSignInViewController.h"
#include "Plugins/Lum/Twitter/RQHttpRequest.h"

class Image;
class ViewController;

struct TwitterFollowerProfile
{
    core::string id;
    core::string imageURL;
};

// The reply parser's error: domain "ksp", code 0; user information when the reply named one.
struct TwitterReplyError
{
    core::string domain;
    int code = 0;
    bool hasUserInfo = false;
};

class LMTwitter : public HttpRequestClientDelegate, public OAuthSignInDelegate
{
public:
    enum LoginWork
    {
        kLoginIdle = 0,
        kLoginViewShown = 1,
        kLoginSucceeded = 2,
        kLoginFailed = 3
    };
    enum RequestKind
    {
        kRequestStatusPost = 1,
        kRequestFollowedIds = 2,
        kRequestProfileLookup = 3,
        kRequestOwnProfile = 4
    };

    LMTwitter(ViewController* viewParent, const core::string& consumerKey, const core::string& consumerSecret);
    ~LMTwitter() override;

    void SignIn(const core::string& callbackURL, const core::string& keychainName);
    // Removes the item's token and empties the three stored preferences; the login state stays.
    void SignOut(const core::string& keychainName);
    // Loads a stored token into the authentication object; whether there was one.
    bool IsLogin(const core::string& keychainName);

    int GetLoginWork() const { return m_LoginWork; }
    int GetRequestWork() const { return m_RequestWork; }
    int GetRequestKind() const { return m_RequestKind; }
    const OAuthAuthentication& GetOAuth() const { return m_OAuth; }

    void Tweet(const core::string& message);
    void TweetWithMessage(const core::string& message, const Image& image);
    // A negative cursor starts over: the lists gathered so far are emptied first.
    void GetFollowerList(int64_t cursor);
    void GetFollowersProfile(int offset);
    int GetCurrentFollowerNum() const { return int(m_FollowerList.size()); }
    const std::vector<core::string>& GetFollowerList() const { return m_FollowerList; }
    // Null for an index outside the list or an account not looked up.
    const TwitterFollowerProfile* GetFollowerProf(int index) const;
    // Looks the profile up and answers nothing.
    const TwitterFollowerProfile* GetFollowerImage(int index) const;
    void GetProfile();

    // The reply's error, if any, as the replies carry them; false when there was none.
    static bool ParseJsonResponse(const URLBytes& data, TwitterReplyError& error);

    void RequestCallback(HttpRequestClient& client, const URLBytes* data, const core::string& key, const URLError* error) override;
    void SignInFinished(OAuthSignInViewController& controller, OAuthAuthentication& auth, const OAuthSignInError* error) override;

    // The REST API (sign-in included) and media upload endpoints: scheme, host and port.
    static void SetEndpoints(const core::string& restEndpoint, const core::string& mediaEndpoint);
    static const core::string& GetRestEndpoint();
    static const core::string& GetMediaEndpoint();

    OAuthSignInViewController* GetSignInViewController() const { return m_SignInView; }

private:
    LMTwitter(const LMTwitter&) = delete;
    LMTwitter& operator=(const LMTwitter&) = delete;

    RQHttpRequest* NewRequest(const core::string& url, const char* key);
    // Signs and starts the request: the request state 1 when it started, else 3.
    bool AuthorizeAndStart(RQHttpRequest& request);

    OAuthAuthentication m_OAuth;
    ViewController* m_ViewParent;
    int m_LoginWork = kLoginIdle;
    int m_RequestKind = 0;
    int m_RequestWork = 0;
    std::vector<core::string> m_FollowerList;
    std::vector<TwitterFollowerProfile> m_FollowerProfs;
    int m_FollowerProfNextOffset = 0;
    // Owned, made with the network label.
    OAuthSignInViewController* m_SignInView = nullptr;
    std::vector<RQHttpRequest*> m_Requests;
    const HttpRequestClient* m_CallingBack = nullptr;
};
