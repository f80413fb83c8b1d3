// The process-wide map from (family, style) to a system font file and face, built from the
// system's font folders on the first lookup that needs it, and the fallback family names.
#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Renderers/Font.h"

struct SystemFontFace
{
    core::string path;
    int faceIndex;
};
typedef std::map<FontFaceKey, SystemFontFace> SystemFontMap;

struct SystemFontFileInfo
{
    core::string familyName;
    core::string styleName;
    int32_t styleFlags = 0;
    int32_t faceFlags = 0;
    int32_t faceCount = 1;
};

void CreateSystemFontGlobals();
void DestroySystemFontGlobals();
void DestroySystemFontMap();

const std::vector<core::string>& GetFallbackFontNames();
// Font files (ttf, ttc, otf, dfont in any case) of the system font folders, one level each.
void ListSystemFontFiles(std::vector<core::string>& paths);
// Updates info.faceCount; true when the face is known and has a family name.
bool QueryFontFile(const core::string& path, int faceIndex, SystemFontFileInfo& info);
// Built on first call; the same map until DestroySystemFontMap.
const SystemFontMap& GetSystemFontMap();
