/*
 * Checks a font file's bytes with FreeType and turns a Font into a dynamic one that carries them.
 * The first face is opened in any case, to prove the bytes readable and to learn how many faces
 * there are; for another face the collection's header is rearranged in a copy, which is then
 * opened and stored in place of the input. The Font is touched only after the last check that can
 * refuse the file. FreeType's library and face live for one call and are released on each way out.
 */
#include "Tools/DataBuilder/FontSource.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Runtime/Renderers/Font.h"

namespace
{
    // A collection's header lists its faces' table directories; the named face's goes first.
    bool PutFaceFirst(std::vector<char>& data, long faceIndex)
    {
        const size_t kHeader = 12;
        if (data.size() < kHeader || std::memcmp(data.data(), "ttcf", 4) != 0)
            return false;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
        const uint32_t count = (uint32_t)bytes[8] << 24 | (uint32_t)bytes[9] << 16 | (uint32_t)bytes[10] << 8 | bytes[11];
        if (faceIndex <= 0 || (uint32_t)faceIndex >= count || data.size() < kHeader + 4 * (size_t)count)
            return false;
        // Each face's offset takes 4 bytes after the 12-byte header: for face 2, bytes 20 to 23
        // change places with bytes 12 to 15. The offsets count from the start of the file and
        // nothing else moves, so they stay true.
        std::swap_ranges(data.begin() + kHeader, data.begin() + kHeader + 4, data.begin() + kHeader + 4 * faceIndex);
        return true;
    }
}

namespace FontSource
{
    bool MakeDynamicFont(Font& font, const std::vector<char>& data, int faceIndex, std::string& error)
    {
        const int kDefaultSize = 16;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
        {
            error = "FreeType did not start";
            return false;
        }
        FT_Face face = nullptr;
        if (data.empty() || FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), (FT_Long)data.size(), 0, &face) != 0)
        {
            FT_Done_FreeType(library);
            error = "FreeType cannot read it as a font";
            return false;
        }
        // The player opens a font's first face: a collection's other face is put first.
        std::vector<char> chosen;
        if (faceIndex != 0)
        {
            // Read before the face is released: the error message below still needs the count.
            const long faces = face->num_faces;
            FT_Done_Face(face);
            face = nullptr;
            chosen = data;
            if (faceIndex < 0 || faceIndex >= faces || !PutFaceFirst(chosen, faceIndex) ||
                FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(chosen.data()), (FT_Long)chosen.size(), 0, &face) != 0)
            {
                FT_Done_FreeType(library);
                error = "it holds " + std::to_string(faces) + (faces == 1 ? " face" : " faces") + ", not face " + std::to_string(faceIndex);
                return false;
            }
        }
        const std::vector<char>& bytes = faceIndex != 0 ? chosen : data;
        if (font.GetFontSize() <= 0)
            font.SetFontSize(kDefaultSize);
        font.SetConvertCase(Font::kDynamicFont);
        Font::FontNames names;
        names.push_back(face->family_name != nullptr ? face->family_name : "");
        // Naming the font resets its glyph texture, which would empty a texture the content
        // gave it: the builder stores that texture as it was made.
        const PPtr<Texture> texture = font.GetTexture();
        font.SetTexture(PPtr<Texture>());
        font.SetFontNames(names);
        font.SetTexture(texture);
        Font::FontData& stored = font.GetFontData();
        stored.assign(bytes.begin(), bytes.end());
        // At 72 dpi one point is one pixel, and FreeType counts in 64ths: size 16 is passed as
        // 1024, and an ascender of 960 becomes 15. If FreeType refuses the size, ascent and line
        // spacing keep their values and the call still succeeds.
        if (FT_Set_Char_Size(face, 0, font.GetFontSize() * 64, 72, 72) == 0)
        {
            font.SetAscent((float)face->size->metrics.ascender / 64.0f);
            font.SetLineSpacing((float)face->size->metrics.height / 64.0f);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return true;
    }
}
