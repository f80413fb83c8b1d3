/*
 * Splits URL text into parts with libcurl's URL API and percent-decodes strings. Parse resets the
 * result, lets libcurl check the text, then copies each part through GetPart, which frees
 * libcurl's string. The valid flag is set last, so a failed parse leaves a default, invalid URL.
 */
#include "Platform/UrlLoading/URL.h"
#include "Platform/UrlLoading/CurlGlobal.h"
#include <curl/curl.h>
#include <cstdlib>

namespace
{
    // Absent parts answer false and leave value empty.
    bool GetPart(CURLU* handle, CURLUPart part, unsigned flags, core::string& value)
    {
        char* text = nullptr;
        value.clear();
        if (curl_url_get(handle, part, &text, flags) != CURLUE_OK || text == nullptr)
            return false;
        value = text;
        curl_free(text);
        return true;
    }
}

bool URL::Parse(const char* text, URL& out)
{
    out = URL();
    if (text == nullptr || *text == '\0')
        return false;
    EnsureCurlInitialized();
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return false;
    // Schemes libcurl has no transfer support for are accepted too, so callers check the scheme
    // themselves. No default scheme is supplied: "example.com/x" fails.
    const bool parsed = curl_url_set(handle, CURLUPART_URL, text, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    if (parsed)
    {
        GetPart(handle, CURLUPART_URL, 0, out.m_Absolute);
        GetPart(handle, CURLUPART_SCHEME, 0, out.m_Scheme);
        GetPart(handle, CURLUPART_USER, CURLU_URLDECODE, out.m_User);
        GetPart(handle, CURLUPART_PASSWORD, CURLU_URLDECODE, out.m_Password);
        GetPart(handle, CURLUPART_HOST, 0, out.m_Host);
        GetPart(handle, CURLUPART_PATH, 0, out.m_Path);
        out.m_HasQuery = GetPart(handle, CURLUPART_QUERY, 0, out.m_Query);
        out.m_HasFragment = GetPart(handle, CURLUPART_FRAGMENT, 0, out.m_Fragment);
        core::string port;
        if (GetPart(handle, CURLUPART_PORT, 0, port))
        {
            out.m_HasPort = true;
            out.m_Port = atoi(port.c_str());
        }
        out.m_Valid = true;
    }
    curl_url_cleanup(handle);
    return parsed;
}

core::string URL::PercentDecode(const char* text)
{
    core::string decoded;
    if (text == nullptr || *text == '\0')
        return decoded;
    EnsureCurlInitialized();
    int length = 0;
    char* bytes = curl_easy_unescape(nullptr, text, 0, &length);
    if (bytes == nullptr)
        return decoded;
    // The length comes from libcurl, not from a terminator, so "a%00b" gives three bytes.
    decoded.assign(bytes, size_t(length));
    curl_free(bytes);
    return decoded;
}
