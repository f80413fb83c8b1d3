// Once-per-process engine set-up and clean-up.
#pragma once

// Records the main thread, sets the memory manager up with the main thread's temporary
// allocator, runs the registered initialisers and registers the process clean-up with atexit
// (registered clean-ups in reverse order, the memory manager's last maintenance, then the main
// thread's memory clean-up).
// A second call does nothing.
void PlayerProcessInitialize();
// The registered clean-ups, the memory manager's last maintenance and the main thread's
// memory clean-up; at most once, and only after PlayerProcessInitialize.
void PlayerProcessCleanup();
