/*
 * Places the characters of a text line by line, with y downwards, and keeps four vertices for each
 * UTF-16 unit plus four for the end. Setup must come first; LayoutText then calls Prepare, which
 * parses tags and resets the working state, and Run, which walks the text and hands glyphs to
 * Character and line breaks to EndLine. They share a pen position, the start of the current line
 * and word, and a stack of formats. Finished lines are shifted afterwards, once their width and
 * tallest character are known. GetBounds and BuildMesh read the result.
 */
#include "Runtime/IMGUI/TextLayout.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/Mesh.h"

void TextLayout::Setup(const UTF16String& text, Font* font, ColorRGBA32 color, int fontSize, Vector2f limits, bool richText, int fontStyle,
                       float lineSpacing, int alignment, int tabSize, bool pixelCorrect, float scale)
{
    m_Text = text;
    m_Font = font;
    m_Color = color;
    // A size of 0 stands for the font's own size. The scaled size is rounded to the nearest whole
    // number, so 16 at a scale of 0.78, which is 12.48, becomes 12.
    const int requested = fontSize != 0 ? fontSize : (font != nullptr ? font->GetFontSize() : 0);
    m_FontSize = (int)std::floor(scale * (float)requested + 0.5f);
    m_WrapWidth = limits.x;
    m_HeightLimit = limits.y;
    m_RichText = richText;
    m_FontStyle = fontStyle;
    m_LineSpacing = lineSpacing;
    m_Alignment = alignment;
    // A stop distance below one pixel would divide by zero.
    m_TabSize = std::max(tabSize, 1);
    m_PixelCorrect = pixelCorrect;
    m_Scale = scale;
    m_Count = m_Text.length;
    // Indices are 16 bit. 16382 units need 65532 vertices and still pass; one more would need
    // 65536, so the text is cut.
    if (4 * m_Count + 4 > 65535)
        m_Count = kMaxCharacters;
}

float TextLayout::Round(float v) const
{
    return m_PixelCorrect ? std::floor(v + 0.5f) : v;
}

float TextLayout::LineHeightAt(int size) const
{
    return Round(m_Font->GetLineSpacing(size) * m_LineSpacing);
}

// Fills all working state even when it returns false, so Run may still follow. The result says
// whether a single line of the base height fits the limit.
bool TextLayout::Prepare()
{
    m_Changes.clear();
    if (m_RichText)
        RichTextParser::Parse(m_Text.text, m_Count, m_Changes, m_Scale);

    int smallest = -1;
    int highestMaterial = 0;
    for (RichTextTag& change : m_Changes)
    {
        // Only opening tags with a size count towards the smallest size; a closing tag brings no
        // new size.
        if ((change.flags & RichTextTag::kSize) != 0 && (change.flags & RichTextTag::kClosing) == 0)
        {
            const int size = change.size != 0 ? (int)((float)change.size * m_Scale) : m_FontSize;
            smallest = smallest < 0 ? size : std::min(smallest, size);
        }
        if ((change.flags & (RichTextTag::kMaterial | RichTextTag::kQuad)) != 0)
        {
            // The material later selects an index list, so a value out of range is replaced in the
            // stored tag before Run reads it.
            if (change.material < 0 || change.material >= kMaxMaterials)
            {
                core::string message;
                FormatString(message, "Only %d materials are allowed per TextMesh.", (int)kMaxMaterials);
                DUROZ_LOG_ENTRY(message, kLogModeWarning, 0);
                change.material = 0;
            }
            highestMaterial = std::max(highestMaterial, change.material);
        }
    }
    m_MaterialCount = highestMaterial + 1;

    // The glyphs are requested for the base format and all tags together, before Character asks
    // for their rectangles and widths.
    m_Font->RequestCharactersInTexture(m_Text.text, m_Count, m_FontSize, m_FontStyle, m_Changes.data(), (int)m_Changes.size());

    // The base line height belongs to the smallest size in use. Lines with larger characters are
    // moved down by the difference when they end.
    const int lineSize = smallest < 0 ? m_FontSize : std::min(m_FontSize, smallest);
    m_BaseLineHeight = LineHeightAt(lineSize);
    m_LineMax = m_BaseLineHeight;

    // The extra entry in each array is for the end of the text, which Run treats as a newline.
    m_Vertices.assign(4 * m_Count + 4, TextVertex());
    m_Cursor.assign(m_Count + 1, Vector2f(0.0f, 0.0f));
    m_Advances.assign(m_Count + 1, 0.0f);
    m_CharLineHeight.assign(m_Count + 1, 0.0f);
    m_LineStarts.clear();
    m_LineHeights.clear();
    for (std::vector<uint16_t>& list : m_Indices)
        list.clear();
    // The bottom of the stack is the format outside all tags and is never popped.
    m_Formats.assign(1, Format{ m_FontStyle, m_FontSize, m_Color, 0 });
    m_X = m_Y = m_Z = 0.0f;
    m_FirstLineShift = 0.0f;
    m_LineStart = m_WordStart = 0;
    m_LineWidth = m_Widest = 0.0f;
    m_FirstLine = true;
    m_Previous = -1;
    return m_HeightLimit >= m_BaseLineHeight;
}

// Collapses the four vertices of a unit to the pen position and adds no indices, so nothing is
// drawn but unit i still owns the vertices from 4 * i.
void TextLayout::InvisibleQuad(int i)
{
    for (int k = 0; k < 4; k++)
    {
        TextVertex& v = m_Vertices[4 * i + k];
        v.position = Vector3f(m_X, m_Y, m_Z);
        v.color = m_Formats.back().color;
        v.uv = Vector2f(0.0f, 0.0f);
    }
}

// Moves quads and cursors together; both ends of the range are included.
void TextLayout::MoveDown(int first, int last, float dy)
{
    if (dy == 0.0f)
        return;
    for (int i = first; i <= last; i++)
    {
        for (int k = 0; k < 4; k++)
            m_Vertices[4 * i + k].position.y += dy;
        m_Cursor[i].y += dy;
    }
}

void TextLayout::AlignLine(int first, int last, float width)
{
    float offset = 0.0f;
    if (m_Alignment == 1)
        offset = -Round(width * 0.5f);
    else if (m_Alignment == 2)
        offset = -Round(width);
    if (offset == 0.0f)
        return;
    for (int i = first; i <= last; i++)
    {
        for (int k = 0; k < 4; k++)
            m_Vertices[4 * i + k].position.x += offset;
        m_Cursor[i].x += offset;
    }
}

float TextLayout::LargestLineHeight(int first, int last) const
{
    float largest = 0.0f;
    for (int i = first; i <= last; i++)
        largest = std::max(largest, m_CharLineHeight[i]);
    return largest;
}

// Closes the line that ends at unit i and prepares the next one. It returns false when another
// line of the base height would pass the limit, and then leaves the pen and line start as they
// are.
bool TextLayout::EndLine(int i)
{
    const float B = m_BaseLineHeight;
    const float M = m_LineMax;
    AlignLine(m_LineStart, i, m_LineWidth);
    float h;
    // The first line of a dynamic font moves by its ascent only, not by the full extra height.
    // With ascent 12, raw spacing 16 and a tallest height of 32, S is 12 * (32 / 16 - 1) = 12. The
    // shift is remembered because the height check and GetBounds take it out again.
    if (m_FirstLine && m_Font->IsDynamic())
    {
        const float fontSize = (float)m_Font->GetFontSize();
        const float spacing = m_Font->GetRawLineSpacing();
        float S = fontSize != 0.0f && spacing != 0.0f ? m_Font->GetAscent() * ((fontSize * M / spacing) / fontSize - 1.0f) : 0.0f;
        S = Round(S);
        m_FirstLineShift = S;
        MoveDown(m_LineStart, i, S);
        h = B + S;
        m_FirstLine = false;
    }
    else
    {
        if (M > B)
            MoveDown(m_LineStart, i, M - B);
        // A newline does not raise m_LineMax, so an empty line inside a larger size would count as
        // base height; taking the newline's own height gives it the right one.
        h = !m_FirstLine && M == B ? m_CharLineHeight[i] : M;
    }
    m_Y += h;
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(h);
    m_LineMax = B;
    m_Widest = std::max(m_Widest, m_LineWidth);
    if (m_Y + B - m_FirstLineShift > m_HeightLimit)
        return false;
    m_X = 0.0f;
    m_LineWidth = 0.0f;
    m_LineStart = m_WordStart = i + 1;
    return true;
}

// Adds one glyph at the pen and, if it passes the wrap width, carries the current word to a new
// line. It returns false when that new line does not fit the height. Run must have stored the
// cursor and line height of unit i before the call, since the wrapping reads both.
bool TextLayout::Character(int i, int c)
{
    const Format& format = m_Formats.back();
    Rectf vert, uv;
    bool flipped = false;
    m_Font->GetCharacterRenderInfo(c, format.size, format.style, vert, uv, flipped);
    float advance = m_Font->GetCharacterWidth(c, format.size, format.style);
    if (m_PixelCorrect)
    {
        advance = Round(advance);
        vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
    }
    m_Advances[i] = advance;

    const std::vector<FontKerningPair>& kerning = m_Font->GetKerningValues();
    // The pairs hold 16-bit codes, so a character above 0xFFFF takes no kerning. The binary search
    // relies on the table being sorted by first, then second character.
    if (!kerning.empty() && m_Previous != -1 && m_Previous <= 0xFFFF && c <= 0xFFFF)
    {
        const FontKerningPair key = { (uint16_t)m_Previous, (uint16_t)c, 0.0f };
        auto it = std::lower_bound(kerning.begin(), kerning.end(), key, [](const FontKerningPair& a, const FontKerningPair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
        if (it != kerning.end() && it->first == key.first && it->second == key.second)
        {
            float value = it->value;
            // Kerning values are given at the font's own size: -2 at size 16 becomes -4 when the
            // layout size is 32.
            if (m_Font->GetFontSize() != 0 && m_FontSize != 0)
                value = Round(value * (float)m_FontSize / (float)m_Font->GetFontSize());
            m_X += value;
        }
    }

    const float x = m_X, y = m_Y;
    TextVertex* v = &m_Vertices[4 * i];
    v[0].position = Vector3f(x + vert.x, y - vert.y, m_Z);
    v[1].position = Vector3f(x + vert.x + vert.width, y - vert.y, m_Z);
    v[2].position = Vector3f(x + vert.x + vert.width, y - vert.y - vert.height, m_Z);
    v[3].position = Vector3f(x + vert.x, y - vert.y - vert.height, m_Z);
    v[0].uv = Vector2f(uv.x, uv.y + uv.height);
    v[1].uv = Vector2f(uv.x + uv.width, uv.y + uv.height);
    v[2].uv = Vector2f(uv.x + uv.width, uv.y);
    v[3].uv = Vector2f(uv.x, uv.y);
    // Swapping two opposite corners mirrors the glyph's texture rectangle along its diagonal.
    if (flipped)
        std::swap(v[0].uv, v[2].uv);
    for (int k = 0; k < 4; k++)
        v[k].color = format.color;
    const uint16_t base = (uint16_t)(4 * i);
    const uint16_t quad[] = { (uint16_t)(base + 1), (uint16_t)(base + 2), base, (uint16_t)(base + 2), (uint16_t)(base + 3), base };
    m_Indices[format.material].insert(m_Indices[format.material].end(), quad, quad + 6);
    m_LineMax = std::max(m_LineMax, m_CharLineHeight[i]);

    // A width of 0 or less turns wrapping off.
    if (m_WrapWidth > 0.0f && m_X + advance > m_WrapWidth)
    {
        // Breaks at the start of the current word, or inside it when the word began the line.
        const int breakAt = m_WordStart > m_LineStart ? m_WordStart : i;
        // A first glyph that is wider than the whole line stays where it is; breaking before it
        // would leave an empty line and gain nothing.
        if (breakAt > m_LineStart)
        {
            const float B = m_BaseLineHeight;
            const float W = LargestLineHeight(m_LineStart, breakAt - 1);
            // The carried word is moved along with the finished line here, so that adding N below
            // puts it at the right distance under it.
            if (m_FirstLine && m_Font->IsDynamic())
            {
                const float spacing = m_Font->GetRawLineSpacing();
                const float S = spacing != 0.0f ? Round(m_Font->GetAscent() * (W / spacing - 1.0f)) : 0.0f;
                m_FirstLineShift = S;
                MoveDown(m_LineStart, i, S);
                m_Y += S;
                m_FirstLine = false;
            }
            else if (W > B)
            {
                MoveDown(m_LineStart, i, W - B);
                m_Y += W - B;
            }
            const float N = LargestLineHeight(breakAt, i);
            m_LineStarts.push_back(m_LineStart);
            m_LineHeights.push_back(N);
            const float breakX = m_Cursor[breakAt].x;
            // Trailing spaces do not count for alignment. For "abc def" with characters 8 wide and
            // a wrap width of 30, d would end at 40: the break is at unit 4 with breakX 32, but
            // the line is aligned as 24 wide.
            int end = breakAt;
            while (end > m_LineStart && end - 1 < m_Count && m_Text.text[end - 1] == ' ')
                end--;
            AlignLine(m_LineStart, breakAt - 1, m_Cursor[end].x);
            m_Widest = std::max(m_Widest, breakX);
            m_Y += N;
            // With lines of 10 and a limit of 12, the second line would end at 20. The carried
            // units are then blanked and their indices removed, so no triangle refers to them, and
            // the finished line stays.
            if (m_Y + N - m_FirstLineShift > m_HeightLimit)
            {
                for (int k = breakAt; k <= i; k++)
                {
                    m_Vertices[4 * k] = m_Vertices[4 * k + 1] = m_Vertices[4 * k + 2] = m_Vertices[4 * k + 3] = TextVertex();
                    for (std::vector<uint16_t>& list : m_Indices)
                        list.erase(std::remove_if(list.begin(), list.end(), [&](uint16_t index) { return index >= 4 * breakAt; }), list.end());
                }
                return false;
            }
            // Carries the word to the start of the next line: in the example d goes from x 32 to 0
            // and down by 10. Its alignment waits until its own line ends.
            for (int k = breakAt; k <= i; k++)
            {
                for (int q = 0; q < 4; q++)
                {
                    m_Vertices[4 * k + q].position.x -= breakX;
                    m_Vertices[4 * k + q].position.y += N;
                }
                m_Cursor[k].x -= breakX;
                m_Cursor[k].y += N;
            }
            m_X -= breakX;
            m_LineStart = m_WordStart = breakAt;
            m_LineMax = N;
        }
    }
    m_X += advance;
    m_LineWidth = m_X;
    m_Previous = c;
    return true;
}

// Returns true when the whole text was placed and false when the height ran out; the lines
// finished until then remain.
bool TextLayout::Run()
{
    size_t next = 0;
    for (int i = 0; i <= m_Count; i++)
    {
        while (next < m_Changes.size() && m_Changes[next].start <= i)
        {
            const RichTextTag& change = m_Changes[next++];
            // The units of a tag get invisible quads, so indices into the text and into the
            // vertices stay in step.
            const int end = std::min(i + change.length, m_Count);
            for (int j = i; j < end; j++)
            {
                InvisibleQuad(j);
                m_CharLineHeight[j] = m_LineMax;
            }
            i = end;
            if ((change.flags & RichTextTag::kClosing) != 0)
            {
                // A closing tag without an opening one is ignored, which keeps the base format on
                // the stack.
                if (m_Formats.size() > 1)
                    m_Formats.pop_back();
                continue;
            }
            // An opening tag copies the current format and changes only what it names, so nested
            // tags add up.
            Format format = m_Formats.back();
            if ((change.flags & RichTextTag::kBold) != 0)
                format.style |= 1;
            if ((change.flags & RichTextTag::kItalic) != 0)
                format.style |= 2;
            if ((change.flags & RichTextTag::kColor) != 0)
                format.color = change.color;
            if ((change.flags & RichTextTag::kSize) != 0)
                format.size = change.size;
            if ((change.flags & RichTextTag::kMaterial) != 0)
                format.material = change.material;
            m_Formats.push_back(format);
            // The image takes over the quad of the tag's last unit, since the tag itself draws
            // nothing.
            if ((change.flags & RichTextTag::kQuad) != 0 && end > 0)
            {
                const float ascent = m_Font->GetAscent();
                const float h = !m_Font->IsDynamic() && m_Font->GetFontSize() == 0 ? ascent
                                                                                   : ascent * (float)format.size / (float)m_Font->GetFontSize();
                const float w = change.height != 0.0f ? h * change.width / change.height : 0.0f;
                TextVertex* v = &m_Vertices[4 * (end - 1)];
                v[0].position = Vector3f(m_X, m_Y + ascent - h, m_Z);
                v[1].position = Vector3f(m_X + w, m_Y + ascent - h, m_Z);
                v[2].position = Vector3f(m_X + w, m_Y + ascent, m_Z);
                v[3].position = Vector3f(m_X, m_Y + ascent, m_Z);
                v[0].uv = Vector2f(change.x, change.y + change.height);
                v[1].uv = Vector2f(change.x + change.width, change.y + change.height);
                v[2].uv = Vector2f(change.x + change.width, change.y);
                v[3].uv = Vector2f(change.x, change.y);
                for (int k = 0; k < 4; k++)
                    v[k].color = format.color;
                const uint16_t base = (uint16_t)(4 * (end - 1));
                const uint16_t quad[] = { (uint16_t)(base + 1), (uint16_t)(base + 2), base, (uint16_t)(base + 2), (uint16_t)(base + 3), base };
                m_Indices[format.material].insert(m_Indices[format.material].end(), quad, quad + 6);
                m_X += Round(w);
                m_LineWidth = m_X;
                // An image taller than the text raises its line.
                m_LineMax = std::max(m_LineMax, w);
            }
        }
        if (i > m_Count)
            i = m_Count;
        m_CharLineHeight[i] = LineHeightAt(m_Formats.back().size);
        // Stored before Character runs, because wrapping moves this cursor along with the glyph.
        m_Cursor[i] = Vector2f(m_X, m_Y);
        const int c = i < m_Count ? m_Text.text[i] : 10;
        if (c == 9)
        {
            // The next stop always lies beyond the pen: with a tab size of 4, both 8 and 11 lead
            // to 12.
            const int nextStop = m_TabSize * ((int)std::floor(m_X / (float)m_TabSize) + 1);
            if (m_WrapWidth > 0.0f && (float)nextStop > m_WrapWidth)
            {
                InvisibleQuad(i);
                m_Advances[i] = 0.0f;
                AlignLine(m_LineStart, i, m_LineWidth);
                m_LineStarts.push_back(m_LineStart);
                m_LineHeights.push_back(m_LineMax);
                m_LineMax = m_BaseLineHeight;
                m_Y += m_BaseLineHeight;
                m_Widest = std::max(m_Widest, (float)m_TabSize);
                m_LineStart = m_WordStart = i + 1;
                m_X = m_LineWidth = (float)m_TabSize;
            }
            else
            {
                m_Advances[i] = (float)nextStop - m_X;
                m_X = (float)nextStop;
                m_LineWidth = m_X;
                InvisibleQuad(i);
                m_WordStart = i + 1;
            }
        }
        else if (c == 32)
        {
            InvisibleQuad(i);
            const float advance = m_Font->GetCharacterWidth(' ', m_Formats.back().size, m_Formats.back().style);
            m_Advances[i] = advance;
            m_WordStart = i + 1;
            // m_LineWidth is left alone, so spaces at the end of a line do not shift centred or
            // right-aligned text.
            m_X += advance;
        }
        else if (c == 10)
        {
            InvisibleQuad(i);
            m_Advances[i] = 0.0f;
            // EndLine reports whether there is room for one more line. After the end of the text
            // none is needed, so the layout still counts as complete.
            if (!EndLine(i))
                return i == m_Count;
        }
        else
        {
            // A surrogate pair is one character: drawn at its first unit, the second an empty
            // quad where the character ends.
            int units = 1;
            const int code = i + 1 < m_Count ? CodePointAt(m_Text.text, m_Count, i, units) : c;
            // A tag that starts at the second unit splits the pair, and the first unit is then
            // placed alone.
            const bool pair = units == 2 && (next >= m_Changes.size() || m_Changes[next].start > i + 1);
            if (!Character(i, pair ? code : c))
                return false;
            if (pair)
            {
                i++;
                // Copied only now, because Character may have carried the first unit to a new
                // line.
                m_CharLineHeight[i] = m_CharLineHeight[i - 1];
                m_Cursor[i] = m_Cursor[i - 1];
                m_Advances[i] = 0.0f;
                InvisibleQuad(i);
            }
        }
    }
    return true;
}

// The height leaves out the shift of the first line. For centred or right-aligned text x is
// negative, matching AlignLine: a width of 96 gives -48 or -96.
Rectf TextLayout::GetBounds() const
{
    Rectf bounds(0.0f, 0.0f, Round(m_Widest), m_Y - m_FirstLineShift);
    if (m_Alignment == 1)
        bounds.x = -Round(bounds.width * 0.5f);
    else if (m_Alignment == 2)
        bounds.x = -bounds.width;
    return bounds;
}

// Copies the vertices into separate arrays and gives each material its own submesh, which may be
// empty. The 16-bit index format relies on the length limit in Setup.
void TextLayout::BuildMesh(Mesh& mesh) const
{
    const uint32_t count = (uint32_t)m_Vertices.size();
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count);
    for (uint32_t i = 0; i < count; i++)
    {
        positions[i] = m_Vertices[i].position;
        colors[i] = m_Vertices[i].color;
        uvs[i] = m_Vertices[i].uv;
    }
    mesh.Clear(false);
    mesh.ResizeVertices(count, 1 | 4 | 8);
    mesh.SetVertices(positions.data(), count);
    mesh.SetColors32(colors.data(), count);
    mesh.SetUV(0, uvs.data(), count);
    mesh.SetSubMeshCount((uint32_t)m_MaterialCount);
    for (int m = 0; m < m_MaterialCount; m++)
        mesh.SetIndices(m_Indices[m].data(), (uint32_t)m_Indices[m].size(), (uint32_t)m, 0, Mesh::kIndices16Bit);
    const Rectf bounds = GetBounds();
    // The box is given as centre and half size, flat in z.
    mesh.SetBounds(AABB(Vector3f(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f, 0.0f),
                        Vector3f(bounds.width * 0.5f, bounds.height * 0.5f, 0.0f)));
}

// Prepare runs in either case. Without stopWhenTooHigh its verdict is ignored, and a text too high
// for its limit is still laid out as far as Run gets.
bool LayoutText(TextLayout& layout, bool stopWhenTooHigh)
{
    if (!layout.Prepare() && stopWhenTooHigh)
        return false;
    return layout.Run();
}
