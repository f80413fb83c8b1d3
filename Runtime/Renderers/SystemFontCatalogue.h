// What FreeType would report for the faces of the font files that iOS 4.2 to 8.x install, keyed
// by file name (without folder and extension) and face index, so that listing those files opens
// none of them. Filled once, at the first query, with the row set of the running version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

struct SystemFontFaceInfo
{
    const char* familyName; // constant texts, not owned
    const char* styleName;
    int32_t styleFlags; // FreeType's: 1 italic, 2 bold
    int32_t faceFlags;  // FreeType's face flags
};

// Whether the running system version is at least "4.2", "4.3", "5.0", "6.0", "7.0", "8.0".
struct SystemFontVersionFlags
{
    bool atLeast42;
    bool atLeast43;
    bool atLeast50;
    bool atLeast60;
    bool atLeast70;
    bool atLeast80;
};

// The shell's version flags, filled at start-up; when empty the version counts as below 4.2.
struct SystemFontCatalogueHooks
{
    void (*getVersionFlags)(SystemFontVersionFlags& flags);
};
SystemFontCatalogueHooks& GetSystemFontCatalogueHooks();

class SystemFontCatalogue
{
public:
    typedef std::map<int32_t, SystemFontFaceInfo, std::less<int32_t>, stl_allocator<std::pair<const int32_t, SystemFontFaceInfo>, kMemFont>> Faces;
    // Keys compare byte by byte: letter case matters.
    typedef std::map<core::string, Faces, std::less<core::string>, stl_allocator<std::pair<const core::string, Faces>, kMemFont>> Files;

    // The row set of the version; nothing when the catalogue holds a file already, or below 4.2.
    void Fill(const SystemFontVersionFlags& flags);
    // True when the file is catalogued: then faceCount and found are written, and the four face
    // values only when found. False writes nothing. Fills with the shell's flags first.
    bool Find(const char* fileKey, core::string& familyName, core::string& styleName, int32_t& styleFlags, int32_t& faceFlags,
              int32_t faceIndex, int32_t& faceCount, bool& found);

    const Files& GetFiles() const { return m_Files; }
    size_t GetFileCount() const { return m_Files.size(); }
    size_t GetFaceCount() const;

private:
    Files m_Files;
};
