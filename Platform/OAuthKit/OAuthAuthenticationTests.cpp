// OAuth request signing against the reference signer of Tests/Servers (Python's hmac).
#include <gtest/gtest.h>
#include <string>
#include "Platform/OAuthKit/OAuthAuthentication.h"
#include "Platform/UrlLoading/URLRequest.h"
#include "Tests/Support/OAuthReference.h"

namespace
{
    OAuthReferencePairs Plain(const OAuthParameters& pairs)
    {
        OAuthReferencePairs plain;
        for (const OAuthParameter& pair : pairs)
            plain.emplace_back(pair.first.c_str(), pair.second.c_str());
        return plain;
    }

    std::vector<std::string> Reference(const std::string& method, const std::string& url, const OAuthParameters& pairs,
                                       const std::string& consumerSecret, const std::string& tokenSecret)
    {
        return OAuthReferenceSignature(method, url, Plain(pairs), consumerSecret, tokenSecret);
    }

    const char* Find(const OAuthParameters& pairs, const char* name)
    {
        for (const OAuthParameter& pair : pairs)
        {
            if (pair.first == name)
                return pair.second.c_str();
        }
        return nullptr;
    }

    // The pairs of an Authorization header as the signer wrote them.
    OAuthParameters HeaderPairs(const core::string& header)
    {
        OAuthParameters pairs;
        EXPECT_EQ(0u, header.find("OAuth ")) << header;
        size_t at = 6;
        while (at < header.size())
        {
            const size_t equals = header.find("=\"", at);
            const size_t close = header.find('"', equals + 2);
            if (equals == core::string::npos || close == core::string::npos)
                break;
            pairs.emplace_back(header.substr(at, equals - at), header.substr(equals + 2, close - equals - 2));
            at = close + 3;
        }
        return pairs;
    }
}

TEST(OAuthAuthentication, PercentEncodingMatchesTheReferenceForEveryPrintableCharacterAndUtf8)
{
    std::string printable;
    for (char c = ' '; c <= '~'; ++c)
        printable += c;
    for (const std::string& text : { printable, std::string("\xC3\xA9 \xE4\xB8\xAD"), std::string("a b!*'()~") })
    {
        EXPECT_EQ(OAuthReferenceEscape(text), OAuthPercentEncode(text.c_str()).c_str()) << text;
    }
    EXPECT_EQ("", OAuthPercentEncode(""));
    EXPECT_EQ("%C3%A9", OAuthPercentEncode("\xC3\xA9"));
}

TEST(OAuthAuthentication, TheRfcExampleRequestSignsAsTheReferenceDoes)
{
    // RFC 5849 section 1.2: the printer's request for the photo, with its secrets, nonce and time.
    OAuthAuthentication auth("HMAC-SHA1", "dpf43f3p2l4k3l03", "kd94hf93k423kf44");
    auth.SetToken("nnch734d00sl2jdk", "pfkkdhi9sl3r4s00");
    URL url;
    ASSERT_TRUE(URL::Parse("http://photos.example.net/photos?file=vacation.jpg&size=original", url));
    const OAuthParameters request = OAuthParseFormText(url.GetQuery());
    const OAuthParameters oauth = auth.SignedParameters("GET", url, request, OAuthParameters(), "chapoH", "137131202");

    OAuthParameters all(oauth);
    all.insert(all.end(), request.begin(), request.end());
    const std::vector<std::string> reference = Reference("GET", "http://photos.example.net/photos", all, "kd94hf93k423kf44", "pfkkdhi9sl3r4s00");
    ASSERT_EQ(2u, reference.size());
    EXPECT_EQ(reference[0], OAuthSignatureBaseString("GET", OAuthBaseStringURL(url), all).c_str());
    ASSERT_NE(nullptr, Find(oauth, "oauth_signature"));
    EXPECT_EQ(reference[1], Find(oauth, "oauth_signature"));
    EXPECT_STREQ("nnch734d00sl2jdk", Find(oauth, "oauth_token"));
    EXPECT_STREQ("HMAC-SHA1", Find(oauth, "oauth_signature_method"));
}

TEST(OAuthAuthentication, AuthorisedRequestsCarryAHeaderWhoseSignatureCoversQueryAndFormBody)
{
    OAuthAuthentication auth("HMAC-SHA1", "key one", "secret/1&");
    auth.SetToken("tok", "token secret \xC3\xA9");
    const struct
    {
        const char* method;
        const char* url;
        const char* contentType;
        const char* body;
        OAuthParameters signedPairs;
    } cases[] = {
        { "GET", "http://127.0.0.1:8080/1/friends/ids.json?cursor=-1&x=a%20b", "", "", { { "cursor", "-1" }, { "x", "a b" } } },
        { "POST", "https://Example.COM:443/1/statuses/update.xml", "application/x-www-form-urlencoded", "status=hi+there%21",
          { { "status", "hi there!" } } },
        { "POST", "http://127.0.0.1:9/up", "multipart/form-data; boundary=b", "status=not+signed", {} },
    };
    for (const auto& entry : cases)
    {
        URLRequest request;
        ASSERT_TRUE(URL::Parse(entry.url, request.url));
        request.method = entry.method;
        if (*entry.contentType != '\0')
            request.headers.Set("Content-Type", entry.contentType);
        request.body.assign(entry.body, entry.body + strlen(entry.body));
        ASSERT_TRUE(auth.AuthorizeRequest(request, { { "oauth_verifier", "v 1" } }));
        const core::string* header = request.headers.Find("Authorization");
        ASSERT_NE(nullptr, header) << entry.url;
        const OAuthParameters pairs = HeaderPairs(*header);
        // The header's values are escaped; the signer sees them decoded.
        OAuthParameters decoded;
        for (const OAuthParameter& pair : pairs)
            decoded.emplace_back(pair.first, OAuthParseFormText("v=" + pair.second)[0].second);
        ASSERT_NE(nullptr, Find(decoded, "oauth_signature")) << *header;
        EXPECT_STREQ("v 1", Find(decoded, "oauth_verifier"));
        EXPECT_STREQ("key one", Find(decoded, "oauth_consumer_key"));
        EXPECT_STREQ("1.0", Find(decoded, "oauth_version"));
        OAuthParameters all(decoded);
        all.insert(all.end(), entry.signedPairs.begin(), entry.signedPairs.end());
        const std::string baseURL = std::string(entry.url).substr(0, std::string(entry.url).find('?'));
        const std::vector<std::string> reference = Reference(entry.method, baseURL, all, "secret/1&", "token secret \xC3\xA9");
        ASSERT_EQ(2u, reference.size());
        EXPECT_EQ(reference[1], Find(decoded, "oauth_signature")) << entry.url;
        // The names come sorted.
        for (size_t i = 1; i < pairs.size(); ++i)
            EXPECT_LT(pairs[i - 1].first, pairs[i].first);
    }
}

TEST(OAuthAuthentication, HeaderNonceTimestampAndRefusals)
{
    EXPECT_EQ("OAuth oauth_nonce=\"7\", oauth_version=\"1.0\"", OAuthAuthorizationHeader({ { "oauth_version", "1.0" }, { "oauth_nonce", "7" } }));
    EXPECT_EQ("OAuth a%20b=\"c%22d\"", OAuthAuthorizationHeader({ { "a b", "c\"d" } }));

    EXPECT_NE(OAuthAuthentication::GenerateNonce(), OAuthAuthentication::GenerateNonce());
    const long long now = static_cast<long long>(time(nullptr));
    const long long stamp = std::stoll(OAuthAuthentication::GenerateTimestamp().c_str());
    EXPECT_LE(now, stamp);
    EXPECT_GE(now + 2, stamp);

    URLRequest request;
    OAuthAuthentication auth("HMAC-SHA1", "k", "s");
    EXPECT_FALSE(auth.AuthorizeRequest(request)) << "no URL";
    ASSERT_TRUE(URL::Parse("http://127.0.0.1/", request.url));
    OAuthAuthentication plain("PLAINTEXT", "k", "s");
    EXPECT_FALSE(plain.AuthorizeRequest(request));
    EXPECT_EQ(nullptr, request.headers.Find("Authorization"));
    EXPECT_TRUE(auth.AuthorizeRequest(request));
    EXPECT_EQ(nullptr, Find(HeaderPairs(*request.headers.Find("Authorization")), "oauth_token")) << "no token yet";
}
