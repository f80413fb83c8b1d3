// The Twitter client's request: the HTTP client's transfer, made from a URL text that is
// percent-escaped first, and always reporting to its delegate (so it never logs).
#pragma once

#include "Plugins/Http/HttpRequestClient.h"

class RQHttpRequest : public HttpRequestClient
{
public:
    RQHttpRequest(const core::string& url, const core::string& key, HttpRequestClientDelegate& delegate)
        : HttpRequestClient(EscapeURLText(url), key, &delegate) {}

    // Bytes that may not stand in a URL (spaces, quotes, "%", "<>", "\\^`{|}", controls and
    // every non-ASCII byte of the UTF-8 text) become "%" and two upper-case hex digits.
    static core::string EscapeURLText(const core::string& text);
};
