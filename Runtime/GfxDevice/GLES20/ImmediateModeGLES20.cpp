// Immediate-mode geometry of the GL ES 2.0 device: vertices are collected on the CPU and drawn
// in pieces small enough for 16-bit quad indices.
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"

// The size is 12 bytes of position, 12 of normal, 4 of colour and 16 coordinate sets of 12 bytes:
// 28 + 192 = 220. ImmediateEnd writes the offsets 0, 12, 24 and 28 as plain numbers, so a change
// to the struct must be matched there.
static_assert(sizeof(GfxDeviceGLES20::ImmediateVertexGLES) == 220, "immediate vertices are drawn with a stride of 220");

namespace
{
    // A flush at 2044 vertices means at most 511 quads in one piece, well within the 1024 quads of
    // the index buffer. Even the full pattern of 2048 quads stops at index 8191, which fits 16
    // bits.
    enum
    {
        kFlushVertexCount = 2044,
        kQuadPatternQuads = 2048,
        kQuadIndexBufferQuads = 1024,
        kMaxImmediateTexCoords = 16
    };
    // These must agree with the values of GfxPrimitiveType, which ImmediateBegin stores as a plain
    // int. ImmediateEnd also relies on them being consecutive for its range check.
    enum
    {
        kModeTriangles = 0,
        kModeStrip = 1,
        kModeQuads = 2,
        kModeLines = 3
    };

    // Which vertex attribute arrays are enabled, for the whole process (one GL context at a time).
    uint32_t g_EnabledAttributes = 0;

    // Filled on the first call and kept for the life of the process, so later calls just return
    // the same table.
    const uint16_t* QuadIndexPattern()
    {
        static uint16_t pattern[kQuadPatternQuads * 6];
        static bool built = false;
        if (!built)
        {
            FillConsecutiveQuadIndices(pattern, kQuadPatternQuads);
            built = true;
        }
        return pattern;
    }

    // Attributes 0 to 2 belong to position, colour and normal, and coordinates get what is left.
    // With 16 image units and 8 attributes the result is 8 - 3 = 5; with three attributes or fewer
    // it is 0.
    int TexCoordAttributeCount()
    {
        const GraphicsCapabilities& caps = GetGraphicsCaps();
        int count = caps.maxTexImageUnits < kMaxImmediateTexCoords ? caps.maxTexImageUnits : kMaxImmediateTexCoords;
        if (count > caps.gles.maxAttributes - 3)
            count = caps.gles.maxAttributes - 3;
        return count > 0 ? count : 0;
    }

    // Clamps before converting, because casting a float outside the range of uint8_t is undefined.
    // The fraction is cut off, not rounded: 0.5 gives 127.
    uint8_t ColorByte(float v)
    {
        // NaN fails every comparison: it stores 0.
        if (!(v > 0.0f))
            return 0;
        if (v > 1.0f)
            return 255;
        return (uint8_t)(v * 255.0f);
    }
}

// Turns arrays off without consulting g_EnabledAttributes, so it also works when that mask does
// not match GL. Afterwards mask and GL agree that the arrays are off, which is the starting point
// SetupVertexAttributes compares against.
void GfxDeviceGLES20::DisableVertexAttributes()
{
    const int attributes = GetGraphicsCaps().gles.maxAttributes;
    const int fixed[3] = { 0, 2, 1 };
    for (int a : fixed)
    {
        if (a < attributes)
            gGL.glDisableVertexAttribArray(a);
    }
    // Immediate mode feeds a coordinate set per texture image unit, which may be more than the
    // texture units: disable those as well.
    // Meshes bind up to eight coordinate sets whatever the unit count.
    int texCoordArrays = GetGraphicsCaps().maxTexUnits > TexCoordAttributeCount() ? GetGraphicsCaps().maxTexUnits : TexCoordAttributeCount();
    if (texCoordArrays < 8)
        texCoordArrays = 8;
    // The bound on 3 + i matters because GL raises an error for an attribute index at or above its
    // maximum. With 8 attributes the loop stops after attribute 7, although at least eight sets
    // are asked for.
    for (int i = 0; i < texCoordArrays && 3 + i < attributes; ++i)
        gGL.glDisableVertexAttribArray(3 + i);
    g_EnabledAttributes = 0;
}

void GfxDeviceGLES20::ReleaseImmediateBuffers()
{
    if (m_QuadIndexBuffer != 0)
        gGL.glDeleteBuffers(1, &m_QuadIndexBuffer);
    if (m_ImmediateArrayBuffer != 0)
        gGL.glDeleteBuffers(1, &m_ImmediateArrayBuffer);
    // Zero is the mark for "not created yet": ImmediateEnd generates a new buffer when it next
    // finds one.
    m_QuadIndexBuffer = m_ImmediateArrayBuffer = 0;
}

// Drops any vertices not yet drawn but leaves m_ImmediateCurrent alone, so the last normal, colour
// and coordinates carry over into the new batch.
void GfxDeviceGLES20::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediateMode = (int)type;
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_ImmediateVertices.size();
    // The flush waits for a whole primitive. Quads, lines and strips go at 2044, which divides by
    // 4; triangles go at 2046, because 2044 is not a multiple of 3. It runs before the new vertex
    // is added, so that vertex opens the next piece.
    if (count >= kFlushVertexCount && count % (m_ImmediateMode == kModeTriangles ? 3 : 4) == 0)
    {
        // A strip goes on from its last two vertices; the even count keeps the winding.
        ImmediateVertexGLES carried[2];
        const bool strip = m_ImmediateMode == kModeStrip;
        // Copied out first, since ImmediateEnd empties the vector. The next piece then begins with
        // the triangle made of vertices 2042, 2043 and the incoming one, and no triangle is lost
        // at the seam.
        if (strip)
            std::memcpy(carried, &m_ImmediateVertices[count - 2], sizeof(carried));
        const GfxPrimitiveType mode = (GfxPrimitiveType)m_ImmediateMode;
        ImmediateEnd();
        ImmediateBegin(mode);
        if (strip)
        {
            m_ImmediateVertices.push_back(carried[0]);
            m_ImmediateVertices.push_back(carried[1]);
        }
    }
    m_ImmediateCurrent.vertex[0] = x;
    m_ImmediateCurrent.vertex[1] = y;
    m_ImmediateCurrent.vertex[2] = z;
    // Stores a copy of the current attributes together with the position, so normals, colours and
    // coordinates must be given before the vertex they apply to.
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    m_ImmediateCurrent.color[0] = ColorByte(r);
    m_ImmediateCurrent.color[1] = ColorByte(g);
    m_ImmediateCurrent.color[2] = ColorByte(b);
    m_ImmediateCurrent.color[3] = ColorByte(a);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    // Capped at 16 because the vertex has room for just that many sets, whatever the hardware
    // reports.
    const int sets = GetGraphicsCaps().maxTexCoords < kMaxImmediateTexCoords ? GetGraphicsCaps().maxTexCoords : kMaxImmediateTexCoords;
    for (int i = 0; i < sets; ++i)
    {
        m_ImmediateCurrent.texCoords[i][0] = x;
        m_ImmediateCurrent.texCoords[i][1] = y;
        m_ImmediateCurrent.texCoords[i][2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // A single unit is limited to 0 to 7, although ImmediateTexCoordAll may fill up to 16. A unit
    // outside that range is logged and the current coordinates stay as they were.
    if (unit < 0 || unit >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_ImmediateCurrent.texCoords[unit][0] = x;
    m_ImmediateCurrent.texCoords[unit][1] = y;
    m_ImmediateCurrent.texCoords[unit][2] = z;
}

// Draws what was collected and leaves the vector empty, the arrays disabled and both buffer
// bindings at 0. ImmediateVertex also calls it in the middle of a batch, so nothing here may touch
// m_ImmediateCurrent. An empty batch returns before any GL call.
void GfxDeviceGLES20::ImmediateEnd()
{
    const int n = (int)m_ImmediateVertices.size();
    if (n == 0)
        return;
    DisableVertexAttributes();

    const GLsizei stride = (GLsizei)sizeof(ImmediateVertexGLES);
    // Stays null when a vertex buffer is used: the sums of base and offset below are then byte
    // offsets into that buffer. With client memory they are real addresses.
    const uint8_t* base = nullptr;
    GLuint arrayBuffer = 0;
    if (GetGraphicsCaps().gles.useClientMemoryForDynamic)
        base = (const uint8_t*)m_ImmediateVertices.data();
    else
    {
        if (m_ImmediateArrayBuffer == 0)
            gGL.glGenBuffers(1, &m_ImmediateArrayBuffer);
        arrayBuffer = m_ImmediateArrayBuffer;
        gGL.glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
        gGL.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)n * stride, m_ImmediateVertices.data(), GL_STREAM_DRAW);
    }

    // Created at the first quad batch and reused from then on. Just the first 1024 quads of the
    // pattern are uploaded, 1024 * 6 * 2 = 12288 bytes.
    if (m_ImmediateMode == kModeQuads && m_QuadIndexBuffer == 0)
    {
        gGL.glGenBuffers(1, &m_QuadIndexBuffer);
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        gGL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, kQuadIndexBufferQuads * 6 * sizeof(uint16_t), QuadIndexPattern(), GL_STATIC_DRAW);
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // glVertexAttribPointer captures the array buffer bound at the time, so this has to come
    // before the attribute setup. In client memory mode it binds 0, which makes GL read the
    // pointers as addresses.
    gGL.glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
    gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmediateMode == kModeQuads ? m_QuadIndexBuffer : 0);

    const int attributes = GetGraphicsCaps().gles.maxAttributes;
    // Byte offsets follow the layout of ImmediateVertexGLES. Colour is the one normalized entry,
    // so a stored 255 reaches the shader as 1.0.
    const struct
    {
        GLuint attribute;
        GLint size;
        GLenum type;
        GLboolean normalized;
        size_t offset;
    } fixed[] = { { 0, 3, GL_FLOAT, GL_FALSE, 0 }, { 2, 3, GL_FLOAT, GL_FALSE, 12 }, { 1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24 } };
    for (const auto& f : fixed)
    {
        if ((int)f.attribute >= attributes)
            continue;
        gGL.glEnableVertexAttribArray(f.attribute);
        gGL.glVertexAttribPointer(f.attribute, f.size, f.type, f.normalized, stride, base + f.offset);
        g_EnabledAttributes |= 1u << f.attribute;
    }
    const int texCoords = TexCoordAttributeCount();
    for (int i = 0; i < texCoords; ++i)
    {
        gGL.glEnableVertexAttribArray(3 + i);
        // Set i starts at 28 + 12 * i; the last possible one, 15, starts at 208 and ends exactly
        // at the stride of 220.
        gGL.glVertexAttribPointer(3 + i, 3, GL_FLOAT, GL_FALSE, stride, base + 28 + 12 * i);
        g_EnabledAttributes |= 1u << (3 + i);
    }

    // Immediate geometry always carries its colour and is never points.
    m_ColorFromMesh = true;
    // Uses the topology numbers of DrawIndexedWithChannels, where 3 is lines and 5 is points.
    // Strips and quads are passed as 0 like triangles, since they too produce filled triangles.
    m_Topology = m_ImmediateMode == kModeLines ? 3 : 0;
    BeforeDrawCall(false);

    int primitives = 0;
    switch (m_ImmediateMode)
    {
        case kModeTriangles:
            gGL.glDrawArrays(GL_TRIANGLES, 0, n);
            primitives = n / 3;
            break;
        case kModeStrip:
            gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
            primitives = n > 2 ? n - 2 : 0;
            break;
        case kModeQuads:
        {
            // Only whole quads: a partial one would index vertices that were never given.
            const int quads = n / 4;
            // Seven vertices make one quad here and the last three are ignored. The null argument
            // is an offset of zero into the bound index buffer.
            if (quads > 0)
                gGL.glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
            primitives = quads * 2;
            break;
        }
        case kModeLines:
            gGL.glDrawArrays(GL_LINES, 0, n);
            primitives = n / 2;
            break;
        default:
            break;
    }
    if (m_ImmediateMode >= kModeTriangles && m_ImmediateMode <= kModeLines)
        m_Stats.AddDrawnPrimitives(primitives, n);

    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The arrays go off before the vertices are dropped, so that in client memory mode no enabled
    // array is left pointing at storage that later batches rewrite.
    DisableVertexAttributes();
    m_ImmediateVertices.clear();
}

uint32_t GfxDeviceGLES20::GetEnabledVertexAttributes()
{
    return g_EnabledAttributes;
}

// Changes the record only and makes no GL call. The mask given must describe what GL really has
// enabled, because SetupVertexAttributes skips attributes it believes are already right.
void GfxDeviceGLES20::SetEnabledVertexAttributes(uint32_t mask)
{
    g_EnabledAttributes = mask;
}

// Works out which channel feeds each attribute, switches just the arrays that differ from the last
// draw, then sets the pointers. The caller must have bound the array buffer already, because the
// pointers are tied to it.
void GfxDeviceGLES20::SetupVertexAttributes(const VertexChannelBindings& layout, const VertexChannelArrays& arrays, uint32_t excludedChannels)
{
    const int maxAttributes = GetGraphicsCaps().gles.maxAttributes;
    int sourceOf[32];
    for (int& s : sourceOf)
        s = -1;
    // Targets 1 position, 2 colour, 3 normal, 5 to 12 texture coordinates 0 to 7.
    const struct
    {
        int target, attribute;
    } kTargets[] = { { kVertexCompVertex, 0 }, { kVertexCompColor, 1 }, { kVertexCompNormal, 2 }, { 5, 3 }, { 6, 4 }, { 7, 5 }, { 8, 6 }, { 9, 7 }, { 10, 8 }, { 11, 9 }, { 12, 10 } };
    for (const auto& t : kTargets)
    {
        if (!(layout.GetTargetMap() & (1u << t.target)))
            continue;
        const int source = layout.GetSourceForTarget(t.target);
        // An attribute whose channel is excluded or has no components stays at -1, so its array is
        // disabled and the shader sees the constant attribute value instead.
        if (source < 0 || source >= kShaderChannelCount || (excludedChannels & (1u << source)) || arrays.components[source] <= 0)
            continue;
        sourceOf[t.attribute] = source;
    }
    // Texture generation on passes without a program reads positions or normals as coordinates.
    if (dynamic_cast<GlslGpuProgramGLES*>(m_BoundProgram) == nullptr)
    {
        // Runs with no bound program too, as dynamic_cast of null gives null. A generated source
        // replaces the mesh's own coordinates for that unit, and positions win when both masks
        // name it.
        const int units = GetGraphicsCaps().maxTexUnits < 8 ? GetGraphicsCaps().maxTexUnits : 8;
        const bool positions = arrays.components[kShaderChannelVertex] > 0 && !(excludedChannels & 1u);
        const bool normals = arrays.components[kShaderChannelNormal] > 0 && !(excludedChannels & 2u);
        for (int i = 0; i < units; ++i)
        {
            if (positions && (m_TexGenPositionMask & (1u << i)))
                sourceOf[3 + i] = kShaderChannelVertex;
            else if (normals && (m_TexGenNormalMask & (1u << i)))
                sourceOf[3 + i] = kShaderChannelNormal;
        }
    }

    uint32_t needed = 0;
    for (int a = 0; a < 11 && a < maxAttributes; ++a)
        if (sourceOf[a] >= 0)
            needed |= 1u << a;
    // The exclusive or leaves just the arrays to switch. With 0, 1 and 2 enabled and 0, 1 and 3
    // needed, attribute 2 is turned off, 3 is turned on, and the first two cost no enable call.
    const uint32_t changed = needed ^ g_EnabledAttributes;
    for (int a = 0; a < 11; ++a)
    {
        if (changed & (1u << a))
        {
            if (needed & (1u << a))
                gGL.glEnableVertexAttribArray(a);
            else
                gGL.glDisableVertexAttribArray(a);
        }
        if (!(needed & (1u << a)))
            continue;
        const int s = sourceOf[a];
        // Colour is always scaled to 0..1 and position never. Of the rest only signed bytes are
        // scaled, so a byte normal of 127 arrives as 1.0.
        const GLboolean normalized = a == 1 ? GL_TRUE : (a == 0 ? GL_FALSE : (arrays.type[s] == GL_BYTE ? GL_TRUE : GL_FALSE));
        gGL.glVertexAttribPointer(a, arrays.components[s], arrays.type[s], normalized, arrays.stride[s], arrays.pointer[s]);
    }
    g_EnabledAttributes = needed;
}

void GfxDeviceGLES20::DrawIndexedWithChannels(GLuint arrayBuffer, GLuint elementBuffer, const VertexChannelBindings& layout,
                                              const VertexChannelSource channels[kShaderChannelCount], const void* indices,
                                              int indexCount, int topology, int vertexCount)
{
    // Collects channels the layout reads but the mesh has no data for; SetupVertexAttributes must
    // not point an attribute at them.
    uint32_t excluded = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((layout.GetSourceMap() & (1u << c)) && channels[c].dimension == 0)
            excluded |= 1u << c;
    // True only when the colour attribute is fed by the mesh's own colour channel and that channel
    // has data; colour taken from another channel does not count.
    m_ColorFromMesh = (layout.GetTargetMap() & (1u << kVertexCompColor)) != 0 &&
        layout.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor && !(excluded & (1u << kShaderChannelColor));

    gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
    gGL.glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
    VertexChannelArrays arrays;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const VertexChannelSource& source = channels[c];
        arrays.pointer[c] = nullptr;
        arrays.stride[c] = source.stride;
        // Zero components marks a channel as unusable. It stays that way for an absent channel or
        // an unknown format, and SetupVertexAttributes then skips it.
        arrays.components[c] = 0;
        arrays.type[c] = GL_FLOAT;
        if (source.dimension == 0)
            continue;
        switch (source.format)
        {
            case 0: arrays.type[c] = GL_FLOAT; break;
            case 1: arrays.type[c] = GetGraphicsCaps().gles.halfFloatType; break;
            case 2: arrays.type[c] = GL_UNSIGNED_BYTE; break;
            case 3: arrays.type[c] = GL_BYTE; break;
            default:
                // The continue belongs to the channel loop, not the switch, so the pointer and
                // component count below are not filled in. An error is logged just for channels
                // the layout reads.
                if (layout.GetSourceMap() & (1u << c))
                    ErrorString("Vertex channel has invalid type for GLES");
                continue;
        }
        arrays.pointer[c] = source.pointer;
        // Format 2 is always read as four bytes, whatever dimension the channel states.
        arrays.components[c] = source.format == 2 ? 4 : source.dimension;
    }
    SetupVertexAttributes(layout, arrays, excluded);
    m_Topology = topology;
    BeforeDrawCall(false);

    static const GLenum kModes[6] = { GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS };
    // The range check keeps the lookup inside the six entries; any other topology is drawn as
    // triangles.
    const GLenum mode = topology >= 0 && topology < 6 ? kModes[topology] : GL_TRIANGLES;
    // Measures the time spent inside the glDrawElements call on the CPU, not the time the GPU
    // takes to draw.
    const double start = GetTimeSinceStartup();
    gGL.glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, indices);
    const double elapsed = GetTimeSinceStartup() - start;

    int primitives = 0;
    switch (topology)
    {
        case 0: primitives = indexCount / 3; break;
        // A strip adds one triangle per index after the first two: 5 indices give 3. The guard
        // keeps shorter strips from counting below zero.
        case 1: primitives = indexCount > 2 ? indexCount - 2 : 0; break;
        case 2: primitives = indexCount / 4 * 2; break;
        case 3: primitives = indexCount / 2; break;
        case 4: primitives = indexCount > 1 ? indexCount - 1 : 0; break;
        case 5: primitives = indexCount; break;
        default: break;
    }
    m_Stats.AddDrawnPrimitives(primitives, vertexCount);
    // Scaled by 1e9 before the cast, because a bare cast would cut the fraction off: an elapsed
    // value of 0.5 adds 500000000.
    m_Stats.frame.drawTicks += (int64_t)(elapsed * 1e9);
}
