// The orderly shutdown of the player and of the engine. Main thread only.
#pragma once

// False, with the player running on, when the quit was cancelled; afterwards the state stays 2.
bool PlayerCleanup(bool full, bool force);
// Destroys every object in the engine's order, then the classes and the engine's services.
void CleanupEngine();
