// Screenshots asked for by behaviour code: the request is recorded, the frame is read back
// when the shell presents it (rendered again at sub-pixel offsets for a super-size factor),
// and a worker thread writes the PNG file into the Documents folder.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

// The path is the Documents folder joined with the name; a later request replaces a pending
// one. The factor is clamped to 0..16.
void QueueScreenshot(const core::string& name, int superSize);
// The same with the file's whole path, as the shell's command line names it.
void QueueScreenshotAtPath(const core::string& path, int superSize);
bool IsScreenshotPending();
// At present time, on the main thread, with the frame's colour buffer bound.
void CaptureScreenshot();
// Joins the writer; the engine clean-up calls it so that a pending file is complete.
void WaitForScreenshotWriter();

// The pending request, for tests: empty path when none.
core::string GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();
