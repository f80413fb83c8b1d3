#include "Tools/DataBuilder/FontSource.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Runtime/Renderers/Font.h"

namespace FontSource
{
    bool MakeDynamicFont(Font& font, const std::vector<char>& data, std::string& error)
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
        stored.assign(data.begin(), data.end());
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
