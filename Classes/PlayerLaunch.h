// The shell's start-up and frame driver for the headless player.
#pragma once

// The managed runtime on "Data/Managed" of the application package, then the engine's start-up
// without graphics. Prints "mono intialization failed" or "engine intialization failed" and
// returns false when either fails.
bool LaunchPlayerNoGraphics();
// One frame while the player runs. After a frame in which a quit was requested: the full,
// forced clean-up, the process clean-up, and false (the caller exits with status 0).
bool RunPlayerFrame();
