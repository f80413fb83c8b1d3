#include "Platform/Application/ExternalURL.h"

#include "Platform/UrlLoading/URL.h"

namespace externalurl_detail
{
ExternalURLOpener gOpener = nullptr;
std::vector<core::string, stl_allocator<core::string, kMemString>> gOpened;
} // namespace externalurl_detail

using namespace externalurl_detail;

bool OpenExternalURL(const char* url)
{
    URL parsed;
    if (url == nullptr || !URL::Parse(url, parsed))
        return false;
    gOpened.push_back(parsed.GetAbsoluteString());
    return gOpener == nullptr || gOpener(parsed.GetAbsoluteString().c_str());
}

void SetExternalURLOpener(ExternalURLOpener opener)
{
    gOpener = opener;
}

const std::vector<core::string, stl_allocator<core::string, kMemString>>& GetOpenedExternalURLsForTesting()
{
    return gOpened;
}

void ResetExternalURLsForTesting()
{
    gOpened.clear();
    gOpener = nullptr;
}
