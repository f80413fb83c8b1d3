// The download of the game's settings table: decipher, inflate and record read
// (DurozFuzz.GameReaders in Tests/Fuzz/Managed/GameReaders.cs).
//
// Input: form (1 byte, modulo 2), then the MessagePack data. Form 0: the entry compresses and
// enciphers the data as the data server does; form 1: the data as the download itself.
//
// The readers raise on bad data; a reader that lets a fault escape (a null dereference, an
// exhausted stack or memory) ends the run. Slow inputs are findings too: scripts/fuzz runs
// this target with a per-input time limit of two seconds.
#include "Tests/Fuzz/FuzzManaged.h"
#include "Tests/Fuzz/FuzzSupport.h"

DUROZ_MANAGED_FUZZ_TARGET("SettingsTable", 1)
