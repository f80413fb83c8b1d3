/*
 * Copies the request, its handler and the user data into a heap record and queues a function that
 * sends the request, reports the outcome and frees the record.
 */
#include "Classes/Duroz/URLConnectionExtended.h"

#include "Platform/Foundation/BlockOperationQueue.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/UrlLoading/URLSynchronousRequest.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace urlconnectionextended_detail
{
// The user data is passed through untouched and is not freed here, so it must stay valid until the
// handler has run.
struct PendingRequest
{
    URLRequest request;
    AsynchronousRequestHandler handler;
    void* userData;
};

void RunPendingRequest(void* pointer)
{
    PendingRequest* pending = static_cast<PendingRequest*>(pointer);
    URLResponse response;
    URLBytes bytes;
    URLError error;
    const bool ok = SendSynchronousRequest(pending->request, response, bytes, error);
    PlatformData* data = ok ? PlatformData::Create(bytes.data(), bytes.size()) : nullptr;
    if (pending->handler != nullptr)
        pending->handler(ok ? &response : nullptr, data, ok ? nullptr : &error, pending->userData);
    // Drops the reference created above, whether or not a handler was called; after a failed
    // request the pointer is null here.
    PlatformRelease(data);
    DUROZ_DELETE(pending, kMemCurl);
}
} // namespace urlconnectionextended_detail

void CustomSendAsynchronousRequest(const URLRequest& request, BlockOperationQueue& queue, AsynchronousRequestHandler handler, void* userData)
{
    using namespace urlconnectionextended_detail;
    PendingRequest* pending = DUROZ_NEW(PendingRequest, kMemCurl){request, handler, userData};
    queue.AddOperation(&RunPendingRequest, pending);
}
