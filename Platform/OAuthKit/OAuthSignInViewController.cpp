#include "Platform/OAuthKit/OAuthSignInViewController.h"

#include "Platform/OAuthKit/OAuthKeychain.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    const char* FindValue(const OAuthParameters& pairs, const char* name)
    {
        for (const OAuthParameter& pair : pairs)
        {
            if (pair.first == name)
                return pair.second.c_str();
        }
        return nullptr;
    }
}

OAuthSignInViewController::OAuthSignInViewController(const core::string& scope, const core::string& language, const core::string& requestTokenURL,
                                                     const core::string& authorizeURL, const core::string& accessTokenURL, OAuthAuthentication* auth,
                                                     const core::string& keychainName, OAuthSignInDelegate* delegate)
    : m_Scope(scope)
    , m_Language(language)
    , m_RequestTokenURL(requestTokenURL)
    , m_AuthorizeURL(authorizeURL)
    , m_AccessTokenURL(accessTokenURL)
    , m_Auth(auth)
    , m_KeychainName(keychainName)
    , m_Delegate(delegate)
{
}

OAuthSignInViewController::~OAuthSignInViewController()
{
    ReleaseConnection();
}

void OAuthSignInViewController::ViewDidAppear(bool)
{
    if (m_State != kIdle || m_Auth == nullptr)
        return;
    // A request token is fetched without any earlier token.
    m_Auth->ClearToken();
    m_State = kFetchingRequestToken;
    StartSignedPost(m_RequestTokenURL, { { "oauth_callback", m_Auth->GetCallback() } });
}

void OAuthSignInViewController::StartSignedPost(const core::string& url, const OAuthParameters& extra)
{
    URLRequest request;
    request.method = "POST";
    request.cachePolicy = URLRequest::kReloadIgnoringLocalCacheData;
    if (!URL::Parse(url.c_str(), request.url) || !m_Auth->AuthorizeRequest(request, extra))
    {
        Finish(m_State == kFetchingRequestToken ? OAuthSignInError::kRequestTokenFailed : OAuthSignInError::kAccessTokenFailed,
               "The sign-in address is not a URL");
        return;
    }
    m_Received.clear();
    m_StatusCode = 0;
    m_Connection = URLConnection::Start(request, this);
}

bool OAuthSignInViewController::ApproveForTesting(const core::string& verifier)
{
    if (m_State != kWaitingForAuthorization)
        return false;
    m_State = kFetchingAccessToken;
    StartSignedPost(m_AccessTokenURL, { { "oauth_verifier", verifier } });
    return true;
}

bool OAuthSignInViewController::DenyForTesting()
{
    if (m_State != kWaitingForAuthorization)
        return false;
    Finish(OAuthSignInError::kDenied, "The sign-in was denied");
    return true;
}

void OAuthSignInViewController::Finish(int errorCode, const char* description)
{
    ReleaseConnection();
    m_State = kFinished;
    OAuthSignInError error;
    if (errorCode != 0)
    {
        // Neither a half-made token nor the request token stays behind.
        m_Auth->ClearToken();
        error.code = errorCode;
        error.description = description;
        ErrorString(core::string("OAuth sign-in failed: ") + description);
    }
    if (m_Delegate != nullptr)
        m_Delegate->SignInFinished(*this, *m_Auth, errorCode != 0 ? &error : nullptr);
}

void OAuthSignInViewController::ReleaseConnection()
{
    if (m_Connection == nullptr)
        return;
    m_Connection->Cancel();
    m_Connection->Release();
    m_Connection = nullptr;
}

void OAuthSignInViewController::ConnectionDidReceiveResponse(URLConnection&, const URLResponse& response)
{
    m_StatusCode = response.statusCode;
}

void OAuthSignInViewController::ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length)
{
    m_Received.insert(m_Received.end(), bytes, bytes + length);
}

void OAuthSignInViewController::ConnectionDidFailWithError(URLConnection&, const URLError&)
{
    Finish(m_State == kFetchingRequestToken ? OAuthSignInError::kRequestTokenFailed : OAuthSignInError::kAccessTokenFailed,
           "The service could not be reached");
}

void OAuthSignInViewController::ConnectionDidFinishLoading(URLConnection&)
{
    const OAuthParameters reply = OAuthParseFormText(core::string(m_Received.begin(), m_Received.end()));
    const char* token = FindValue(reply, "oauth_token");
    const char* secret = FindValue(reply, "oauth_token_secret");
    const bool answered = m_StatusCode >= 200 && m_StatusCode < 300 && token != nullptr && *token != '\0' && secret != nullptr;
    if (m_State == kFetchingRequestToken)
    {
        if (!answered)
        {
            Finish(OAuthSignInError::kRequestTokenFailed, "The service gave no request token");
            return;
        }
        ReleaseConnection();
        m_Auth->SetToken(token, secret);
        m_AuthorizationURL = m_AuthorizeURL + (m_AuthorizeURL.find('?') == core::string::npos ? "?" : "&") + "oauth_token=" + OAuthPercentEncode(token);
        m_State = kWaitingForAuthorization;
        return;
    }
    if (m_State != kFetchingAccessToken)
        return;
    if (!answered)
    {
        Finish(OAuthSignInError::kAccessTokenFailed, "The service gave no access token");
        return;
    }
    m_Auth->SetToken(token, secret);
    if (!OAuthSaveToKeychain(m_KeychainName, *m_Auth))
        ErrorString("OAuth sign-in: the token could not be kept in the keychain");
    Finish(0, nullptr);
}
