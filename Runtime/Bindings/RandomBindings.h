// The generator behind "RivizAdudiv.Random": one process-wide state that every draw of
// behaviour code advances, seeded at process start with the calendar time in whole seconds.
#pragma once

struct XorShiftRandom;

XorShiftRandom& GetScriptingRandom();
