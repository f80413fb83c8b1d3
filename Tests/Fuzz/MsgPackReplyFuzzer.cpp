// The game's reply decoder and its data store's record reading (DurozFuzz.GameReaders in
// Tests/Fuzz/Managed/GameReaders.cs).
//
// Input: form (1 byte, modulo 3), class code (1 byte), then the MessagePack data. Form 0: a
// reply body as the game server sends it (the entry compresses and masks the data) stored
// for a command; form 1: the data as the body itself; form 2: the masked message form of one
// record of the class code.
//
// The readers raise on bad data; a reader that lets a fault escape (a null dereference, an
// exhausted stack or memory) ends the run. Slow inputs are findings too: scripts/fuzz runs
// this target with a per-input time limit of two seconds.
#include "Tests/Fuzz/FuzzManaged.h"
#include "Tests/Fuzz/FuzzSupport.h"

DUROZ_MANAGED_FUZZ_TARGET("MsgPackReply", 2)
