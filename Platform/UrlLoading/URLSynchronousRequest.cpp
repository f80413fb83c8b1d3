/*
 * Runs one blocking libcurl transfer and turns its outcome into a response with body bytes, or an
 * error. SendSynchronousRequest clears the outputs, sets up an easy handle and calls
 * curl_easy_perform, which calls WriteBody and ReadHeader on the same thread while it runs. Both
 * callbacks write straight into the caller's objects through a Transfer on the stack. Status,
 * length and final URL are read from the handle afterwards, so it is released last.
 */
#include "Platform/UrlLoading/URLSynchronousRequest.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include "Platform/UrlLoading/CurlGlobal.h"

namespace urlsynchronousrequest_detail
{
const long kSynchronousConnectTimeout = 60;
const long kSynchronousMaxRedirects = 10;

// Borrowed pointers to the caller's outputs, valid for the length of one SendSynchronousRequest
// call.
struct Transfer
{
    URLResponse* response;
    URLBytes* data;
};

// Called once per chunk, so it appends. Returning any other number than the bytes offered would
// make curl abort the transfer.
size_t WriteBody(char* bytes, size_t size, size_t count, void* user)
{
    Transfer& transfer = *static_cast<Transfer*>(user);
    transfer.data->insert(transfer.data->end(), reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + size * count);
    return size * count;
}

// Curl passes one header line per call, without a terminating null, hence the explicit length.
// Lines that are not fields are still reported as consumed so that the transfer goes on.
size_t ReadHeader(char* bytes, size_t size, size_t count, void* user)
{
    Transfer& transfer = *static_cast<Transfer*>(user);
    core::string line(bytes, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    // Each status line (one per redirect) starts the headers of that answer afresh.
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        transfer.response->allHeaderFields.Clear();
        return size * count;
    }
    // The blank line that ends the headers has no colon and is dropped here.
    const size_t colon = line.find(':');
    if (colon == core::string::npos || colon == 0)
        return size * count;
    // "Content-Type: text/html" has its colon at 12; the value start moves from 13 past the space
    // to 14.
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
        ++valueStart;
    transfer.response->allHeaderFields.Append(line.substr(0, colon), line.substr(valueStart));
    return size * count;
}

// Codes without a counterpart, such as too many redirects, become kUnknown; the description text
// then tells them apart.
int ErrorCodeForCurl(CURLcode code)
{
    switch (code)
    {
        case CURLE_UNSUPPORTED_PROTOCOL: return URLError::kUnsupportedURL;
        case CURLE_URL_MALFORMAT: return URLError::kBadURL;
        case CURLE_COULDNT_RESOLVE_HOST: return URLError::kCannotFindHost;
        case CURLE_COULDNT_CONNECT: return URLError::kCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT: return URLError::kTimedOut;
        case CURLE_SSL_CONNECT_ERROR: return URLError::kSecureConnectionFailed;
        case CURLE_PEER_FAILED_VERIFICATION: return URLError::kServerCertificateUntrusted;
        default: return URLError::kUnknown;
    }
}
} // namespace urlsynchronousrequest_detail

using namespace urlsynchronousrequest_detail;

bool SendSynchronousRequest(const URLRequest& request, URLResponse& response, URLBytes& data, URLError& error)
{
    // Reset first, so objects reused from an earlier call carry nothing over, and an early return
    // leaves the response and data empty.
    response = URLResponse();
    data.clear();
    error = URLError();
    const URL& url = request.url;
    if (!url.IsValid() || !(url.IsHTTP() || url.GetScheme() == "file"))
    {
        error.code = URLError::kUnsupportedURL;
        error.localizedDescription = "unsupported URL";
        return false;
    }
    EnsureCurlInitialized();
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
    {
        error.localizedDescription = "unknown error";
        return false;
    }
    Transfer transfer = {&response, &data};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.GetAbsoluteString().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the list above: a file may be requested directly, but a redirect may not lead
    // to one.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kSynchronousMaxRedirects);
    // Keeps curl from using signals for timeouts, which matters when the call runs on a worker
    // thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kSynchronousConnectTimeout);
    // Curl writes into this buffer during the transfer, so it has to outlive the handle's use.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    if (request.method == "POST" || !request.body.empty())
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before the copy. Without it curl would measure the body as a C
        // string and stop at the first zero byte. An empty body passes "" because a null pointer
        // would make curl ask a read callback for the data.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
    }
    // The custom name replaces only the method word: a PUT with a body uses the POST setup above
    // and goes out as PUT.
    if (request.method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (request.method != "GET" && request.method != "POST")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Curl keeps the pointer to this list and does not copy it, so it is freed only after the
    // transfer.
    curl_slist* headerList = nullptr;
    for (const HTTPHeaderFields::Field& field : request.headers.GetFields())
        headerList = curl_slist_append(headerList, (field.first + ": " + field.second).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    const CURLcode result = curl_easy_perform(easy);
    // An HTTP error status is still a success here: a 404 gives CURLE_OK, because curl is not told
    // to fail on such statuses.
    bool ok = result == CURLE_OK;
    if (ok)
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // The address after redirects. The string belongs to the handle, so it is parsed before
        // cleanup; the requested URL stands in if that fails.
        const char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective == nullptr || !URL::Parse(effective, response.url))
            response.url = url;
        response.isHTTP = response.url.IsHTTP();
        response.statusCode = response.isHTTP ? int(status) : 0;
        // Curl reports an unknown length as -1.
        response.expectedContentLength = length >= 0 ? int64_t(length) : -1;
        // Curl can produce header lines for a file too; they are dropped to keep non-HTTP
        // responses without headers.
        if (!response.isHTTP)
            response.allHeaderFields.Clear();
    }
    else
    {
        // A transfer can fail halfway, so body bytes and headers already received are thrown away.
        data.clear();
        response = URLResponse();
        error.code = ErrorCodeForCurl(result);
        // The buffer holds the more specific message but may be empty; then curl's general text
        // for the code is used.
        error.localizedDescription = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
    }
    curl_slist_free_all(headerList);
    curl_easy_cleanup(easy);
    return ok;
}
