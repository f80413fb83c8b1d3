/*
 * Turns text requests into cached glyph meshes and answers drawing, cursor and hit-test queries
 * from them. Get normalises a request, hashes it and compares it with the entries of the same
 * hash; on a miss it builds a new entry by running TextLayout and storing the bounds, cursor
 * positions and mesh. Render and Get stamp the entry with the current frame, and
 * GarbageCollectUnused deletes entries by the age of that stamp. Two structures hold the same
 * pointers, a list that owns the entries and a hash index over it, so additions and removals must
 * touch both.
 */
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/IMGUI/TextLayout.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/GUIManagerHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/ScratchMesh.h"
#include "Runtime/Renderers/VertexData/VertexData.h"

namespace TextMeshGeneratorDetail
{
    // Owns the entries. It is null until Cache() first runs and again after Shutdown.
    std::vector<TextMeshGenerator*>* gCache = nullptr;
    // The cache's entries by the hash of their key without the anchor (a lookup's anchor may
    // match any), each list in the cache's order, so that a lookup finds the entry a walk of the
    // whole cache would: every control of a repaint asks for its text.
    using KeyIndex = std::unordered_map<uint64_t, std::vector<TextMeshGenerator*>>;
    // Holds borrowed pointers to the entries in gCache; deleting an entry without taking it out of
    // here would leave a dangling pointer for the next lookup.
    KeyIndex* gIndex = nullptr;

    KeyIndex& Index()
    {
        if (gIndex == nullptr)
            gIndex = DUROZ_NEW(KeyIndex, kMemDynamicArray)();
        return *gIndex;
    }

    // Eight bytes a step: every control of every repaint hashes its text.
    void HashBytes(uint64_t& hash, const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8)
        {
            // Copied out with memcpy because the data need not be aligned to eight bytes.
            uint64_t word;
            memcpy(&word, bytes + i, 8);
            hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
            // A multiplication carries differences upwards only, so the high half is folded back
            // into the low bits.
            hash ^= hash >> 32;
        }
        // The tail of up to seven bytes goes in singly: a 4-byte float takes this loop four times
        // and the one above not at all.
        for (; i < size; i++)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }

    void HashFloat(uint64_t& hash, float value)
    {
        // -0 and 0 compare equal, so they hash alike.
        value += 0.0f;
        HashBytes(hash, &value, sizeof(value));
    }

    // Equal keys must hash alike, so a value hashed here also has to be compared in Get. The
    // alignment is left out along with the anchor, because a lookup with anchor 9 accepts any
    // alignment as well. Get and GarbageCollectUnused must pass the same values for an entry, or
    // the collector would look under the wrong hash.
    uint64_t KeyHash(const UTF16String& text, int fontID, float wrapWidth, float tabSize, float lineSpacing, int fontSize, int fontStyle, bool richText,
                     bool pixelCorrect, ColorRGBA32 color)
    {
        uint64_t hash = 14695981039346656037ull;
        // Flags are widened to whole integers so that the array has no padding bytes of undefined
        // value. Its 24 bytes take three steps of HashBytes.
        const int32_t ints[] = { fontID, fontSize, fontStyle, richText ? 1 : 0, pixelCorrect ? 1 : 0, text.length };
        HashBytes(hash, ints, sizeof(ints));
        HashFloat(hash, wrapWidth);
        HashFloat(hash, tabSize);
        HashFloat(hash, lineSpacing);
        const uint8_t rgba[] = { color.r, color.g, color.b, color.a };
        HashBytes(hash, rgba, sizeof(rgba));
        // An empty text adds just its length, already hashed above, and its pointer is not read.
        if (text.length > 0)
            HashBytes(hash, text.text, sizeof(uint16_t) * (size_t)text.length);
        return hash;
    }

    std::vector<TextMeshGenerator*>& Cache()
    {
        if (gCache == nullptr)
            gCache = DUROZ_NEW(std::vector<TextMeshGenerator*>, kMemDynamicArray)();
        return *gCache;
    }

    // Without a time manager the frame is 0, so entries stamped then have age 0 and the default
    // collection keeps them.
    int CurrentFrame()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }

    void CollectFromPlayerLoop(int maximumAge)
    {
        TextMeshGenerator::GarbageCollectUnused(maximumAge);
    }

    void RegisterHooks()
    {
        // Takes the hook only while it is free, so a collector installed earlier stays in place.
        if (GetGUIManagerHooks().garbageCollectTextGenerators == nullptr)
            GetGUIManagerHooks().garbageCollectTextGenerators = &CollectFromPlayerLoop;
    }

    void Shutdown()
    {
        // Gives the hook up only if it is still this one, and before the cache goes, so that no
        // later collection through it creates the cache anew.
        if (GetGUIManagerHooks().garbageCollectTextGenerators == &CollectFromPlayerLoop)
            GetGUIManagerHooks().garbageCollectTextGenerators = nullptr;
        // Flush walks gCache to delete the entries, so it has to run before the list itself is
        // deleted.
        TextMeshGenerator::Flush();
        DUROZ_DELETE(gCache, kMemDynamicArray);
        gCache = nullptr;
        DUROZ_DELETE(gIndex, kMemDynamicArray);
        gIndex = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup sTextMeshGeneratorRegistration(RegisterHooks, Shutdown, 0);

    // Anchors 0 to 8 number a three by three grid row by row. This gives the column, which doubles
    // as the alignment: anchor 5 is the middle row's right column, so alignment 2.
    const int kAnchorColumns[] = { 0, 1, 2, 0, 1, 2, 0, 1, 2 };
}

Mesh* TextMeshGenerator::GetMesh() const
{
    return static_cast<Mesh*>(FindObjectByInstanceID(m_MeshID));
}

// The entry owns its mesh. Looking it up by ID avoids a second destruction when the mesh has
// already gone.
TextMeshGenerator::~TextMeshGenerator()
{
    if (Mesh* mesh = static_cast<Mesh*>(FindObjectByInstanceID(m_MeshID)))
        DestroySingleObject(mesh);
}

// Returns a reference to an entry the cache owns. Don't keep it across a collection, a Flush or
// another Get, since generating a new entry can flush the cache and delete the earlier ones. Key
// fields must stay unchanged once the entry is indexed.
TextMeshGenerator& TextMeshGenerator::Get(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth, float tabSize,
                                          float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize,
                                          int fontStyle)
{
    using namespace TextMeshGeneratorDetail;
    if (font == nullptr)
        font = GetBuiltinFont();
    bool droppedOverride = false;
    // Size and style are zeroed before hashing, so with a non-dynamic font a request for size 20
    // shares the entry of a request for size 0.
    if (font != nullptr && !font->IsDynamic())
    {
        droppedOverride = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    // Alignment 3 means "follow the anchor". It is resolved before the comparison, so anchor 4
    // with alignment 3 finds an entry stored with alignment 1. An anchor off the grid gives 0.
    if (alignment == 3)
        alignment = anchor >= 0 && anchor <= 8 ? kAnchorColumns[anchor] : 0;
    const int fontID = font != nullptr ? font->GetInstanceID() : 0;
    const uint64_t hash = KeyHash(text, fontID, wrapWidth, tabSize, lineSpacing, fontSize, fontStyle, richText, pixelCorrect, color);
    // Lets a miss bind the reference below to an empty list without adding an empty one to the
    // index.
    static const std::vector<TextMeshGenerator*> kNoEntries;
    const auto found = Index().find(hash);
    const std::vector<TextMeshGenerator*>& sameKey = found != Index().end() ? found->second : kNoEntries;
    for (TextMeshGenerator* entry : sameKey)
    {
        // Different keys can share a hash, so the fields are compared in full. Anchor 9 matches
        // any entry, whose own anchor and alignment may then differ from those asked for.
        if (entry->m_Font.GetInstanceID() != fontID || !(anchor == 9 || (entry->m_Anchor == anchor && entry->m_Alignment == alignment)) ||
            entry->m_WrapWidth != wrapWidth || entry->m_TabSize != tabSize || entry->m_LineSpacing != lineSpacing ||
            entry->m_FontSize != fontSize || entry->m_FontStyle != fontStyle || entry->m_RichText != richText ||
            entry->m_PixelCorrect != pixelCorrect || entry->m_Color.r != color.r || entry->m_Color.g != color.g ||
            entry->m_Color.b != color.b || entry->m_Color.a != color.a || !(entry->m_Text == text))
            continue;
        entry->m_LastUsedFrame = CurrentFrame();
        return *entry;
    }
    // Reached on a miss only, so a control that repaints with the same text does not repeat the
    // warning while its entry lives.
    if (droppedOverride)
        DUROZ_LOG_ENTRY("Font size and style overrides are only supported for dynamic fonts.", kLogModeWarning, 0);
    TextMeshGenerator* entry = DUROZ_NEW(TextMeshGenerator, kMemDynamicArray)();
    entry->m_WrapWidth = wrapWidth;
    // Anchor 9 is a lookup wildcard and no place on the grid, so the entry is stored with anchor
    // 0.
    entry->m_Anchor = anchor == 9 ? 0 : anchor;
    entry->m_Alignment = alignment;
    entry->m_LineSpacing = lineSpacing;
    entry->m_TabSize = tabSize;
    entry->m_RichText = richText;
    entry->m_Font = font != nullptr ? PPtr<Font>::FromInstanceID(fontID) : PPtr<Font>();
    entry->m_FontSize = fontSize;
    entry->m_FontStyle = fontStyle;
    entry->m_Color = color;
    entry->m_PixelCorrect = pixelCorrect;
    entry->m_Text = text;
    // Stamped now: an entry stamped 0 would be collected in the pass of the frame that made it.
    entry->m_LastUsedFrame = CurrentFrame();
    // The entry is not in the cache yet, so a flush set off by generating cannot delete it.
    entry->Generate();
    // Looked up again: generating may rebuild the font, which flushes the cache.
    Cache().push_back(entry);
    // A flush during generation also clears the index, so the lists found before must not be used
    // here.
    Index()[hash].push_back(entry);
    return *entry;
}

void TextMeshGenerator::Generate()
{
    Mesh* mesh = FindOrCreateScratchMesh(m_MeshID);
    Font* font = GetFont(*this);
    // Emptied before the font check, so that an entry without a font ends with no cursor positions
    // and an empty mesh.
    m_CursorPositions.clear();
    m_Bounds = Rectf();
    if (font == nullptr)
    {
        if (mesh != nullptr)
            mesh->Clear(false);
        return;
    }
    TextLayout layout;
    // The height is unlimited. The tab size loses its fraction here though the key compares it
    // whole: 16.5 and 16 get separate entries with the same layout.
    layout.Setup(m_Text, font, m_Color, m_FontSize, Vector2f(m_WrapWidth, FLT_MAX), m_RichText, m_FontStyle, m_LineSpacing, m_Alignment,
                 (int)m_TabSize, m_PixelCorrect, 1.0f);
    LayoutText(layout, false);
    m_Bounds = layout.GetBounds();
    m_CursorPositions = layout.GetCursorPositions();
    // Bounds and cursors are already stored, so measuring and hit testing work even when there is
    // no mesh.
    if (mesh != nullptr)
        layout.BuildMesh(*mesh);
}

// Gives the point of the rectangle at which the layout's origin goes. Horizontally the text's
// width plays no part, since alignment has already placed the lines to the right of zero, around
// it or to its left. Vertically the layout runs down from 0, so the text's height has to be taken
// off. An anchor off the grid ignores the rectangle and gives zero.
Vector2f TextMeshGenerator::GetTextOffset(const TextMeshGenerator& generator, const Rectf& rect)
{
    const int anchor = generator.m_Anchor;
    if (anchor < 0 || anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const float height = generator.m_Bounds.height;
    float x = rect.x, y = rect.y;
    switch (anchor % 3)
    {
        case 1:
            x = rect.x + rect.width * 0.5f;
            break;
        case 2:
            x = rect.x + rect.width;
            break;
        default:
            break;
    }
    switch (anchor / 3)
    {
        case 1:
            // A rectangle from y 20 to 70 with text 10 high gives (20 + 70 - 10) / 2 = 40, leaving
            // 20 above and below.
            y = (rect.y + (rect.y + rect.height) - height) * 0.5f;
            break;
        case 2:
            y = rect.y + rect.height - height;
            break;
        default:
            break;
    }
    if (generator.m_PixelCorrect)
    {
        // Rounds to the nearest pixel with halves going up: 12.5 becomes 13.
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator::GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int index)
{
    if (index < 0)
        index = 0;
    // The index one past the last character is allowed and stands for the end of the text.
    index = std::min(index, generator.m_Text.length);
    // Matches the layout's cut at 16,382 characters: 4 x 16,382 + 4 is 65,532 and passes, while
    // index 16,383 reaches 65,536 and is pulled back to the closing quad.
    if (4 * index + 4 >= 65536)
        index = 16382;
    const Vector2f offset = GetTextOffset(generator, rect);
    // An entry generated without a font has no positions, so the text's origin is returned.
    if (index >= (int)generator.m_CursorPositions.size())
        return offset;
    const Vector2f& p = generator.m_CursorPositions[index];
    return Vector2f(offset.x + p.x, offset.y + p.y);
}

// Binary search over the cursor positions. It depends on their reading order, with y not
// decreasing from line to line and x not decreasing within a line.
int TextMeshGenerator::GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point)
{
    const Vector2f offset = GetTextOffset(generator, rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    const Font* font = GetFont(generator);
    float lineHeight = font != nullptr ? font->GetLineSpacing(generator.m_FontSize) : 0.0f;
    if (generator.m_PixelCorrect)
        lineHeight = std::floor(lineHeight + 0.5f);
    const std::vector<Vector2f>& pos = generator.m_CursorPositions;
    const int n = (int)pos.size();
    int lo = 0, hi = n - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) >> 1;
        const int next = mid == n - 1 ? mid : mid + 1;
        const int previous = mid == 0 ? mid : mid - 1;
        if (pos[mid].y <= p.y - lineHeight)
            lo = mid + 1;
        else if (pos[mid].y > p.y)
            hi = mid - 1;
        else
        {
            const float right = (pos[mid].x + (next != mid && pos[next].y == pos[mid].y ? pos[next].x : 10000.0f)) / 2.0f;
            const float left = (pos[mid].x + (previous != mid && pos[previous].y == pos[mid].y ? pos[previous].x : -10000.0f)) / 2.0f;
            if (right < p.x)
                lo = mid + 1;
            else if (left > p.x)
                hi = mid - 1;
            else
                return mid;
        }
    }
    // Without a direct hit, hi is the last cursor before the point. It is -1 above the first line
    // or when there are no positions, which becomes 0.
    return std::max(hi, 0);
}

// Resolved at each call, so an entry whose font no longer resolves falls back to the built-in one.
// That can be null too, and callers check for it.
Font* TextMeshGenerator::GetFont(const TextMeshGenerator& generator)
{
    Font* font = generator.m_Font.Resolve();
    return font != nullptr ? font : GetBuiltinFont();
}

namespace TextMeshGeneratorDetail
{
    // Raw bytes may be copied only if the channel has exactly this format and dimension.
    bool HasFormat(const VertexData& data, int channel, int format, int dimension)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        return data.HasChannel(channel) && info.format == format && info.dimension == dimension;
    }

    // The mesh's position, colour and texture coordinate of every vertex into 24-byte records.
    void CopyGlyphVertices(const Mesh& mesh, uint32_t count, uint8_t* out)
    {
        // A record holds the position in bytes 0 to 11, the colour in 12 to 15 and the texture
        // coordinate in 16 to 23. The caller provides room for count of them.
        const VertexData& data = mesh.GetVertexData();
        if (HasFormat(data, kChannelVertex, kChannelFormatFloat, 3) && HasFormat(data, kChannelColor, kChannelFormatColor, 1) &&
            HasFormat(data, kChannelTexCoord0, kChannelFormatFloat, 2))
        {
            const uint8_t* position = data.GetChannelBegin(kChannelVertex);
            const uint8_t* color = data.GetChannelBegin(kChannelColor);
            const uint8_t* uv = data.GetChannelBegin(kChannelTexCoord0);
            const int positionStride = data.GetChannelStride(kChannelVertex);
            const int colorStride = data.GetChannelStride(kChannelColor);
            const int uvStride = data.GetChannelStride(kChannelTexCoord0);
            // As the text layout builds it: one stream of exactly these records.
            if (positionStride == 24 && color == position + 12 && uv == position + 16 && colorStride == 24 && uvStride == 24)
            {
                memcpy(out, position, (size_t)count * 24);
                return;
            }
            for (uint32_t i = 0; i < count; i++, out += 24)
            {
                memcpy(out, position + (size_t)i * positionStride, 12);
                memcpy(out + 12, color + (size_t)i * colorStride, 4);
                memcpy(out + 16, uv + (size_t)i * uvStride, 8);
            }
            return;
        }
        // Another layout: converted through temporary memory.
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
        dynamic_array<Vector2f> uvs(kMemTempAlloc);
        // Left uninitialised because the mesh getters below fill the arrays.
        positions.resize_uninitialized(count);
        colors.resize_uninitialized(count);
        uvs.resize_uninitialized(count);
        mesh.GetVertices(positions.data());
        mesh.GetColors32(colors.data());
        mesh.GetUV(0, uvs.data());
        for (uint32_t i = 0; i < count; i++, out += 24)
        {
            memcpy(out, &positions[i], 12);
            memcpy(out + 12, &colors[i], 4);
            memcpy(out + 16, &uvs[i], 8);
        }
    }
}

void TextMeshGenerator::Render(TextMeshGenerator& generator, const VertexChannelBindings& channels)
{
    // Straight from the cached mesh into the chunk: an unchanged text costs no copy of its own.
    Mesh* mesh = generator.GetMesh();
    // A missing mesh gives zero vertices, which also keeps the next line from reading through the
    // null pointer.
    const uint32_t vertexCount = mesh != nullptr ? mesh->GetVertexCount() : 0;
    const uint32_t indexCount = vertexCount != 0 ? mesh->GetTotalIndexCount() : 0;
    // An empty text still has four vertices but no indices, so it asks for no chunk.
    if (indexCount != 0)
    {
        DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        if (vbo.GetChunk(1 | 4 | 8, vertexCount, indexCount, kDrawIndexedTriangles, &vertices, &indices))
        {
            TextMeshGeneratorDetail::CopyGlyphVertices(*mesh, vertexCount, static_cast<uint8_t*>(vertices));
            // Indices are two bytes each, which is why the layout's cap on characters matters: it
            // keeps vertex numbers below 65,536.
            memcpy(indices, mesh->GetIndexBuffer().data(), (size_t)indexCount * 2);
            // The chunk is released with the counts actually written before it is drawn.
            vbo.ReleaseChunk(vertexCount, indexCount);
            vbo.DrawChunk(channels);
        }
    }
    // Stamped even if nothing was drawn, so an entry still in use is not collected.
    generator.m_LastUsedFrame = TextMeshGeneratorDetail::CurrentFrame();
}

void TextMeshGenerator::GarbageCollectUnused(int maximumAge)
{
    std::vector<TextMeshGenerator*>& cache = TextMeshGeneratorDetail::Cache();
    const int frame = TextMeshGeneratorDetail::CurrentFrame();
    // Walks backwards because erasing shifts only the later elements, which have been visited
    // already.
    for (size_t i = cache.size(); i-- > 0;)
    {
        // With a maximum age of 5 in frame 10, an entry last used in frame 5 stays and one from
        // frame 4 goes.
        if (frame - cache[i]->m_LastUsedFrame > maximumAge)
        {
            TextMeshGenerator* entry = cache[i];
            // The hash is rebuilt from the entry's own fields, so this has to happen before the
            // entry is deleted.
            auto found = TextMeshGeneratorDetail::Index().find(
                TextMeshGeneratorDetail::KeyHash(entry->m_Text, entry->m_Font.GetInstanceID(), entry->m_WrapWidth, entry->m_TabSize, entry->m_LineSpacing,
                                                 entry->m_FontSize, entry->m_FontStyle, entry->m_RichText, entry->m_PixelCorrect, entry->m_Color));
            if (found != TextMeshGeneratorDetail::Index().end())
            {
                std::vector<TextMeshGenerator*>& sameKey = found->second;
                // Relies on Get having put the entry in both structures: the search result is
                // erased without a check.
                sameKey.erase(std::find(sameKey.begin(), sameKey.end(), entry));
                // Emptied lists are removed, or the index would keep one for each text ever shown.
                if (sameKey.empty())
                    TextMeshGeneratorDetail::Index().erase(found);
            }
            DUROZ_DELETE(entry, kMemDynamicArray);
            cache.erase(cache.begin() + i);
        }
    }
}

void TextMeshGenerator::Flush()
{
    if (TextMeshGeneratorDetail::gCache == nullptr)
        return;
    std::vector<TextMeshGenerator*> entries;
    // The list is emptied before any entry is deleted, so code reached from the destructors finds
    // an empty cache and not half-deleted entries.
    entries.swap(*TextMeshGeneratorDetail::gCache);
    if (TextMeshGeneratorDetail::gIndex != nullptr)
        TextMeshGeneratorDetail::gIndex->clear();
    for (TextMeshGenerator* entry : entries)
        DUROZ_DELETE(entry, kMemDynamicArray);
}

size_t TextMeshGenerator::GetEntryCount()
{
    return TextMeshGeneratorDetail::Cache().size();
}
