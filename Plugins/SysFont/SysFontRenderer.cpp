/*
 * Turns a text request into a one-byte-per-pixel coverage picture. Fontconfig resolves the name to
 * a font file and face index, FreeType opens it, the decoded text is measured and broken into
 * lines, and the glyphs are drawn into a zeroed buffer that the caller owns. Font choices and open
 * faces are kept between calls in plain globals without locks, so the rendering and font lookup
 * calls belong on one thread; the buffer count and the test flag are atomic. Faces may be dropped
 * only before a render opens its own.
 */
#include "Plugins/SysFont/SysFontRenderer.h"
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>
#include <strings.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_ADVANCES_H

// Looked up with anyMatch set, so where this family is not installed, whatever fontconfig finds
// nearest stands in for it.
const char* const kSysFontFallbackFamily = "Noto Sans CJK JP";

namespace
{
    // Goes up once a picture's buffer is allocated and down when FreeSysFontPixels gets a non-null
    // pointer.
    std::atomic<int> gLiveBuffers(0);
    std::atomic<bool> gFailForTests(false);

    // Well-formed UTF-8 comes in (the entry points check it); anything else decodes as U+FFFD.
    void DecodeUtf8(const core::string& text, std::vector<uint32_t>& codes)
    {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(text.c_str());
        size_t n = text.size();
        size_t i = 0;
        while (i < n)
        {
            unsigned char c = s[i];
            // The lead byte tells how many bytes follow: 0xE3 gives 2, a stray continuation byte
            // such as 0x81 gives -1 and is rejected.
            int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
            // The whole sequence must fit in the text, so the loop below cannot read past its end.
            bool ok = extra >= 0 && i + static_cast<size_t>(extra) < n;
            uint32_t code = extra <= 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
            for (int k = 1; ok && k <= extra; k++)
            {
                // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
                if ((s[i + k] & 0xC0) != 0x80)
                    ok = false;
                else
                    code = (code << 6) | (s[i + k] & 0x3Fu);
            }
            codes.push_back(ok ? code : 0xFFFDu);
            // After a bad sequence only one byte is skipped, so a following good character is
            // still found. A text ending in E3 81 gives U+FFFD twice.
            i += ok ? static_cast<size_t>(extra) + 1 : 1;
        }
    }

    // The font file of the first family fontconfig matches for the name, with the weight and
    // slant asked for; whether that face has them itself.
    struct FontChoice
    {
        core::string file;
        // Which face inside the file, since a collection holds several.
        int index = 0;
        bool hasBold = false;
        bool hasItalic = false;
    };

    // A font can carry several family names, for instance one per language, so all are tried,
    // ignoring ASCII case.
    bool FamilyMatches(FcPattern* match, const char* wanted)
    {
        FcChar8* family = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; i++)
        {
            if (strcasecmp(reinterpret_cast<const char*>(family), wanted) == 0)
                return true;
        }
        return false;
    }

    // Not installed as fontconfig's current configuration, so it has to be passed to each call
    // that needs one.
    FcConfig* gConfig = nullptr;

    void DestroyConfig()
    {
        FcConfigDestroy(gConfig);
        gConfig = nullptr;
    }

    // Loaded once, on the main thread, and kept until the process ends.
    FcConfig* Config()
    {
        if (gConfig == nullptr)
        {
            // A failed load leaves the pointer null, so the next call tries again.
            gConfig = FcInitLoadConfigAndFonts();
            if (gConfig != nullptr)
                std::atexit(DestroyConfig);
        }
        return gConfig;
    }

    // The families of a substituted pattern with their bindings, but the first of the given name
    // (the one asked for): an unknown family gets the generic one weakly, "sans" strongly.
    std::vector<core::string> FamiliesBesides(FcPattern* substituted, const char* asked)
    {
        std::vector<core::string> families;
        bool skipped = false;
        FcValue value;
        FcValueBinding binding = FcValueBindingWeak;
        for (int i = 0; FcPatternGetWithBinding(substituted, FC_FAMILY, i, &value, &binding) == FcResultMatch; i++)
        {
            if (value.type != FcTypeString)
                continue;
            const char* family = reinterpret_cast<const char*>(value.u.s);
            // Only the first entry equal to the asked name is left out. It differs between any two
            // names and would make every comparison in IsConfiguredName unequal.
            if (!skipped && strcasecmp(family, asked) == 0)
            {
                skipped = true;
                continue;
            }
            // The binding becomes part of the entry, so the same family bound weakly in one list
            // and strongly in the other counts as a difference.
            families.push_back(core::string(family) + (binding == FcValueBindingWeak ? "|w" : "|s"));
        }
        return families;
    }

    // Changes the pattern in place and returns the same pointer; ownership stays with the caller.
    // A style written in the name itself, as in "Arial:bold", is replaced by the one asked for.
    FcPattern* SubstitutedPattern(FcConfig* config, FcPattern* pattern, bool bold, bool italic)
    {
        FcPatternDel(pattern, FC_WEIGHT);
        FcPatternDel(pattern, FC_SLANT);
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // FcFontMatch expects both substitutions to have been done, the configuration's rules
        // before the defaults.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        return pattern;
    }

    // Whether the configuration knows the family asked for: it gives it other families (an
    // alias as "Arial" has, the members of a generic family as "sans-serif") than the defaults
    // it gives a family it does not know.
    bool IsConfiguredName(FcConfig* config, FcPattern* substituted, const char* asked, bool bold, bool italic)
    {
        const char* const kUnknown = "duroz no such family";
        FcPattern* unknown = FcPatternCreate();
        if (unknown == nullptr)
            return false;
        FcPatternAddString(unknown, FC_FAMILY, reinterpret_cast<const FcChar8*>(kUnknown));
        // The probe gets the same weight and slant, so rules that depend on style do not make the
        // two lists differ.
        SubstitutedPattern(config, unknown, bold, italic);
        const bool known = FamiliesBesides(substituted, asked) != FamiliesBesides(unknown, kUnknown);
        FcPatternDestroy(unknown);
        return known;
    }

    // The font must have a file entry, which both callers check first, and must still be alive, as
    // the file string belongs to it.
    void TakeFace(FcPattern* font, FontChoice& choice)
    {
        FcChar8* file = nullptr;
        FcPatternGetString(font, FC_FILE, 0, &file);
        choice.file = reinterpret_cast<const char*>(file);
        choice.index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &choice.index);
        // These stand when the pattern has no such entry: the face then counts as regular and
        // upright.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        // Semi-bold is below the limit, so OpenFace still emboldens it for a bold request. Any
        // slant but roman, oblique included, counts as italic.
        choice.hasBold = weight >= FC_WEIGHT_BOLD;
        choice.hasItalic = slant != FC_SLANT_ROMAN;
    }

    // The face whose full name is the name ("DejaVu Sans Bold"), the first by file and index.
    bool FindFullName(FcConfig* config, const core::string& name, FontChoice& choice)
    {
        FcPattern* pattern = FcPatternCreate();
        // Limits the listing to the properties TakeFace and the ordering below read.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* fonts = nullptr;
        if (pattern != nullptr && objects != nullptr)
        {
            FcPatternAddString(pattern, FC_FULLNAME, reinterpret_cast<const FcChar8*>(name.c_str()));
            fonts = FcFontList(config, pattern, objects);
        }
        FcPattern* first = nullptr;
        core::string firstKey;
        for (int i = 0; fonts != nullptr && i < fonts->nfont; i++)
        {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
            char number[16];
            // Padding makes text order agree with number order: "00000002" sorts before
            // "00000010", while "2" would sort after "10".
            snprintf(number, sizeof(number), "%08d", index);
            const core::string key = core::string(reinterpret_cast<const char*>(file)) + "|" + number;
            // The smallest key wins, so the choice does not hang on the order in which fontconfig
            // lists the fonts.
            if (first == nullptr || key < firstKey)
            {
                first = fonts->fonts[i];
                firstKey = key;
            }
        }
        // Has to come before the font set is destroyed, because the chosen pattern belongs to the
        // set. Afterwards the pointer is only compared with null.
        if (first != nullptr)
            TakeFace(first, choice);
        if (fonts != nullptr)
            FcFontSetDestroy(fonts);
        if (objects != nullptr)
            FcObjectSetDestroy(objects);
        if (pattern != nullptr)
            FcPatternDestroy(pattern);
        return first != nullptr;
    }

    // The face the name stands for, with the weight and slant asked for: fontconfig's match when
    // its family is the name's or the configuration knows the name, else the face of that full
    // name. A name neither knows finds nothing (its text draws with the fallback family) unless
    // any match will do.
    bool ChooseFont(const core::string& name, bool bold, bool italic, bool anyMatch, FontChoice& choice)
    {
        FcConfig* config = Config();
        if (config == nullptr)
            return false;
        // The name is read in fontconfig's pattern syntax, so for "Arial:bold" the family asked
        // for is "Arial".
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
        if (pattern == nullptr)
            return false;
        FcChar8* parsed = nullptr;
        // Read before substitution, which may put other families ahead of the one asked for.
        const core::string asked = FcPatternGetString(pattern, FC_FAMILY, 0, &parsed) == FcResultMatch ? reinterpret_cast<const char*>(parsed) : "";
        SubstitutedPattern(config, pattern, bold, italic);
        FcResult result = FcResultNoMatch;
        // Fontconfig offers its nearest font even for a name it has never heard of, so a match
        // alone proves nothing; the test below decides whether to accept it.
        FcPattern* match = FcFontMatch(config, pattern, &result);
        bool found = false;
        if (match != nullptr)
        {
            FcChar8* file = nullptr;
            // The cheap tests come first; IsConfiguredName builds and substitutes a second
            // pattern. It needs the substituted pattern, not the match, which lists just the found
            // font's own families.
            const bool known = anyMatch || asked.empty() || FamilyMatches(match, asked.c_str()) ||
                IsConfiguredName(config, pattern, asked.c_str(), bold, italic);
            if (known && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            {
                TakeFace(match, choice);
                found = true;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        // The full-name search uses the name as given, not the parsed family.
        return found || FindFullName(config, name, choice);
    }

    // A face at the pixel size, drawing bold and italic itself where the file lacks them.
    struct Face
    {
        // Borrowed from gFaces, which releases it; not valid after DropFaces.
        FT_Face face = nullptr;
        bool embolden = false;
        bool slant = false;
    };

    // The library and the faces opened stay for the process: a label renders again on every
    // change of its text, and opening a large collection file each time costs more than the
    // drawing. A few faces are kept; more drop them all.
    const size_t kKeptFaces = 8;
    FT_Library gLibrary = nullptr;
    // Keyed by file and face index and owning the faces. Pixel size is not in the key, so one face
    // serves all sizes and must be set up again for each render.
    std::map<std::pair<core::string, int>, FT_Face> gFaces;
    // Keyed by name, style and anyMatch; the bool says whether a font was found. The entries hold
    // file and index rather than an open face, so they stay usable after DropFaces.
    std::map<core::string, std::pair<bool, FontChoice>> gChoices;

    void DropFaces()
    {
        for (auto& kept : gFaces)
            FT_Done_Face(kept.second);
        gFaces.clear();
    }

    void DestroyLibrary()
    {
        // Faces go first: FT_Done_FreeType destroys those still open, and releasing them
        // afterwards would touch freed memory.
        DropFaces();
        FT_Done_FreeType(gLibrary);
        gLibrary = nullptr;
    }

    FT_Library Library()
    {
        if (gLibrary == nullptr && FT_Init_FreeType(&gLibrary) == 0)
            std::atexit(DestroyLibrary);
        return gLibrary;
    }

    // Does not enforce kKeptFaces itself; RenderSysFontText makes room beforehand. A file that
    // fails to open is not remembered and is tried again next time.
    FT_Face KeptFace(const FontChoice& choice)
    {
        std::pair<core::string, int> key(choice.file, choice.index);
        auto found = gFaces.find(key);
        if (found != gFaces.end())
            return found->second;
        FT_Library library = Library();
        FT_Face face = nullptr;
        if (library == nullptr || FT_New_Face(library, choice.file.c_str(), choice.index, &face) != 0)
            return nullptr;
        gFaces[key] = face;
        return face;
    }

    bool ChooseFontOnce(const core::string& name, bool bold, bool italic, bool anyMatch, FontChoice& choice)
    {
        // "Arial" in bold italic gives "Arial|bi|"; the fallback in regular gives "Noto Sans CJK
        // JP||a". anyMatch is included because the same name can succeed with it and fail without
        // it.
        core::string key = name + (bold ? "|b" : "|") + (italic ? "i" : "") + (anyMatch ? "|a" : "|");
        auto found = gChoices.find(key);
        if (found == gChoices.end())
        {
            FontChoice made;
            bool ok = ChooseFont(name, bold, italic, anyMatch, made);
            // Failures are stored too, so an unknown name costs the fontconfig search once.
            found = gChoices.insert(std::make_pair(key, std::make_pair(ok, made))).first;
        }
        choice = found->second.second;
        return found->second.first;
    }

    bool OpenFace(const FontChoice& choice, const SysFontRequest& request, Face& out)
    {
        out.face = KeptFace(choice);
        if (out.face == nullptr)
            return false;
        // Needed on every render, as the kept face still has the size of its last use. Width 0
        // means the same as the height.
        if (FT_Set_Pixel_Sizes(out.face, 0, request.fontSize) != 0)
        {
            out.face = nullptr;
            return false;
        }
        // Style is imitated only where it was asked for and the file lacks it, so a true bold face
        // is not thickened again.
        out.embolden = request.bold && !choice.hasBold;
        out.slant = request.italic && !choice.hasItalic;
        return true;
    }

    // Loads and renders the code's glyph of the first face that has it; null when none does.
    FT_GlyphSlot LoadGlyph(const Face* faces, int count, uint32_t code)
    {
        for (int i = 0; i < count; i++)
        {
            FT_Face face = faces[i].face;
            if (face == nullptr)
                continue;
            FT_UInt index = FT_Get_Char_Index(face, code);
            // Index 0 means the face has no glyph for the code. On the last face it is accepted,
            // and that font's missing-glyph shape is drawn.
            if (index == 0 && i + 1 < count)
                continue;
            // In 16.16 fixed point 0x3800 is 0.21875, so a point 32 pixels above the baseline
            // moves 7 to the right. It is set for upright text too, since the shared face keeps
            // its last transform.
            FT_Matrix shear = { 0x10000, faces[i].slant ? 0x3800 : 0, 0, 0x10000 };
            FT_Set_Transform(face, &shear, nullptr);
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
                return nullptr;
            // Comes before rendering so that the outline is thickened, not the finished bitmap.
            if (faces[i].embolden)
                FT_GlyphSlot_Embolden(face->glyph);
            if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                return nullptr;
            // The slot belongs to the face and is overwritten by its next load, so it has to be
            // drawn before LoadGlyph is called again.
            return face->glyph;
        }
        return nullptr;
    }

    // The pen's advance in whole pixels for the code, from the first face that has its glyph;
    // synthetic bold widens it as FreeType's emboldening does.
    int Advance(const Face* faces, int count, uint32_t code)
    {
        for (int i = 0; i < count; i++)
        {
            FT_Face face = faces[i].face;
            FT_UInt index = FT_Get_Char_Index(face, code);
            // The same face selection as in LoadGlyph, so that the measured glyph is the one
            // drawn.
            if (index == 0 && i + 1 < count)
                continue;
            FT_Fixed advance = 0;
            if (FT_Get_Advance(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) != 0)
                return 0;
            // Rounds 16.16 to 26.6 fixed point, and the return below rounds that to whole pixels:
            // 10.5 pixels is 688128, then 672, then 11.
            FT_Pos pixels26 = static_cast<FT_Pos>((advance + 512) >> 10);
            // The product is the em size in 26.6 units; at 24 pixels it is 1536, and a 24th of
            // that is 64, one pixel more.
            if (faces[i].embolden)
                pixels26 += FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
            return static_cast<int>((pixels26 + 32) >> 6);
        }
        return 0;
    }

    int NextPowerOfTwo(int value)
    {
        int side = 1;
        // 100 gives 128 and 128 stays 128. The second condition ends the doubling for values
        // beyond the texture limit.
        while (side < value && side <= kSysFontMaxTextureSide)
            side <<= 1;
        return side;
    }

    // The no-break space U+00A0 is not among these, so no line breaks at it.
    bool IsSpace(uint32_t code)
    {
        return code == ' ' || code == 0x3000 || code == '\t';
    }
}

// Tests one character of scripts written without spaces: CJK ideographs, kana, Hangul and
// full-width forms. A break needs this to hold on both sides, which BreakSysFontLines checks.
bool IsSysFontBreakableBetween(uint32_t code)
{
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) || (code >= 0xF900 && code <= 0xFAFF)
        || (code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x20000 && code <= 0x2FA1F);
}

// Fills lines greedily in one pass, each a range from start up to but not including end. With
// advances of 10 and maxWidth 35, "ab cd" overflows at "c" and gives 0 to 2 and 3 to 5, each 20
// wide; the space is in neither. advances must be as long as codes.
void BreakSysFontLines(const std::vector<uint32_t>& codes, const std::vector<int>& advances, bool multiLine, int maxWidth,
    std::vector<SysFontLine>& lines)
{
    lines.clear();
    size_t start = 0;
    int64_t width = 0;
    // The last place a break may go: the line ends there, the next starts at breakNext.
    size_t breakEnd = 0, breakNext = 0;
    int64_t breakWidth = 0;
    bool canBreak = false;
    for (size_t i = 0; i < codes.size(); i++)
    {
        uint32_t c = codes[i];
        if (c == '\n' && multiLine)
        {
            // Two newlines in a row give an empty line of width 0, which still takes up its
            // height.
            lines.push_back({ start, i, width });
            start = i + 1;
            width = 0;
            canBreak = false;
            continue;
        }
        // These stay inside the line's range but add no width, and the drawing skips them. "\r\n"
        // therefore breaks just once.
        if (c == '\n' || c == '\r')
            continue;
        bool wraps = multiLine && maxWidth > 0;
        if (wraps && IsSpace(c))
        {
            breakEnd = i;
            breakNext = i + 1;
            breakWidth = width;
            canBreak = true;
        }
        else if (wraps && i > start && IsSysFontBreakableBetween(c) && IsSysFontBreakableBetween(codes[i - 1]))
        {
            // No character is dropped here, so the next line starts exactly where this one ends.
            breakEnd = i;
            breakNext = i;
            breakWidth = width;
            canBreak = true;
        }
        // A space never triggers the wrap; it may hang over the limit and serve as the break for
        // the next word. Requiring i > start keeps at least one character on a line even if that
        // character alone is too wide.
        if (wraps && width + advances[i] > maxWidth && i > start && !IsSpace(c))
        {
            if (canBreak)
            {
                lines.push_back({ start, breakEnd, breakWidth });
                start = breakNext;
                // The characters after the break move to the new line, so their width is summed
                // again.
                width = 0;
                for (size_t k = start; k < i; k++)
                    width += advances[k];
            }
            else
            {
                // A word wider than the line breaks where it overflows.
                lines.push_back({ start, i, width });
                start = i;
                width = 0;
            }
            // The remembered place is not beyond the new start and must not be used twice.
            canBreak = false;
        }
        width += advances[i];
    }
    // Pushed even when empty, so there is always at least one line, and a text ending in a newline
    // gets an empty last one.
    lines.push_back({ start, codes.size(), width });
}

// On success the picture's buffer passes to the caller, to be released with FreeSysFontPixels. On
// failure the image keeps its reset values and there is nothing to free.
bool RenderSysFontText(const SysFontRequest& request, SysFontImage& image)
{
    image = SysFontImage();
    if (gFailForTests.load() || request.fontSize <= 0 || request.fontSize > kSysFontMaxTextureSide)
        return false;
    FontChoice named, fallback;
    // An empty name goes straight to the fallback.
    bool haveNamed = !request.fontName.empty() && ChooseFontOnce(request.fontName, request.bold, request.italic, false, named);
    bool haveFallback = ChooseFontOnce(kSysFontFallbackFamily, request.bold, request.italic, true, fallback);
    if (!haveNamed && !haveFallback)
        return false;
    // Two more at most come in below, while none is in use.
    if (gFaces.size() + 2 > kKeptFaces)
        DropFaces();
    Face faces[2];
    int faceCount = 0;
    // The order matters: glyphs are sought from faces[0] on, and it also supplies the line
    // metrics. If the named face does not open, the fallback takes its place.
    if (haveNamed && OpenFace(named, request, faces[faceCount]))
        faceCount++;
    // Skipped when both names led to the same face, as a second search of it could find nothing
    // new.
    if (haveFallback && (!haveNamed || fallback.file != named.file || fallback.index != named.index) && OpenFace(fallback, request, faces[faceCount]))
        faceCount++;
    bool rendered = false;
    if (faceCount > 0)
    {
        std::vector<uint32_t> codes;
        DecodeUtf8(request.text, codes);
        std::vector<int> advances(codes.size(), 0);
        for (size_t i = 0; i < codes.size(); i++)
        {
            if (codes[i] == '\n' || codes[i] == '\r')
                continue;
            advances[i] = Advance(faces, faceCount, codes[i]);
        }
        std::vector<SysFontLine> lines;
        BreakSysFontLines(codes, advances, request.multiLine, request.maxWidth, lines);
        const FT_Size_Metrics& metrics = faces[0].face->size->metrics;
        // Rounded up from 26.6 units: 909, about 14.2 pixels, gives 15.
        int ascender = static_cast<int>((metrics.ascender + 63) >> 6);
        int lineHeight = static_cast<int>((metrics.height + 63) >> 6);
        // Also keeps the divisions by lineHeight below from dividing by zero.
        if (lineHeight < 1)
            lineHeight = request.fontSize;
        // Whole lines up to the height limit; always the first.
        size_t lineCount = lines.size();
        if (request.maxHeight > 0)
        {
            // With lines of 20, a limit of 50 keeps 2 lines; a limit of 15 keeps one, whose height
            // is then cut to 15.
            size_t fit = static_cast<size_t>(request.maxHeight / lineHeight);
            lineCount = fit < 1 ? 1 : (fit < lineCount ? fit : lineCount);
        }
        // Nor more than the largest picture holds.
        size_t sideFit = static_cast<size_t>(kSysFontMaxTextureSide / lineHeight);
        lineCount = sideFit < 1 ? 1 : (sideFit < lineCount ? sideFit : lineCount);
        int64_t textWidth = 0;
        // Lines dropped by the height limits do not widen the picture.
        for (size_t l = 0; l < lineCount; l++)
            textWidth = lines[l].width > textWidth ? lines[l].width : textWidth;
        // A text wider than the limit, or than the largest picture, is cut at it.
        if (request.maxWidth > 0 && textWidth > request.maxWidth)
            textWidth = request.maxWidth;
        if (textWidth > kSysFontMaxTextureSide)
            textWidth = kSysFontMaxTextureSide;
        int64_t textHeight = static_cast<int64_t>(lineCount) * lineHeight;
        if (request.maxHeight > 0 && textHeight > request.maxHeight)
            textHeight = request.maxHeight;
        if (textHeight > kSysFontMaxTextureSide)
            textHeight = kSysFontMaxTextureSide;
        // A text without width still succeeds, with a blank buffer one pixel wide and a textWidth
        // of 0.
        bool empty = textWidth == 0;
        int w = NextPowerOfTwo(static_cast<int>(textWidth > 0 ? textWidth : 1));
        int h = NextPowerOfTwo(static_cast<int>(textHeight > 0 ? textHeight : 1));
        // Zeroed because uncovered pixels must read as transparent and the drawing keeps the
        // larger value. A text of 100 by 20 takes 128 by 32 bytes.
        uint8_t* pixels = static_cast<uint8_t*>(calloc(static_cast<size_t>(w) * static_cast<size_t>(h), 1));
        if (pixels != nullptr)
        {
            gLiveBuffers++;
            image.pixels = pixels;
            image.textureWidth = w;
            image.textureHeight = h;
            image.textWidth = static_cast<int>(textWidth);
            image.textHeight = static_cast<int>(textHeight);
            for (size_t l = 0; l < lineCount && !empty; l++)
            {
                const SysFontLine& line = lines[l];
                // In a text 100 wide, a line of 60 starts at 40 when right-aligned and at 20 when
                // centred; any other alignment value means left.
                int64_t penX = request.alignment == kSysFontAlignRight ? textWidth - line.width
                    : request.alignment == kSysFontAlignCenter ? (textWidth - line.width) / 2 : 0;
                // A line wider than the cut keeps its beginning visible whatever the alignment.
                if (penX < 0)
                    penX = 0;
                int baseline = static_cast<int>(l) * lineHeight + ascender;
                for (size_t i = line.start; i < line.end; i++)
                {
                    // Past the cut (and any overhang back into it) nothing more shows.
                    if (penX > textWidth + request.fontSize)
                        break;
                    if (codes[i] == '\n' || codes[i] == '\r')
                        continue;
                    FT_GlyphSlot slot = LoadGlyph(faces, faceCount, codes[i]);
                    if (slot != nullptr)
                    {
                        const FT_Bitmap& bitmap = slot->bitmap;
                        for (unsigned int row = 0; row < bitmap.rows; row++)
                        {
                            // bitmap_top counts up from the baseline: with baseline 15 and top 12,
                            // the first bitmap row lands on y 3.
                            int y = baseline - slot->bitmap_top + static_cast<int>(row);
                            if (y < 0 || y >= image.textHeight)
                                continue;
                            // Rows are pitch bytes apart, which can be more than the bitmap's
                            // width.
                            const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
                            // Rows are stored bottom up: with a textHeight of 20, y 0 goes to
                            // buffer row 19 and y 19 to row 0. Rows from textHeight on stay blank.
                            uint8_t* target = pixels + static_cast<size_t>(image.textHeight - 1 - y) * static_cast<size_t>(w);
                            for (unsigned int col = 0; col < bitmap.width; col++)
                            {
                                int64_t x = penX + slot->bitmap_left + static_cast<int64_t>(col);
                                if (x < 0 || x >= image.textWidth)
                                    continue;
                                unsigned char a = source[col];
                                // Where glyphs overlap the stronger coverage stays: 120 over 200
                                // leaves 200, and nothing can overflow the byte.
                                if (a > target[x])
                                    target[x] = a;
                            }
                        }
                    }
                    // The advances used for line breaking, so the drawn line matches its measured
                    // width; the pen moves even when the glyph could not be loaded.
                    penX += advances[i];
                }
            }
            rendered = true;
        }
    }
    return rendered;
}

// Looks for the regular upright face. The outputs are left untouched when it returns false.
bool FindSysFontFile(const core::string& family, core::string& file, int& faceIndex)
{
    // The drawing's own choice: the face the name stands for, else the fallback family's.
    FontChoice choice;
    if (!ChooseFontOnce(family, false, false, false, choice) && !ChooseFontOnce(kSysFontFallbackFamily, false, false, true, choice))
        return false;
    file = choice.file;
    faceIndex = choice.index;
    return true;
}

// Takes buffers from RenderSysFontText, once each; null is ignored and does not change the count.
void FreeSysFontPixels(uint8_t* pixels)
{
    if (pixels == nullptr)
        return;
    free(pixels);
    gLiveBuffers--;
}

int GetLiveSysFontBuffers()
{
    return gLiveBuffers.load();
}

// Stays in force until cleared. It stops RenderSysFontText before any font is looked up, and
// FindSysFontFile does not consult it.
void SetSysFontRenderFailsForTests(bool fails)
{
    gFailForTests.store(fails);
}
