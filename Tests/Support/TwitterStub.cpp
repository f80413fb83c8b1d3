/*
 * Drives the stub through its HTTP paths, where each call is one blocking request whose answer
 * comes back as text. The signature counts are not kept here: they are read from a newly requested
 * stats answer at each call. Storing a token sends no request and goes through an OAuth object to
 * the keychain.
 */
#include "Tests/Support/TwitterStub.h"

#include <nlohmann/json.hpp>
#include "Platform/OAuthKit/OAuthAuthentication.h"
#include "Platform/OAuthKit/OAuthKeychain.h"
#include "Platform/UrlLoading/URLSynchronousRequest.h"

namespace
{
    int Count(const std::string& stats, const char* name)
    {
        // With exceptions off, text that is not JSON, such as "<failed>", gives a value that is no
        // object, and so -1.
        const nlohmann::json parsed = nlohmann::json::parse(stats, nullptr, false);
        return parsed.is_object() && parsed.contains(name) && parsed[name].is_number_integer() ? parsed[name].get<int>() : -1;
    }
}

bool TwitterStub::SetUp(const std::string& consumerKey, const std::string& consumerSecret, const std::string& token,
                        const std::string& tokenSecret) const
{
    const nlohmann::json setup = { { "consumer_key", consumerKey }, { "consumer_secret", consumerSecret },
                                   { "access", { { token, tokenSecret } } } };
    // Compared character by character: the same JSON without the space would count as a failure.
    return Send("POST", "/twitter/control/setup", setup.dump()) == "{\"ok\": true}";
}

std::string TwitterStub::Send(const char* method, const std::string& path, const std::string& body) const
{
    URLRequest request;
    if (!URL::Parse(m_Server.Url(path).c_str(), request.url))
        return "<failed>";
    request.method = method;
    request.body.assign(body.begin(), body.end());
    URLResponse response;
    URLBytes data;
    URLError error;
    if (!SendSynchronousRequest(request, response, data, error))
        return "<failed>";
    // The response's status is not looked at here, so a refusal's body comes back like any other.
    return std::string(data.begin(), data.end());
}

std::string TwitterStub::VerifierFor(const std::string& authorizationURL) const
{
    // Scheme and host are dropped: the part from "/twitter/" on, query included, is sent to
    // m_Server whatever host the URL names.
    const size_t path = authorizationURL.find("/twitter/");
    return path != std::string::npos ? Send("GET", authorizationURL.substr(path)) : std::string("<not the stub's>");
}

int TwitterStub::Verified() const
{
    return Count(Describe(), "verified");
}

int TwitterStub::Rejected() const
{
    return Count(Describe(), "rejected");
}

std::string TwitterStub::Describe() const
{
    return Send("GET", "/twitter/control/stats");
}

bool TwitterStub::StoreToken(const char* keychainName, const char* consumerKey, const char* consumerSecret, const char* token,
                             const char* tokenSecret)
{
    OAuthAuthentication stored("HMAC-SHA1", consumerKey, consumerSecret);
    stored.SetToken(token, tokenSecret);
    return OAuthSaveToKeychain(keychainName, stored);
}
