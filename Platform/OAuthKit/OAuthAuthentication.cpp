/*
 * Signs requests with OAuth 1.0 and HMAC-SHA1. AuthorizeRequest gathers the decoded query and
 * form-body pairs, and SignedParameters joins them with the protocol parameters, builds the base
 * string and computes the signature from the two secrets. The result goes into the Authorization
 * header. Method, URL, content type and form body must be final before signing, because the
 * signature covers what they held at that moment. The free functions keep no state and can be
 * checked one at a time with a fixed nonce and time stamp.
 */
#include "Platform/OAuthKit/OAuthAuthentication.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include "Platform/UrlLoading/URLRequest.h"

namespace
{
    const char kHMACSHA1[] = "HMAC-SHA1";
    const char kFormContentType[] = "application/x-www-form-urlencoded";

    // "+" is a space in form text; libcurl decodes the escapes.
    core::string FormDecode(core::string text)
    {
        // Pluses are replaced before the escapes are decoded; the other way round, a literal plus
        // sent as "%2B" would turn into a space.
        std::replace(text.begin(), text.end(), '+', ' ');
        int length = 0;
        char* decoded = curl_easy_unescape(nullptr, text.c_str(), int(text.size()), &length);
        if (decoded == nullptr)
            return text;
        // The explicit length keeps text after a decoded "%00", which a zero-terminated read would
        // cut off.
        core::string out(decoded, size_t(length));
        curl_free(decoded);
        return out;
    }

    bool IsFormBody(const URLRequest& request)
    {
        const core::string* type = request.headers.Find("Content-Type");
        if (type == nullptr)
            return false;
        core::string lower(*type);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // Comparing just the prefix accepts a value with parameters after it, such as ";
        // charset=utf-8".
        return lower.compare(0, sizeof(kFormContentType) - 1, kFormContentType) == 0;
    }
}

core::string OAuthBase64Text(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return core::string();
    // Every started group of three bytes gives four characters: a 20-byte SHA-1 digest needs 4 *
    // (22 / 3) = 28. EVP_EncodeBlock returns the length without the terminating zero it also
    // writes.
    core::string out(4 * ((length + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes, int(length));
    out.resize(written > 0 ? size_t(written) : 0);
    return out;
}

core::string OAuthPercentEncode(const core::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    core::string out;
    out.reserve(text.size() * 3);
    // The unsigned type matters: a signed byte above 0x7F would be negative, giving a bad index
    // into kHex and an invalid argument to isalnum.
    for (unsigned char c : text)
    {
        // isalnum follows the locale, so the range check keeps bytes of multi-byte characters on
        // the escaping path.
        if (std::isalnum(c) && c < 0x80)
            out += char(c);
        else if (c == '-' || c == '.' || c == '_' || c == '~')
            out += char(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

OAuthParameters OAuthParseFormText(const core::string& text)
{
    OAuthParameters pairs;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('&', start);
        if (end == core::string::npos)
            end = text.size();
        // Splitting comes before decoding, so an escaped "&" or "=" stays inside its name or
        // value. "a=1&&b" gives ("a", "1") and ("b", ""): the empty piece between the two
        // separators is skipped, and a name without "=" gets an empty value.
        const core::string pair = text.substr(start, end - start);
        if (!pair.empty())
        {
            // The first "=" separates name from value, so "a=b=c" gives the value "b=c".
            const size_t equals = pair.find('=');
            if (equals == core::string::npos)
                pairs.emplace_back(FormDecode(pair), core::string());
            else
                pairs.emplace_back(FormDecode(pair.substr(0, equals)), FormDecode(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

core::string OAuthBaseStringURL(const URL& url)
{
    core::string scheme(url.GetScheme());
    core::string host(url.GetHost());
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    core::string out = scheme + "://" + host;
    // The scheme has been lowered by now, which this comparison relies on. An explicit 443 on
    // https is dropped, while 8443 is kept as ":8443".
    const bool defaultPort = (scheme == "http" && url.GetPort() == 80) || (scheme == "https" && url.GetPort() == 443);
    if (url.HasPort() && !defaultPort)
        out += ":" + core::string(std::to_string(url.GetPort()).c_str());
    out += url.GetPath().empty() ? core::string("/") : url.GetPath();
    return out;
}

core::string OAuthSignatureBaseString(const core::string& method, const core::string& baseURL, const OAuthParameters& parameters)
{
    OAuthParameters encoded;
    encoded.reserve(parameters.size());
    for (const OAuthParameter& parameter : parameters)
    {
        if (parameter.first != "oauth_signature")
            encoded.emplace_back(OAuthPercentEncode(parameter.first), OAuthPercentEncode(parameter.second));
    }
    // Sorting has to follow the encoding, because escapes change the order: "~" stays as it is,
    // while a byte such as 0xC3 becomes "%C3" and moves ahead of the letters. Pairs compare by
    // name and then value, so repeated names also get a fixed order.
    std::sort(encoded.begin(), encoded.end());
    core::string normalized;
    for (const OAuthParameter& parameter : encoded)
    {
        if (!normalized.empty())
            normalized += '&';
        normalized += parameter.first + "=" + parameter.second;
    }
    core::string upper(method);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The parameters are encoded a second time here, as one string: a space in a value is "%20"
    // after the first pass and "%2520" now, and the joining "=" and "&" become "%3D" and "%26".
    return upper + "&" + OAuthPercentEncode(baseURL) + "&" + OAuthPercentEncode(normalized);
}

core::string OAuthHmacSha1Signature(const core::string& baseString, const core::string& consumerSecret, const core::string& tokenSecret)
{
    // The "&" stays even when there is no token secret yet, so a request signed before a token
    // exists uses the encoded consumer secret followed by "&".
    const core::string key = OAuthPercentEncode(consumerSecret) + "&" + OAuthPercentEncode(tokenSecret);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (HMAC(EVP_sha1(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(baseString.data()), baseString.size(),
             digest, &digestLength) == nullptr)
        return core::string();
    return OAuthBase64Text(digest, digestLength);
}

core::string OAuthAuthorizationHeader(const OAuthParameters& oauthParameters)
{
    OAuthParameters sorted(oauthParameters);
    // Order in the header has no effect on the signature. The stable sort keeps parameters of the
    // same name in the order given.
    std::stable_sort(sorted.begin(), sorted.end(), [](const OAuthParameter& a, const OAuthParameter& b) { return a.first < b.first; });
    core::string header = "OAuth ";
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        // The separator is written before each parameter but the first, so the header does not end
        // in a comma.
        if (i > 0)
            header += ", ";
        header += OAuthPercentEncode(sorted[i].first) + "=\"" + OAuthPercentEncode(sorted[i].second) + "\"";
    }
    return header;
}

OAuthAuthentication::OAuthAuthentication(const core::string& signatureMethod, const core::string& consumerKey, const core::string& privateKey)
    : m_SignatureMethod(signatureMethod)
    , m_ConsumerKey(consumerKey)
    , m_ConsumerSecret(privateKey)
{
}

void OAuthAuthentication::SetToken(const core::string& token, const core::string& secret)
{
    // Token and secret change together because they are used together: the token is sent as a
    // parameter and its secret goes into the signing key.
    m_Token = token;
    m_TokenSecret = secret;
}

OAuthParameters OAuthAuthentication::SignedParameters(const core::string& method, const URL& url, const OAuthParameters& requestParameters,
                                                      const OAuthParameters& extra, const core::string& nonce, const core::string& timestamp) const
{
    OAuthParameters oauth = {
        { "oauth_consumer_key", m_ConsumerKey },
        { "oauth_nonce", nonce },
        { "oauth_signature_method", m_SignatureMethod },
        { "oauth_timestamp", timestamp },
        { "oauth_version", "1.0" },
    };
    // Without a token the parameter is left out entirely, not sent empty.
    if (!m_Token.empty())
        oauth.emplace_back("oauth_token", m_Token);
    oauth.insert(oauth.end(), extra.begin(), extra.end());
    // Two lists are needed: this one is signed and includes the request's own pairs, while oauth
    // becomes the header and must not repeat them. The signature is appended last, since it is
    // computed from the others.
    OAuthParameters all(oauth);
    all.insert(all.end(), requestParameters.begin(), requestParameters.end());
    const core::string baseString = OAuthSignatureBaseString(method, OAuthBaseStringURL(url), all);
    oauth.emplace_back("oauth_signature", OAuthHmacSha1Signature(baseString, m_ConsumerSecret, m_TokenSecret));
    return oauth;
}

bool OAuthAuthentication::AuthorizeRequest(URLRequest& request, const OAuthParameters& extra) const
{
    // Both checks come before the first change to the request. The method name is compared
    // exactly, so a lower-case spelling is refused.
    if (!request.url.IsValid() || m_SignatureMethod != kHMACSHA1)
        return false;
    OAuthParameters requestParameters = OAuthParseFormText(request.url.GetQuery());
    if (IsFormBody(request))
    {
        const OAuthParameters body = OAuthParseFormText(core::string(request.body.begin(), request.body.end()));
        requestParameters.insert(requestParameters.end(), body.begin(), body.end());
    }
    // Each call draws a new nonce and time stamp, so signing the same request again gives a
    // different header.
    const OAuthParameters oauth = SignedParameters(request.method, request.url, requestParameters, extra, GenerateNonce(), GenerateTimestamp());
    request.headers.Set("Authorization", OAuthAuthorizationHeader(oauth));
    return true;
}

core::string OAuthAuthentication::GenerateNonce()
{
    unsigned char bytes[16];
    // RAND_bytes reports success with 1; any other result leaves the buffer unusable.
    if (RAND_bytes(bytes, sizeof(bytes)) != 1)
    {
        // The time and a counter still make a nonce that does not repeat within the process.
        static unsigned counter = 0;
        return core::string((std::to_string(time(nullptr)) + "-" + std::to_string(++counter)).c_str());
    }
    static const char kHex[] = "0123456789abcdef";
    core::string nonce;
    for (unsigned char b : bytes)
    {
        // High half first, so 0x2f becomes "2f" and the 16 bytes give 32 characters, none of which
        // needs percent-encoding.
        nonce += kHex[b >> 4];
        nonce += kHex[b & 15];
    }
    return nonce;
}

core::string OAuthAuthentication::GenerateTimestamp()
{
    // Whole seconds since 1970 in decimal, taken from the device's clock.
    return core::string(std::to_string(int64_t(time(nullptr))).c_str());
}
