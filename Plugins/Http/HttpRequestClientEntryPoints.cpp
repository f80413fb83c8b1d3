// The flat entry points behaviour code reaches through [DllImport("__Internal")]. Texts in are
// NUL-terminated UTF-8; one that is not valid UTF-8 counts as no text. The handle is the client,
// owned by the caller until HttpRequestClient_release.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include "Platform/UrlLoading/URLRequest.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Plugins/Http/HttpRequestClient.h"
#include "Plugins/PluginStrings.h"

namespace
{
    HttpRequestClient* ClientOf(void* handle)
    {
        return static_cast<HttpRequestClient*>(handle);
    }

    std::atomic<int> gResultBlocks(0);
    std::atomic<const void*> gLatestResultBlock(nullptr);
}

int HttpRequestClient::CountResultBlocksForTesting()
{
    return gResultBlocks;
}

const void* HttpRequestClient::GetLatestResultBlockForTesting()
{
    return gLatestResultBlock;
}

extern "C" void* HttpRequestClient_initWithURL(const char* url, const char* key)
{
    return DUROZ_NEW(HttpRequestClient, kMemCurl)(TextArgument(url), TextArgument(key));
}

extern "C" void HttpRequestClient_start(void* handle)
{
    if (handle != nullptr)
        ClientOf(handle)->Start();
}

extern "C" void HttpRequestClient_cancel(void* handle)
{
    if (handle != nullptr)
        ClientOf(handle)->Cancel();
}

extern "C" void HttpRequestClient_setMethod(void* handle, const char* method)
{
    if (handle != nullptr)
        ClientOf(handle)->SetMethod(TextArgument(method));
}

extern "C" void HttpRequestClient_setHeader(void* handle, const char* name, const char* value)
{
    if (handle != nullptr)
        ClientOf(handle)->SetHeader(TextArgument(name), TextArgument(value));
}

extern "C" void HttpRequestClient_setBody(void* handle, const char* body)
{
    if (handle != nullptr)
        ClientOf(handle)->SetBody(TextArgument(body));
}

// The managed byte array carries no length of its own here: the caller passes it.
extern "C" void HttpRequestClient_setBodyWithData(void* handle, const uint8_t* data, int length)
{
    if (handle != nullptr)
        ClientOf(handle)->SetBodyWithData(data, length > 0 ? size_t(length) : 0);
}

extern "C" void HttpRequestClient_release(void* handle)
{
    if (handle != nullptr)
        DUROZ_DELETE(ClientOf(handle), kMemCurl);
}

extern "C" int HttpRequestClient_getRequestWork(void* handle)
{
    return handle != nullptr ? ClientOf(handle)->GetRequestWork() : HttpRequestClient::kCreated;
}

// A malloc'd block of exactly the received length, which the caller frees (a failed request
// received nothing: length 0 and a block that is still safe to free).
extern "C" void HttpRequestClient_getResultData(void** data, int* length, void* handle)
{
    if (data == nullptr || length == nullptr)
        return;
    *data = nullptr;
    *length = 0;
    if (handle == nullptr)
        return;
    const URLBytes& received = ClientOf(handle)->GetReceivedData();
    void* block = malloc(received.empty() ? 1 : received.size());
    if (block == nullptr)
        return;
    if (!received.empty())
        memcpy(block, received.data(), received.size());
    gLatestResultBlock = block;
    gResultBlocks++;
    *data = block;
    *length = int(received.size());
}

extern "C" void HttpRequestClient_setEnableLogging(unsigned char enabled)
{
    HttpRequestClient::SetLoggingEnabled(enabled != 0);
}

extern "C" void HttpRequestClient_removeAllCachedResponses()
{
    URLCache::SharedURLCache().RemoveAllCachedResponses();
}
