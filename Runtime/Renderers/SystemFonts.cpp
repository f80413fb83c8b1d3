/*
 * Finds the installed font files, maps each family and style to one face, and picks a FreeType
 * face that can show a given character. QueryFontFile asks the catalogue first and opens the file
 * only when its name is not catalogued. GetSystemFontMap runs that query over the listed files
 * once and keeps the result until DestroySystemFontMap. FindFaceForCharacter walks the requested
 * names, then the fallback names, and reaches the map through GetFace, which caches opened faces
 * per font.
 */
#include "Runtime/Renderers/SystemFonts.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Platform/SystemFonts/SystemFontFolders.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Renderers/FontFreeType.h"
#include "Runtime/Renderers/SystemFontCatalogue.h"

namespace SystemFontsDetail
{
    struct Globals
    {
        std::vector<core::string> folders;
        SystemFontCatalogue catalogue;
        std::vector<core::string> fallbackNames;
    };
    Globals* gGlobals = nullptr;
    SystemFontMap* gMap = nullptr;

    // Order matters: FindFaceForCharacter takes the first name whose face has the character.
    const char* const kFallbackNames[] = {
        "Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic", "Hiragino Kaku Gothic ProN",
        "Heiti TC", "AppleGothic", ".LastResort", "LastResort",
        // The families Debian's fonts bring for the same purpose.
        "Liberation Sans", "DejaVu Sans", "Noto Sans CJK JP",
    };
    // Indexed by the value StyleOf returns, so the order must stay in step with it.
    const char* const kCanonicalStyleNames[] = { "Regular", "Bold", "Italic", "Bold Italic" };

    Globals& GetGlobals()
    {
        if (gGlobals == nullptr)
            CreateSystemFontGlobals();
        return *gGlobals;
    }

    core::string ToLowerAscii(core::string text)
    {
        for (char& c : text)
        {
            if (c >= 'A' && c <= 'Z')
                c = (char)(c - 'A' + 'a');
        }
        return text;
    }

    // The two bits trade places: FreeType has italic 1 and bold 2, while a key has bold 1 and
    // italic 2. Italic flags of 1 thus give style 2.
    int StyleOf(int32_t styleFlags)
    {
        return ((styleFlags & FT_STYLE_FLAG_BOLD) != 0 ? 1 : 0) + ((styleFlags & FT_STYLE_FLAG_ITALIC) != 0 ? 2 : 0);
    }
}

void CreateSystemFontGlobals()
{
    if (SystemFontsDetail::gGlobals == nullptr)
        SystemFontsDetail::gGlobals = DUROZ_NEW(SystemFontsDetail::Globals, kMemFont)();
}

// References returned by GetFallbackFontNames dangle after this; the next use of the globals
// creates them anew.
void DestroySystemFontGlobals()
{
    DUROZ_DELETE(SystemFontsDetail::gGlobals, kMemFont);
    SystemFontsDetail::gGlobals = nullptr;
}

void DestroySystemFontMap()
{
    DUROZ_DELETE(SystemFontsDetail::gMap, kMemFont);
    SystemFontsDetail::gMap = nullptr;
}

const std::vector<core::string>& GetFallbackFontNames()
{
    std::vector<core::string>& names = SystemFontsDetail::GetGlobals().fallbackNames;
    if (names.empty())
        names.assign(std::begin(SystemFontsDetail::kFallbackNames), std::end(SystemFontsDetail::kFallbackNames));
    return names;
}

void ListSystemFontFiles(std::vector<core::string>& paths)
{
    paths.clear();
    std::vector<core::string>& folders = SystemFontsDetail::GetGlobals().folders;
    GetSystemFontFolders(folders);
    for (const core::string& folder : folders)
    {
        PathSet contents;
        ListFolderContents(folder, contents);
        for (const core::string& path : contents)
        {
            // Lowercased first so that a file ending in .TTF is listed too.
            const core::string extension = SystemFontsDetail::ToLowerAscii(GetPathNameExtension(path));
            if (extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont")
                paths.push_back(path);
        }
    }
}

bool QueryFontFile(const core::string& path, int faceIndex, SystemFontFileInfo& info)
{
    const core::string name = DeletePathNameExtension(GetLastPathNameComponent(path));
    core::string family, style;
    int32_t styleFlags = 0, faceFlags = 0, faceCount = 0;
    bool found = false;
    if (SystemFontsDetail::GetGlobals().catalogue.Find(name.c_str(), family, style, styleFlags, faceFlags, faceIndex, faceCount, found))
    {
        // Written before the found check, because the loop in GetSystemFontMap needs the count
        // even when this face is missing.
        info.faceCount = faceCount;
        if (!found)
            return false;
        info.familyName = family;
        info.styleName = style;
        info.styleFlags = styleFlags;
        info.faceFlags = faceFlags;
        return true;
    }
    FT_Library library = GetFreeTypeLibrary();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        return false;
    info.faceCount = (int32_t)face->num_faces;
    info.familyName = face->family_name != nullptr ? face->family_name : "";
    info.styleName = face->style_name != nullptr ? face->style_name : "";
    info.styleFlags = (int32_t)face->style_flags;
    info.faceFlags = (int32_t)face->face_flags;
    // Noted before FT_Done_Face frees the face. A face without a family name returns false, though
    // info is already filled.
    const bool named = face->family_name != nullptr;
    FT_Done_Face(face);
    return named;
}

const SystemFontMap& GetSystemFontMap()
{
    using namespace SystemFontsDetail;
    if (gMap != nullptr)
        return *gMap;
    gMap = DUROZ_NEW(SystemFontMap, kMemFont)();
    std::vector<core::string> paths;
    ListSystemFontFiles(paths);
    for (const core::string& path : paths)
    {
        SystemFontFileInfo info;
        // The first query replaces the initial count with the file's real one, so the bound can
        // change while the loop runs.
        for (int face = 0; face < info.faceCount; face++)
        {
            if (!QueryFontFile(path, face, info) || (info.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                continue;
            const FontFaceKey key = { info.familyName, StyleOf(info.styleFlags) };
            auto it = gMap->find(key);
            // Light and Regular faces both get style 0 and compete for one key. The first face
            // takes it, and a later one replaces it only if its style name is the canonical one:
            // "Bold Italic" can displace an earlier face of style 3, "BoldItalic" can't.
            if (it == gMap->end())
                gMap->insert(std::make_pair(key, SystemFontFace{ path, face }));
            else if ((it->second.path != path || it->second.faceIndex != face) && info.styleName == kCanonicalStyleNames[key.style])
                it->second = SystemFontFace{ path, face };
        }
    }
    return *gMap;
}

FT_FaceRec_* Font::GetFace(const FontFaceKey& key)
{
    auto own = m_FaceCache.find(key);
    if (own != m_FaceCache.end())
        return own->second;
    // Looks only into the fallback fonts' caches and never calls their GetFace, so fonts that
    // refer to each other can't recurse.
    for (const PPtr<Font>& reference : m_FallbackFonts)
    {
        Font* fallback = reference.Resolve();
        if (fallback == nullptr)
            continue;
        auto it = fallback->m_FaceCache.find(key);
        if (it != fallback->m_FaceCache.end())
            return it->second;
    }
    const SystemFontMap& map = GetSystemFontMap();
    auto found = map.find(key);
    if (found == map.end() || found->second.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr || FT_New_Face(library, found->second.path.c_str(), found->second.faceIndex, &face) != 0)
        face = nullptr;
    // A failed open is stored as null, which keeps later calls from trying the file again. Keys
    // absent from the map returned earlier and are not stored.
    m_FaceCache[key] = face;
    return face;
}

FT_FaceRec_* Font::GetFaceWithCharacter(const FontFaceKey& key, int character)
{
    FT_Face face = GetFace(key);
    if (face != nullptr && FT_Get_Char_Index(face, (FT_ULong)character) != 0)
        return face;
    // Any style drops straight to 0, so bold italic doesn't try bold or italic alone, and the
    // recursion goes one level deep at most.
    if (key.style != 0)
        return GetFaceWithCharacter(FontFaceKey{ key.name, 0 }, character);
    return nullptr;
}

FT_FaceRec_* Font::FindFaceForCharacter(const FontNames& names, int style, int character)
{
    for (const core::string& name : names)
    {
        if (FT_Face face = GetFaceWithCharacter(FontFaceKey{ name, style }, character))
            return face;
        // The full name went first, as a family name may itself contain these words. "Arial Bold
        // Italic" with style 0 becomes "Arial Italic" with 1, then "Arial" with 3.
        core::string cut = name;
        int cutStyle = style;
        size_t at = cut.find(" Bold");
        if (at != core::string::npos)
        {
            cut.erase(at, 5);
            cutStyle |= 1;
        }
        at = cut.find(" Italic");
        if (at != core::string::npos)
        {
            cut.erase(at, 7);
            cutStyle |= 2;
        }
        if (FT_Face face = GetFaceWithCharacter(FontFaceKey{ cut, cutStyle }, character))
            return face;
    }
    // Fallbacks use the style the caller asked for, not one read out of a name.
    for (const core::string& name : GetFallbackFontNames())
    {
        if (FT_Face face = GetFaceWithCharacter(FontFaceKey{ name, style }, character))
            return face;
    }
    return nullptr;
}
