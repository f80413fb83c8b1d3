/*
 * Keeps one lazily created record of the default cursor, the current cursor and a stored entry for
 * each texture identifier. SetCursor reuses a texture's entry when the hotspot is nearly
 * unchanged, replaces it otherwise, and returns to the default for a null texture. The readers
 * create a missing record as well, so they can be called in any order and then report zeroes.
 * Cleanup frees the record, and the registration object also has it run at engine shutdown.
 */
#include "Runtime/Player/Cursor.h"
#include <cmath>
#include <map>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Player/TextureHooks.h"

namespace
{
    // Gives the key of the entry table. Textures for which the hook returns the same identifier
    // share one entry; without a hook the instance ID is the key.
    int TextureIdentifierOf(const Object& texture)
    {
        const TextureSettingsHooks& textures = GetTextureSettingsHooks();
        return textures.getTextureIdentifier != nullptr ? textures.getTextureIdentifier(texture) : texture.GetInstanceID();
    }

    const float kHotspotTolerance = 1e-6f;

    struct CursorState
    {
        CursorEntry defaultCursor;
        CursorEntry currentCursor;
        bool defaultSet = false;
        std::map<int, CursorEntry, std::less<int>, stl_allocator<std::pair<const int, CursorEntry>, kMemDefault>> entries;
    };

    // Null before the first use and again after Cleanup; access goes through GetCursorState, which
    // allocates on demand.
    CursorState* gCursorState = nullptr;

    // The engine's cleanup at shutdown frees the record with the process's other state.
    RegisterRuntimeInitializeAndCleanup s_CursorRegistration(nullptr, &Cursor::Cleanup);

    CursorState& GetCursorState()
    {
        if (gCursorState == nullptr)
            gCursorState = DUROZ_NEW(CursorState, kMemDefault)();
        return *gCursorState;
    }

    CursorEntry EntryFor(const Object& texture, float hotspotX, float hotspotY)
    {
        CursorEntry entry;
        // The texture is remembered by ID and not by pointer, so the record neither keeps it alive
        // nor dangles once it is destroyed.
        entry.textureInstanceID = texture.GetInstanceID();
        entry.hotspotX = hotspotX;
        entry.hotspotY = hotspotY;
        return entry;
    }
}

namespace Cursor
{
    void SetCursor(const Object* texture, float hotspotX, float hotspotY)
    {
        CursorState& state = GetCursorState();
        if (texture == nullptr)
        {
            // The hotspot arguments are ignored here. Before any default is set, this copies a
            // zeroed entry.
            state.currentCursor = state.defaultCursor;
            return;
        }
        const int key = TextureIdentifierOf(*texture);
        auto found = state.entries.find(key);
        if (found != state.entries.end())
        {
            if (std::fabs(hotspotX - found->second.hotspotX) < kHotspotTolerance && std::fabs(hotspotY - found->second.hotspotY) < kHotspotTolerance)
            {
                // The stored hotspot stays current, not the one passed in. Small shifts are thus
                // measured from the first hotspot and cannot add up unnoticed.
                state.currentCursor = found->second;
                return;
            }
            state.entries.erase(found);
        }
        const CursorEntry entry = EntryFor(*texture, hotspotX, hotspotY);
        state.entries[key] = entry;
        state.currentCursor = entry;
    }

    void SetDefaultCursor(const Object* texture, float hotspotX, float hotspotY)
    {
        CursorState& state = GetCursorState();
        if (texture == nullptr)
            return;
        state.defaultCursor = EntryFor(*texture, hotspotX, hotspotY);
        // A new default also replaces whatever cursor was current, but it is not put into the
        // entry table.
        state.currentCursor = state.defaultCursor;
        state.defaultSet = true;
    }

    void Cleanup()
    {
        DUROZ_DELETE(gCursorState, kMemDefault);
        // The next call has to see null here to allocate a fresh record instead of using the freed
        // one.
        gCursorState = nullptr;
    }

    CursorEntry GetCurrentCursor() { return GetCursorState().currentCursor; }
    CursorEntry GetDefaultCursor() { return GetCursorState().defaultCursor; }
    bool IsDefaultCursorSet() { return GetCursorState().defaultSet; }

    bool GetStoredEntry(const Object& texture, CursorEntry& entry)
    {
        CursorState& state = GetCursorState();
        auto found = state.entries.find(TextureIdentifierOf(texture));
        if (found == state.entries.end())
            return false;
        entry = found->second;
        return true;
    }
}
