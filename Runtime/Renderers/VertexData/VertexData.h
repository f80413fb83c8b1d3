// The one vertex-layout format: up to six channels in up to four streams of one block, and the
// transform that batching uses to write vertices of such a block packed into another buffer.
#pragma once

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

enum
{
    kMaxVertexStreams = 4,
    kVertexChannelCount = 6
};
enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3
};

struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;    // inside one vertex of its stream
    uint8_t format;    // VertexChannelFormat
    uint8_t dimension; // 0: the channel is absent

    bool IsValid() const { return dimension != 0; }

    static const char* GetTypeString() { return "ChannelInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset; // of the stream's first vertex in the block
    uint16_t frequency;
    uint8_t stride;
    uint8_t dividerOp;

    // Stored with the frequency last.
    static const char* GetTypeString() { return "StreamInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

static_assert(sizeof(ChannelInfo) == 4, "channel records are four bytes");
static_assert(sizeof(StreamInfo) == 12, "stream records are twelve bytes");

struct ChannelFormatDimension
{
    uint8_t format;
    uint8_t dimension;
};

// Bytes of one component of a format (a colour counts as one four-byte component); 0 for a
// format outside the table.
int GetChannelFormatSize(int format);

enum VertexChannel
{
    kChannelVertex = 0,
    kChannelNormal = 1,
    kChannelColor = 2,
    kChannelTexCoord0 = 3,
    kChannelTexCoord1 = 4,
    kChannelTangent = 5
};
enum
{
    kAllVertexChannelsMask = 0x3F
};

// A channel's first vertex and the step to the next, typed by what the channel holds.
template<class T>
struct StrideIteratorOf
{
    T* pointer;
    int stride;

    T& operator[](size_t index) const { return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(pointer) + index * stride); }
};

// What a vertex buffer receives: the records of a block, the block and its size.
struct VertexBufferData
{
    ChannelInfo channels[kVertexChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    uint8_t* buffer;
    uint32_t bufferSize;
    uint32_t vertexCount;
};

class VertexData
{
public:
    VertexData();
    // A description of a block it does not own, for handing to a vertex buffer.
    explicit VertexData(const VertexBufferData& view);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Fills the records from the channel mask; the block is not touched.
    void CalculateLayout(uint32_t channels, uint32_t vertexCount, const uint32_t streamMasks[kMaxVertexStreams],
                         const ChannelFormatDimension formats[kVertexChannelCount]);
    // Lays out and allocates a fresh block (the old contents are not kept).
    void Allocate(uint32_t channels, uint32_t vertexCount, const uint32_t streamMasks[kMaxVertexStreams],
                  const ChannelFormatDimension formats[kVertexChannelCount]);
    void Deallocate();
    // Relayouts and reallocates, keeping the values of the channels both layouts hold for the
    // vertices both counts hold; new vertices and new channels are left undefined.
    void Resize(uint32_t vertexCount, uint32_t channels, const uint32_t streamMasks[kMaxVertexStreams],
                const ChannelFormatDimension formats[kVertexChannelCount]);
    void GetStreamMasks(uint32_t out[kMaxVertexStreams]) const;
    void GetChannelFormats(ChannelFormatDimension out[kVertexChannelCount]) const;
    // Every stream's channels are a subset of the given mask of that stream.
    bool StreamsFit(const uint32_t streamMasks[kMaxVertexStreams]) const;
    // Every present channel has exactly the given format and dimension.
    bool FormatsMatch(const ChannelFormatDimension formats[kVertexChannelCount]) const;
    void Swap(VertexData& other);
    // Copies or converts the channels of the first count vertices into destination's layout.
    static void CopyChannels(uint32_t count, uint32_t channels, const VertexData& source, VertexData& destination);

    const ChannelInfo& GetChannel(int c) const { return m_Channels[c]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int s) const { return m_Streams[s]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int c) const { return (m_CurrentChannels & (1u << c)) != 0 && m_Channels[c].dimension != 0; }
    // Every channel in stream 0 in its default format, packed in channel order: what the
    // batching kernels read as one run.
    bool IsPackedDefaultLayout() const { return m_PackedDefault; }
    // Start of channel c and the step between its vertices; null for an absent channel (the
    // stride is still reported).
    uint8_t* GetChannelBegin(int c) const;
    int GetChannelStride(int c) const { return m_Streams[m_Channels[c].stream].stride; }
    uint8_t* GetChannelEnd(int c) const;
    // Position and normal read as Vector3f, colour as ColorRGBA32, uv and uv2 as Vector2f,
    // tangent as Vector4f.
    template<class T>
    StrideIteratorOf<T> MakeStrideIterator(int c) const
    {
        return StrideIteratorOf<T>{ reinterpret_cast<T*>(GetChannelBegin(c)), GetChannelStride(c) };
    }

    // The stored form; reading refuses records that do not describe the stored bytes (an
    // unknown format, a vertex wider than a stride can say, fewer bytes than the layout needs)
    // with an error and leaves the vertex data empty.
    static const char* GetTypeString() { return "VertexData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static const uint32_t kDefaultStreamMasks[kMaxVertexStreams];
    static const ChannelFormatDimension kDefaultFormats[kVertexChannelCount];
    static const ChannelFormatDimension kHalfFormats[kVertexChannelCount];
    static const ChannelFormatDimension kCompactFormats[kVertexChannelCount];
    // Meshes with skin or blend shapes: position, normal and tangent apart from the rest.
    static const uint32_t kSkinStreamMasks[kMaxVertexStreams];

private:
    void UpdatePackedDefault();
    void ClearGaps();

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
    bool m_OwnsData;
    bool m_PackedDefault;
};

// The channel copy of a relayout between two descriptions of vertex blocks: same formats are
// copied, half and byte channels converted to float, any other pair refused with an error.
void CopyVertexChannels(uint32_t count, uint32_t channels, const StreamInfo* sourceStreams, const ChannelInfo* sourceChannels,
                        const uint8_t* sourceData, const StreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                        uint8_t* destinationData);

// One input channel of TransformVertices: its first vertex and the step to the next; a null
// pointer is an absent channel.
struct StrideIterator
{
    const void* pointer;
    int stride;
};

// Writes count vertices packed into output: position transformed as a point, normal by the 3x3
// over the first column's length, colour copied, uv and uv2 copied, tangent xyz as the normal
// with w kept. notInterleaved: some channel lies outside stream 0.
void TransformVertices(StrideIterator position, StrideIterator normal, StrideIterator color, StrideIterator uv, StrideIterator uv2,
                       StrideIterator tangent, void* output, const Matrix4x4f& matrix, size_t count, bool notInterleaved);
// The same over the channels in that order (position, normal, colour, uv, uv2, tangent).
void TransformVertexChannels(const StrideIterator channels[kVertexChannelCount], void* output, const Matrix4x4f& matrix, size_t count,
                             bool notInterleaved);
// The channels of the mask (position among them) of count vertices that lie packed in the
// default formats from first on, one vertex a stride (the tangent, if any, at tangent), written
// as TransformVertices writes them. False, with nothing written, where only the per-vertex
// procedure serves: a scaled matrix, a tangent without a normal, colour and uv2 without uv.
bool TransformPackedVertexRun(const void* first, size_t count, int stride, const void* tangent, uint32_t channelMask, void* output,
                              const Matrix4x4f& matrix);
