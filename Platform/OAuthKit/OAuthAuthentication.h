// OAuth 1.0 request signing (RFC 5849, HMAC-SHA1) and the authentication object a sign-in fills:
// consumer key and secret, service provider, callback, and the token with its secret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

class URL;
struct URLRequest;

using OAuthParameter = std::pair<core::string, core::string>;
using OAuthParameters = std::vector<OAuthParameter>;

// RFC 3986 percent-encoding of the UTF-8 bytes: everything but A-Z a-z 0-9 - . _ ~ becomes
// "%" and two upper-case hex digits.
core::string OAuthPercentEncode(const core::string& text);
// Standard base64 with padding, as the sign-in package hands it out.
core::string OAuthBase64Text(const uint8_t* bytes, size_t length);
// The pairs of an application/x-www-form-urlencoded text ("+" is a space), decoded.
OAuthParameters OAuthParseFormText(const core::string& text);
// The base string URL: lower-case scheme and host, the port only when not the scheme's own,
// the path ("/" when empty), no query or fragment.
core::string OAuthBaseStringURL(const URL& url);
// Method "&" encoded base URL "&" encoded normalised parameters (sorted by encoded name, then
// encoded value); "oauth_signature" is left out.
core::string OAuthSignatureBaseString(const core::string& method, const core::string& baseURL, const OAuthParameters& parameters);
// Base64 of HMAC-SHA1 over the base string, keyed by the encoded secrets joined by "&".
core::string OAuthHmacSha1Signature(const core::string& baseString, const core::string& consumerSecret, const core::string& tokenSecret);
// "OAuth " and the parameters sorted by name as name="value", both encoded, joined by ", ".
core::string OAuthAuthorizationHeader(const OAuthParameters& oauthParameters);

class OAuthAuthentication
{
public:
    OAuthAuthentication(const core::string& signatureMethod, const core::string& consumerKey, const core::string& privateKey);

    const core::string& GetSignatureMethod() const { return m_SignatureMethod; }
    const core::string& GetConsumerKey() const { return m_ConsumerKey; }
    const core::string& GetServiceProvider() const { return m_ServiceProvider; }
    void SetServiceProvider(const core::string& name) { m_ServiceProvider = name; }
    const core::string& GetCallback() const { return m_Callback; }
    void SetCallback(const core::string& url) { m_Callback = url; }
    const core::string& GetToken() const { return m_Token; }
    const core::string& GetTokenSecret() const { return m_TokenSecret; }
    bool HasAccessToken() const { return !m_Token.empty(); }
    void SetToken(const core::string& token, const core::string& secret);
    void ClearToken() { SetToken(core::string(), core::string()); }

    // Adds the Authorization header. The signature covers the query and, for a form-urlencoded
    // body, its pairs; extra goes into the header and the signature (the callback, a verifier).
    // False, request unchanged, when the request has no URL or the method is not HMAC-SHA1.
    bool AuthorizeRequest(URLRequest& request, const OAuthParameters& extra = OAuthParameters()) const;

    // The protocol parameters of one request, "oauth_signature" included, for the nonce and
    // time stamp given.
    OAuthParameters SignedParameters(const core::string& method, const URL& url, const OAuthParameters& requestParameters,
                                     const OAuthParameters& extra, const core::string& nonce, const core::string& timestamp) const;

    static core::string GenerateNonce();
    static core::string GenerateTimestamp();

private:
    core::string m_SignatureMethod;
    core::string m_ConsumerKey;
    core::string m_ConsumerSecret;
    core::string m_ServiceProvider;
    core::string m_Callback;
    core::string m_Token;
    core::string m_TokenSecret;
};
