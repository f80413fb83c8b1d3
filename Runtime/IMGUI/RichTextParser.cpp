/*
 * Turns the markup of a UTF-16 string into a flat list of tag records in one forward pass. The
 * scan tests a position for a known tag name, reads the value or the quad's attributes behind it,
 * appends a record and goes on after the tag. A position that starts no tag is stepped over, so
 * unknown markup stays text. A stack check over the new records then decides whether the result is
 * kept. The helpers hold no state: the name index found first selects the kind bit and the value
 * parser.
 */
#include "Runtime/IMGUI/RichTextParser.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace RichTextParserDetail
{
    // The index is the identity of a name: kKindBits, kQuadName, the attribute switch and the
    // comparisons with 6 rely on this order. Names 0 to 5 are tags, 6 to 9 are quad attributes
    // without a kind bit. Keep them in lower case, since only the text is lowered before
    // comparing.
    const char* const kNames[] = { "b", "i", "color", "size", "material", "quad", "x", "y", "width", "height" };
    const int kNameCount = 10;
    const int kKindBits[] = { 1, 2, 4, 8, 16, 32, 0, 0, 0, 0 };
    const int kQuadName = 5;

    struct NamedColor
    {
        const char* name;
        uint32_t rgb;
    };
    const NamedColor kNamedColors[] = {
        { "red", 0xff0000 },     { "cyan", 0x00ffff },   { "blue", 0x0000ff },  { "darkblue", 0x0000a0 }, { "lightblue", 0xadd8e6 },
        { "purple", 0x800080 },  { "yellow", 0xffff00 }, { "lime", 0x00ff00 },  { "fuchsia", 0xff00ff },  { "white", 0xffffff },
        { "silver", 0xc0c0c0 },  { "grey", 0x808080 },   { "black", 0x000000 }, { "orange", 0xffa500 },   { "brown", 0xa52a2a },
        { "maroon", 0x800000 },  { "green", 0x008000 },  { "olive", 0x808000 }, { "navy", 0x000080 },     { "teal", 0x008080 },
        { "aqua", 0x00ffff },    { "magenta", 0xff00ff },
    };

    int Lower(int c)
    {
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    }

    // The name index at a tag's start, or -1; after holds the position after the name.
    int TagStart(const uint16_t* text, int length, int p, bool& closing, int& after)
    {
        if (text[p] != '<' || p + 1 >= length)
            return -1;
        closing = text[p + 1] == '/';
        const int q = closing ? p + 2 : p + 1;
        for (int n = 0; n < kNameCount; n++)
        {
            const char* name = kNames[n];
            int k = 0;
            while (name[k] != 0 && q + k < length && Lower(text[q + k]) == name[k])
                k++;
            if (name[k] != 0 || q + k >= length)
                continue;
            const uint16_t next = text[q + k];
            // A name counts only when the unit after it ends it, which keeps "<bold>" from being
            // read as "<b>". A space is accepted after quad alone, because attributes follow
            // there.
            if ((next == '=' && !closing) || (next == ' ' && n == kQuadName) || next == '>')
            {
                after = q + k;
                return n;
            }
        }
        return -1;
    }

    // The value after "=" at pos; pos ends on the unit that stopped it.
    std::string ReadValue(const uint16_t* text, int length, int& pos, bool stopAtSpace)
    {
        std::string value;
        if (pos >= length || text[pos] != '=')
            return value;
        pos++;
        while (pos < length && text[pos] != '>' && !(stopAtSpace && text[pos] == ' '))
            value.push_back((char)(text[pos++] & 0xff));
        // Quotes are removed only as a matching pair around at least one character; a bare pair of
        // quotes stays as it is.
        if (value.size() >= 3 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
            value = value.substr(1, value.size() - 2);
        return value;
    }

    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        // Other characters count as zero, so a bad digit does not reject the colour: "#g00000"
        // reads as black.
        return 0;
    }

    bool EqualsIgnoringCase(const std::string& a, const char* b)
    {
        size_t i = 0;
        for (; i < a.size() && b[i] != 0; i++)
        {
            if (Lower((unsigned char)a[i]) != Lower((unsigned char)b[i]))
                return false;
        }
        return i == a.size() && b[i] == 0;
    }

    ColorRGBA32 ParseColor(std::string value)
    {
        // Opaque white is also the result for an empty value, an unknown name or a "#" value of
        // another length.
        ColorRGBA32 color(255, 255, 255, 255);
        if (!value.empty() && value[0] == '#')
        {
            // The short forms double their digits: "#f80" becomes "#ff8800", which is 255, 136, 0.
            if (value.size() == 4 || value.size() == 5)
            {
                std::string wide = "#";
                for (size_t i = 1; i < value.size(); i++)
                    wide += std::string(2, value[i]);
                value = wide;
            }
            if (value.size() == 7 || value.size() == 9)
            {
                // Two digits fill one channel: 7 characters set three and leave alpha at 255, 9
                // characters set all four.
                uint8_t* bytes[] = { &color.r, &color.g, &color.b, &color.a };
                for (size_t i = 0; i < (value.size() - 1) / 2; i++)
                    *bytes[i] = (uint8_t)(HexDigit(value[1 + 2 * i]) * 16 + HexDigit(value[2 + 2 * i]));
            }
            return color;
        }
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoringCase(value, named.name))
                return ColorRGBA32((uint8_t)(named.rgb >> 16), (uint8_t)(named.rgb >> 8), (uint8_t)named.rgb, 255);
        }
        return color;
    }

    void ReadQuadAttributes(const uint16_t* text, int length, int& pos, RichTextTag& tag)
    {
        while (pos < length && text[pos] != '>')
        {
            int n = -1;
            int k = 0;
            for (int candidate = 0; candidate < kNameCount && n < 0; candidate++)
            {
                const char* name = kNames[candidate];
                k = 0;
                while (name[k] != 0 && pos + k < length && Lower(text[pos + k]) == name[k])
                    k++;
                // The "=" must follow the name directly, so "x = 1" sets nothing.
                if (name[k] == 0 && pos + k < length && text[pos + k] == '=')
                    n = candidate;
            }
            if (n < 0)
            {
                pos++;
                continue;
            }
            pos += k;
            const std::string value = ReadValue(text, length, pos, true);
            switch (n)
            {
                case 2:
                    tag.color = ParseColor(value);
                    tag.flags |= RichTextTag::kColor;
                    break;
                case 3:
                    tag.size = atoi(value.c_str());
                    tag.flags |= RichTextTag::kSize;
                    break;
                case 4:
                    tag.material = atoi(value.c_str());
                    tag.flags |= RichTextTag::kMaterial;
                    break;
                case 6:
                case 7:
                case 8:
                case 9:
                {
                    float number = 0.0f;
                    // An unreadable number becomes 0, not the default: width=abc gives 0, while a
                    // missing width stays 1.
                    if (sscanf(value.c_str(), "%f", &number) != 1)
                        number = 0.0f;
                    // Same order as the names from index 6 on, so 8 picks width.
                    float* fields[] = { &tag.x, &tag.y, &tag.width, &tag.height };
                    *fields[n - 6] = number;
                    break;
                }
                default:
                    break;
            }
        }
    }

    // An opening record pushes its kind and a closing one must pop the same kind. A quad's kind
    // includes its attribute bits, so its end must carry them too. Records before first are not
    // looked at.
    bool IsValid(const std::vector<RichTextTag>& tags, size_t first)
    {
        std::vector<int> stack;
        for (size_t i = first; i < tags.size(); i++)
        {
            const int kind = tags[i].flags & ~RichTextTag::kClosing;
            if ((tags[i].flags & RichTextTag::kClosing) == 0)
                stack.push_back(kind);
            else if (stack.empty() || stack.back() != kind)
                return false;
            else
                stack.pop_back();
        }
        return stack.empty();
    }
}

void RichTextParser::Parse(const uint16_t* text, int length, std::vector<RichTextTag>& tags, float scale)
{
    using namespace RichTextParserDetail;
    const size_t first = tags.size();
    int pos = 0;
    while (pos < length)
    {
        bool closing = false;
        int after = 0;
        const int n = TagStart(text, length, pos, closing, after);
        if (n < 0)
        {
            pos++;
            continue;
        }
        RichTextTag tag = {};
        tag.color = ColorRGBA32(255, 255, 255, 255);
        tag.width = 1.0f;
        tag.height = 1.0f;
        // An attribute name used as a tag, such as <x>, keeps this flag without a kind. No opening
        // record has kind 0, so IsValid fails and the whole markup is refused.
        tag.flags = RichTextTag::kClosing;
        if (n < 6)
            tag.flags = closing ? kKindBits[n] | RichTextTag::kClosing : kKindBits[n];
        int current = after;
        if (!closing)
        {
            // Adding 0.5 before the floor rounds the scaled size to the nearest integer: 5 at
            // scale 1.5 is 7.5 and gives 8.
            if (n == 2)
                tag.color = ParseColor(ReadValue(text, length, current, false));
            else if (n == 3)
                tag.size = (int32_t)std::floor(scale * (float)atoi(ReadValue(text, length, current, false).c_str()) + 0.5f);
            else if (n == 4)
                tag.material = atoi(ReadValue(text, length, current, false).c_str());
            else if (n == kQuadName)
                ReadQuadAttributes(text, length, current, tag);
        }
        tag.start = pos;
        // current rests on the ">" and the + 1 counts it in: for "<b>" at 0 it is 2, so the length
        // is 3.
        tag.length = current - pos + 1;
        tags.push_back(tag);
        // A quad encloses no text, so its end follows at once. An explicit </quad> therefore finds
        // no open quad and makes the markup invalid.
        if (n == kQuadName && !closing)
        {
            RichTextTag end = tag;
            end.flags |= RichTextTag::kClosing;
            end.length = 0;
            tags.push_back(end);
        }
        pos = current + 1;
    }
    if (!IsValid(tags, first))
        tags.clear();
}
