// Debug lines of behaviour code draw nothing on this player; a test may listen to what was asked.
#pragma once

struct ColorRGBAf;
struct Vector3f;

typedef void DebugLineListener(const Vector3f& start, const Vector3f& end, const ColorRGBAf& color, float duration, bool depthTest);
// Null (the default) listens to nothing.
void SetDebugLineListenerForTesting(DebugLineListener* listener);
