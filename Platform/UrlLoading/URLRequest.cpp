/*
 * Stores HTTP header fields as a list searched without regard to case, builds credentials, turns
 * status codes into text and hands out the process's one cache object. Both ways of writing a
 * header go through the same lookup first, so a name has at most one entry however its case
 * varies. A credential is tagged with its kind, and only the members that belong to that kind are
 * filled in.
 */
#include "Platform/UrlLoading/URLRequest.h"
#include <strings.h>

const char* const kURLAuthenticationMethodDefault = "NSURLAuthenticationMethodDefault";
const char* const kURLAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";
const char* const kURLAuthenticationMethodHTTPDigest = "NSURLAuthenticationMethodHTTPDigest";
const char* const kURLAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

// Scans from the front and returns the first match, or null. The pointer goes straight into the
// vector, so adding or clearing fields can leave it dangling; use it before the next change.
HTTPHeaderFields::Field* HTTPHeaderFields::FindField(const char* name)
{
    for (Field& field : m_Fields)
    {
        if (strcasecmp(field.first.c_str(), name) == 0)
            return &field;
    }
    return nullptr;
}

const core::string* HTTPHeaderFields::Find(const char* name) const
{
    // The cast lets the const lookup share the one search loop; nothing is modified through it.
    // The returned pointer has the same short life as the one from FindField.
    Field* field = const_cast<HTTPHeaderFields*>(this)->FindField(name);
    return field != nullptr ? &field->second : nullptr;
}

void HTTPHeaderFields::Set(const core::string& name, const core::string& value)
{
    // An existing entry keeps its position and its original spelling: setting "content-type" after
    // "Content-Type" changes only the value.
    if (Field* field = FindField(name.c_str()))
        field->second = value;
    else
        m_Fields.push_back(Field(name, value));
}

void HTTPHeaderFields::Append(const core::string& name, const core::string& value)
{
    if (Field* field = FindField(name.c_str()))
    {
        // Two appends of "Vary" with "a" and then "b" leave one entry holding "a, b".
        field->second += ", ";
        field->second += value;
    }
    else
    {
        m_Fields.push_back(Field(name, value));
    }
}

URLCredential URLCredential::WithUserPassword(const core::string& user, const core::string& password)
{
    URLCredential credential;
    credential.kind = kPassword;
    credential.user = user;
    credential.password = password;
    return credential;
}

URLCredential URLCredential::ForTrust(const URLServerTrust& trust)
{
    // The trust member keeps its defaults here, as user and password do in ForTrust, so check kind
    // before reading the rest.
    URLCredential credential;
    credential.kind = kServerTrust;
    credential.trust = trust;
    return credential;
}

const char* LocalizedStringForStatusCode(int statusCode)
{
    struct Entry
    {
        int code;
        const char* text;
    };
    static const Entry kTable[] = {
        { 100, "continue" },
        { 101, "switching protocols" },
        { 200, "no error" },
        { 201, "created" },
        { 202, "accepted" },
        { 203, "non-authoritative information" },
        { 204, "no content" },
        { 205, "reset content" },
        { 206, "partial content" },
        { 300, "multiple choices" },
        { 301, "moved permanently" },
        { 302, "found" },
        { 303, "see other" },
        { 304, "not modified" },
        { 305, "needs proxy" },
        { 307, "temporarily redirected" },
        { 308, "permanently redirected" },
        { 400, "bad request" },
        { 401, "unauthorized" },
        { 402, "payment required" },
        { 403, "forbidden" },
        { 404, "not found" },
        { 405, "method not allowed" },
        { 406, "unacceptable" },
        { 407, "proxy authentication required" },
        { 408, "request timed out" },
        { 409, "conflict" },
        { 410, "no longer exists" },
        { 411, "length required" },
        { 412, "precondition failed" },
        { 413, "request too large" },
        { 414, "requested URL too long" },
        { 415, "unsupported media type" },
        { 416, "requested range not satisfiable" },
        { 417, "expectation failed" },
        { 429, "too many requests" },
        { 500, "internal server error" },
        { 501, "unimplemented" },
        { 502, "bad gateway" },
        { 503, "service unavailable" },
        { 504, "gateway timed out" },
        { 505, "unsupported version" },
    };
    // Exact codes win; the class of the code is only the fallback.
    for (const Entry& entry : kTable)
    {
        if (entry.code == statusCode)
            return entry.text;
    }
    // 418 is not in the table, so 418 / 100 = 4 gives "client error". Anything outside 100 to 499
    // that the table lacks ends in the default. The result is a string literal in every case, so
    // callers must not free it.
    switch (statusCode / 100)
    {
        case 1: return "informational";
        case 2: return "success";
        case 3: return "redirected";
        case 4: return "client error";
        default: return "server error";
    }
}

URLCache& URLCache::SharedURLCache()
{
    // Built on the first call and shared by every later one.
    static URLCache cache;
    return cache;
}
