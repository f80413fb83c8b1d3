/*
 * Parses a URL, records it and hands its absolute text to an optional opener; a separate query
 * tells whether its scheme is registered. The opener, the record and the schemes are globals
 * shared by these functions, and the reset clears all three. Opening does not consult the schemes.
 */
#include "Platform/Application/ExternalURL.h"

#include "Platform/UrlLoading/URL.h"

namespace externalurl_detail
{
ExternalURLOpener gOpener = nullptr;
std::vector<core::string, stl_allocator<core::string, kMemString>> gOpened;
std::vector<core::string, stl_allocator<core::string, kMemString>> gOpenableSchemes;

core::string LowerCaseScheme(const char* scheme)
{
    core::string lower;
    // Only ASCII capitals change, whatever the locale: "HTTPs" becomes "https".
    for (const char* c = scheme; *c != 0; ++c)
        lower += (*c >= 'A' && *c <= 'Z') ? char(*c - 'A' + 'a') : *c;
    return lower;
}
} // namespace externalurl_detail

using namespace externalurl_detail;

bool OpenExternalURL(const char* url)
{
    URL parsed;
    if (url == nullptr || !URL::Parse(url, parsed))
        return false;
    // Recorded before the opener is asked, so a URL it refuses is in the record too.
    gOpened.push_back(parsed.GetAbsoluteString());
    return gOpener == nullptr || gOpener(parsed.GetAbsoluteString().c_str());
}

bool CanOpenExternalURL(const char* url)
{
    URL parsed;
    if (url == nullptr || !URL::Parse(url, parsed))
        return false;
    // Registered schemes are stored in lower case, so a plain comparison is enough.
    const core::string scheme = LowerCaseScheme(parsed.GetScheme().c_str());
    for (const core::string& openable : gOpenableSchemes)
    {
        if (openable == scheme)
            return true;
    }
    return false;
}

void SetExternalURLOpener(ExternalURLOpener opener)
{
    gOpener = opener;
}

const std::vector<core::string, stl_allocator<core::string, kMemString>>& GetOpenedExternalURLsForTesting()
{
    // A reference to the live list: later opens and the reset change what the caller sees.
    return gOpened;
}

void ResetExternalURLsForTesting()
{
    gOpened.clear();
    gOpener = nullptr;
    gOpenableSchemes.clear();
}

void RegisterOpenableURLSchemeForTesting(const char* scheme)
{
    if (scheme != nullptr && *scheme != 0)
        gOpenableSchemes.push_back(LowerCaseScheme(scheme));
}
