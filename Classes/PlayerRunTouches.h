// Test control of the player: fingers scripted from a file ("--touches FILE"), delivered to the
// engine view at the start of the frames the file names, the way the window's mouse is. Main
// thread only.
#pragma once

#include <string>
#include <vector>

struct PlayerRunTouch
{
    int frame = 0;  // counted as --frames counts presented frames: 1 is the first
    int finger = 0;
    int phase = 0;  // kPlatformTouchBegan, kPlatformTouchMoved or kPlatformTouchEnded
    float x = 0.0f; // window points
    float y = 0.0f;
    int line = 0;
};

// Lines "FRAME FINGER PHASE X Y" (PHASE began, moved or ended), in frame order; blank lines
// are skipped. False, with the reason naming the file and line, for a file that cannot be read
// or a line that is malformed or moves a finger that is not down.
bool ReadPlayerRunTouches(const std::string& path, std::vector<PlayerRunTouch>& touches, std::string& error);

// The touches of the frame about to run (the presented frames so far plus one).
void DeliverPlayerRunTouches(const std::vector<PlayerRunTouch>& touches, int frame);
// The scripted fingers are forgotten.
void ResetPlayerRunTouches();
