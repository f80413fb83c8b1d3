// Releases that managed finalisers ask of the engine. Finalisers run on the runtime's finaliser
// thread, at any moment: there only atomic decrements and plain frees are safe. Whatever touches
// engine lists, GL or managed objects (a coroutine record unlinked from its behaviour, a
// download, a buffer) is queued here instead, and the main thread runs it each frame (at the
// start of the player loop and before each delayed-call pass) and once more at shutdown.
#pragma once

#include <cstddef>

using ScriptingReleaseFunction = void (*)(void* object);

// From any thread; null objects are ignored. The release runs on the main thread at the next
// drain, in the order queued.
void QueueScriptingRelease(ScriptingReleaseFunction release, void* object);
// Main thread: runs every queued release, those queued meanwhile by a release included.
void DrainScriptingReleaseQueue();
size_t GetQueuedScriptingReleaseCount();
// True while the runtime closes its root domain: the finalisers it runs then are the last ones
// and no drain follows, so a release that is only a plain free may run at once.
bool IsScriptingRuntimeStopping();
