// The process-wide record of the cursor texture and its hotspot: a default from the player
// settings and the current one chosen by behaviour code. Nothing on this platform draws it.
#pragma once

#include <cstdint>

class Object;

struct CursorEntry
{
    uint32_t platformWord = 0;
    int32_t textureInstanceID = 0;
    float hotspotX = 0;
    float hotspotY = 0;
};

namespace Cursor
{
    void SetCursor(const Object* texture, float hotspotX, float hotspotY);
    // A null texture changes nothing.
    void SetDefaultCursor(const Object* texture, float hotspotX, float hotspotY);
    // Frees the record; the next call starts from a zeroed one.
    void Cleanup();

    CursorEntry GetCurrentCursor();
    CursorEntry GetDefaultCursor();
    bool IsDefaultCursorSet();
    // The stored entry of the texture's identifier; false when there is none.
    bool GetStoredEntry(const Object& texture, CursorEntry& entry);
}
