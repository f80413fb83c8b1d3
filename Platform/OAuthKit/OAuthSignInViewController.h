// The OAuth 1.0 sign-in view: presented, it fetches a request token (a signed POST with the
// callback), records the authorisation URL for that token and waits for the player's answer;
// approval exchanges the verifier for the access token and keeps token and secret in the
// authentication object and the keychain item. The delegate hears the end once, with or
// without an error. Callbacks arrive on the main run loop. Nobody answers on this platform
// unless a test does (ApproveForTesting, DenyForTesting).
#pragma once

#include "Platform/OAuthKit/OAuthAuthentication.h"
#include "Platform/UrlLoading/URLConnection.h"
#include "Platform/Views/ViewController.h"

class OAuthSignInViewController;

struct OAuthSignInError
{
    enum Code
    {
        kRequestTokenFailed = -1,
        kAccessTokenFailed = -2,
        kDenied = -3
    };
    int code = 0;
    core::string description;
};

class OAuthSignInDelegate
{
public:
    virtual ~OAuthSignInDelegate() {}
    virtual void SignInFinished(OAuthSignInViewController& controller, OAuthAuthentication& auth, const OAuthSignInError* error) = 0;
};

class OAuthSignInViewController : public ViewController, private URLConnectionDelegate
{
public:
    enum State
    {
        kIdle = 0,
        kFetchingRequestToken = 1,
        kWaitingForAuthorization = 2,
        kFetchingAccessToken = 3,
        kFinished = 4
    };

    // Scope and language are kept for the service's page; this platform shows no page.
    OAuthSignInViewController(const core::string& scope, const core::string& language, const core::string& requestTokenURL,
                              const core::string& authorizeURL, const core::string& accessTokenURL, OAuthAuthentication* auth,
                              const core::string& keychainName, OAuthSignInDelegate* delegate);
    ~OAuthSignInViewController() override;

    void ViewDidAppear(bool animated) override;

    int GetState() const { return m_State; }
    // The page the player would answer on: the authorise URL with the request token.
    const core::string& GetAuthorizationURL() const { return m_AuthorizationURL; }
    const core::string& GetKeychainName() const { return m_KeychainName; }

    // Test control: the player's answer while the view waits for it. False otherwise.
    bool ApproveForTesting(const core::string& verifier);
    bool DenyForTesting();

private:
    void StartSignedPost(const core::string& url, const OAuthParameters& extra);
    void Finish(int errorCode, const char* description);

    void ConnectionDidReceiveResponse(URLConnection&, const URLResponse& response) override;
    void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void ConnectionDidFailWithError(URLConnection&, const URLError& error) override;
    void ConnectionDidFinishLoading(URLConnection&) override;
    void ReleaseConnection();

    core::string m_Scope;
    core::string m_Language;
    core::string m_RequestTokenURL;
    core::string m_AuthorizeURL;
    core::string m_AccessTokenURL;
    OAuthAuthentication* m_Auth;
    core::string m_KeychainName;
    OAuthSignInDelegate* m_Delegate;
    int m_State = kIdle;
    core::string m_AuthorizationURL;
    URLConnection* m_Connection = nullptr;
    URLBytes m_Received;
    int m_StatusCode = 0;
};
