// Test helper: OAuth 1.0 base strings and signatures from the Python signer of Tests/Servers
// (through Tests/Fixtures/oauth_reference.py), for checks against the engine's and the
// binding's signing.
#pragma once

#include <string>
#include <utility>
#include <vector>
#include "Tests/Support/ReferenceModel.h"

using OAuthReferencePairs = std::vector<std::pair<std::string, std::string>>;

inline std::string OAuthReferenceJson(const OAuthReferencePairs& pairs)
{
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text)
        {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    std::string out = "[";
    for (const auto& pair : pairs)
        out += std::string(out.size() > 1 ? "," : "") + "[" + quoted(pair.first) + "," + quoted(pair.second) + "]";
    return out + "]";
}

// The base string, then the signature; empty when the signer failed.
inline std::vector<std::string> OAuthReferenceSignature(const std::string& method, const std::string& url, const OAuthReferencePairs& pairs,
                                                        const std::string& consumerSecret, const std::string& tokenSecret)
{
    return RunReferenceModel("oauth_reference.py", { "sign", method, url, OAuthReferenceJson(pairs), consumerSecret, tokenSecret });
}

// The RFC 3986 escape of the UTF-8 text; empty when the signer failed.
inline std::string OAuthReferenceEscape(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text)
    {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    const std::vector<std::string> lines = RunReferenceModel("oauth_reference.py", { "escape", hex });
    return lines.size() == 1 ? lines[0] : std::string("<failed>");
}
