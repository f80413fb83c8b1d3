// libcurl's process-wide set-up, once, before any other libcurl call: its own allocations go
// to the memory label Curl.
#pragma once

void EnsureCurlInitialized();
