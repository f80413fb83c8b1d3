// A request sent synchronously on the calling thread (any thread but the main run loop's work
// does not depend on it): the answer, its body and, on failure, the error.
#pragma once

#include "Platform/UrlLoading/URLRequest.h"

// True when a response arrived (any HTTP status, or a readable file); otherwise false with the
// error filled and the data left empty.
bool SendSynchronousRequest(const URLRequest& request, URLResponse& response, URLBytes& data, URLError& error);
