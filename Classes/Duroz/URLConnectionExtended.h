// An asynchronous request for plug-ins: the request is sent synchronously on the given queue's
// thread, and the handler is called there with the response, the data and the error.
#pragma once

class BlockOperationQueue;
class PlatformData;
struct URLError;
struct URLRequest;
struct URLResponse;

// Response and data are null on failure, the error on success; none of them outlives the call.
using AsynchronousRequestHandler = void (*)(const URLResponse* response, PlatformData* data, const URLError* error, void* userData);

// The request is copied. A null handler sends the request and drops the answer.
void CustomSendAsynchronousRequest(const URLRequest& request, BlockOperationQueue& queue, AsynchronousRequestHandler handler, void* userData);
