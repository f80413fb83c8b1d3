// The saved request queue file: decipher and restore of every request (DurozFuzz.GameReaders
// in Tests/Fuzz/Managed/GameReaders.cs).
//
// Input: form (1 byte, modulo 2), then the MessagePack data. Form 0: the entry enciphers the
// data as the game saves its queue; form 1: the data as the file itself.
//
// The readers raise on bad data; a reader that lets a fault escape (a null dereference, an
// exhausted stack or memory) ends the run. Slow inputs are findings too: scripts/fuzz runs
// this target with a per-input time limit of two seconds.
#include "Tests/Fuzz/FuzzManaged.h"
#include "Tests/Fuzz/FuzzSupport.h"

DUROZ_MANAGED_FUZZ_TARGET("SavedQueue", 1)
