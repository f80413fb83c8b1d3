/*
 * Skins meshes on the GPU by drawing their vertices as points and capturing the vertex shader's
 * outputs into the destination's vertex buffer. An object first uploads its interleaved vertices
 * and skin records with UpdateSourceData, then its matrices with UpdateSourceBones, which also
 * picks how the matrices travel and fetches or builds a program. SkinMesh queues a job, and the
 * call marked last runs the queue through FlushSkinningJobs. Programs, the job queue and the
 * staging arrays are shared by all objects in one process-wide state, which also lists the live
 * objects so that losing the programs or the context can reach them.
 */
#include "Runtime/GfxDevice/GLES30/TransformFeedbackSkinningInfo.h"

#include <cstring>
#include <map>
#include <set>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GLES3VBO.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// One linked program in the shared cache. Objects only borrow pointers to it; the cache deletes it
// in ReleaseSkinningPrograms or ForgetSkinningGLObjects.
struct SkinningProgram
{
    GLuint program;
    GLuint vertexShader;
    GLint bonesLocation; // the block index for the uniform-buffer method
    // A location of -1 marks an input that the shader lacks, such as the weights when a vertex has
    // a single bone.
    GLint attributes[5]; // "in_vertex", "in_normal", "in_tangent", "in_boneIndices", "in_boneWeights"
};

// One way of carrying bone matrices to the shader. The calls run in the order PrepareBoneData,
// CommitBoneData, then BindBones and UnbindBones around the draw.
class TFMethod
{
public:
    explicit TFMethod(int kind)
        : m_Kind(kind) {}
    virtual ~TFMethod() {}
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Returns room for floatCount floats for the caller to fill. The memory may be mapped or
    // shared with other objects, so it is valid only until CommitBoneData and its old contents
    // must not be relied on.
    virtual float* PrepareBoneData(int floatCount) = 0;
    virtual void CommitBoneData() = 0;
    virtual void BindBones(GLint location) = 0;
    virtual void UnbindBones() = 0;
    // Tells whether this method can still serve a new capacity; UpdateSourceBones keeps the method
    // if so and replaces it otherwise.
    virtual bool CanHandleBones(int capacity) const = 0;
    // The context is gone: names become 0 without GL calls.
    virtual void ForgetGLObjects() = 0;

    int GetKind() const { return m_Kind; }

protected:
    int m_Kind;
};

namespace tfskinning_detail
{
    enum
    {
        kAttribVertex = 0,
        kAttribNormal = 1,
        kAttribTangent = 2,
        kAttribBoneIndices = 3,
        kAttribBoneWeights = 4
    };
    // Channel bits of the vertex: bit 0 is the position, bit 1 the normal and bit 5 the tangent,
    // so a vertex with all three has the map 0x23.
    const uint32_t kChannelBitNormal = 1u << 1;
    const uint32_t kChannelBitTangent = 1u << 5;
    const int kInfoLogBytes = 512;

    const char kFragmentShaderText[] =
        "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

    struct Job
    {
        GLuint transformFeedback;
        SkinningProgram* program;
        TransformFeedbackSkinningInfo* object;
    };
    // Sorts by program first, so jobs that share a program run in a row with fewer switches. The
    // transform feedback name separates objects with the same program. Since each object has its
    // own name, queuing an object twice with an unchanged program keeps a single job.
    struct JobLess
    {
        bool operator()(const Job& a, const Job& b) const
        {
            if (a.program->program != b.program->program)
                return a.program->program < b.program->program;
            return a.transformFeedback < b.transformFeedback;
        }
    };

    typedef std::map<uint64_t, SkinningProgram*, std::less<uint64_t>, stl_allocator<std::pair<const uint64_t, SkinningProgram*>, kMemGfxDevice>> ProgramCache;
    typedef std::set<Job, JobLess, stl_allocator<Job, kMemGfxDevice>> JobList;

    // Process-wide, made on first use and kept until exit.
    struct SkinningState
    {
        ProgramCache programs;
        GLuint fragmentShader = 0;
        JobList jobs;
        // Counts calls to SkinMesh since the last flush, including those that queued no job.
        int skinCalls = 0;
        // Shared by all objects. This works because UpdateSourceBones prepares, fills and commits
        // without another object coming between, and the commit copies the data out.
        dynamic_array<float> uniformBufferStaging{ kMemGfxDevice };
        dynamic_array<float> textureStaging{ kMemGfxDevice };
        // The live objects, not owned. The constructor adds an object and the destructor takes it
        // out.
        dynamic_array<TransformFeedbackSkinningInfo*> objects{ kMemGfxDevice };
    };
    SkinningState* g_SkinningState = nullptr;

    SkinningState& State()
    {
        if (g_SkinningState == nullptr)
            g_SkinningState = DUROZ_NEW(SkinningState, kMemGfxDevice)();
        return *g_SkinningState;
    }

    int MaxUniformBones()
    {
        // A vector has 4 components and a bone takes 3 vectors, with 10 vectors kept back. For
        // 1024 components this gives (256 - 10) / 3 = 82 bones.
        return (GetGraphicsCaps().gles.maxVertexUniformComponents / 4 - 10) / 3;
    }
    bool UniformBuffersCanHold(int capacity)
    {
        const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        // A bone is 3 vectors of 16 bytes, hence 48. A 16384-byte block holds 341 bones, so
        // capacity 336 fits and 344, the next multiple of 8, does not.
        return gles.hasUniformBufferSkinning && gles.maxUniformBlockSize / 48 >= capacity;
    }

    // Keeps the matrices in an array of its own until the draw. Uniform values belong to the
    // program, and objects share programs, so they have to be set again for each draw and cannot
    // be sent at commit time.
    class UniformTFMethod : public TFMethod
    {
    public:
        UniformTFMethod()
            : TFMethod(kTFMethodUniforms)
            , m_Bones(kMemGfxDevice) {}
        float* PrepareBoneData(int n) override
        {
            m_Bones.resize_uninitialized((size_t)n);
            return m_Bones.data();
        }
        void CommitBoneData() override {}
        // Writes to the program in use, so FlushSkinningJobs must select the job's program first.
        // The count is in vectors: 16 bones are 192 floats, or 48 vectors.
        void BindBones(GLint location) override { gGL.glUniform4fv(location, (GLsizei)(m_Bones.size() / 4), m_Bones.data()); }
        void UnbindBones() override {}
        bool CanHandleBones(int capacity) const override { return capacity < MaxUniformBones(); }
        void ForgetGLObjects() override {}

    private:
        dynamic_array<float> m_Bones;
    };

    // Takes a buffer from the pool for each set of matrices and gives it back after the draw, so
    // one PrepareBoneData serves one draw.
    class UniformBufferTFMethod : public TFMethod
    {
    public:
        UniformBufferTFMethod()
            : TFMethod(kTFMethodUniformBuffer)
            , m_Buffer(nullptr)
            , m_Size(0)
            , m_Mapped(false) {}
        ~UniformBufferTFMethod() override
        {
            if (m_Buffer != nullptr)
                m_Buffer->Release();
        }
        float* PrepareBoneData(int n) override
        {
            m_Size = n * 4;
            // A buffer still held here belongs to matrices that were committed but not drawn, so
            // it goes back before a new one is taken.
            if (m_Buffer != nullptr)
                m_Buffer->Release();
            m_Buffer = AcquireDataBuffer(GetDataBufferPool(), m_Size, kDataBufferDynamicUniforms);
            m_Mapped = false;
            if (GetGraphicsCaps().gles.hasBufferRangeMapping)
            {
                // Only this write is allowed and the old contents are discarded, so the driver
                // need not preserve or read back anything. A null result falls through to the
                // staging array.
                void* mapped = m_Buffer->MapRange(0, m_Size, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT);
                if (mapped != nullptr)
                {
                    m_Mapped = true;
                    return static_cast<float*>(mapped);
                }
            }
            dynamic_array<float>& staging = State().uniformBufferStaging;
            if (staging.size() < (size_t)n)
                staging.resize_uninitialized((size_t)n);
            return staging.data();
        }
        void CommitBoneData() override
        {
            if (m_Buffer == nullptr)
                return;
            // The two branches mirror PrepareBoneData: mapped memory already holds the data, while
            // staged data still has to be copied into the buffer.
            if (m_Mapped)
                m_Buffer->Unmap();
            else
                m_Buffer->Update(0, m_Size, State().uniformBufferStaging.data());
            m_Mapped = false;
            m_Buffer->MarkWritten();
        }
        void BindBones(GLint) override
        {
            // Binding point 0 is the one PrepareSkinningProgram assigns to MtxBlock, so the
            // location argument is not needed.
            if (m_Buffer != nullptr)
                gGL.glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer->GetBuffer());
        }
        // Runs after the draw was issued. The buffer is marked as used before it is released, and
        // the pointer is cleared so that the next PrepareBoneData does not release it a second
        // time.
        void UnbindBones() override
        {
            if (m_Buffer == nullptr)
                return;
            m_Buffer->MarkUsed();
            m_Buffer->Release();
            m_Buffer = nullptr;
        }
        bool CanHandleBones(int capacity) const override { return UniformBuffersCanHold(capacity); }
        void ForgetGLObjects() override
        {
            if (m_Buffer != nullptr)
            {
                // The wrapper drops its GL name first and is then deleted directly, instead of
                // being released like a buffer that is still usable.
                m_Buffer->ForgetGLBuffer();
                DUROZ_DELETE(m_Buffer, kMemGfxDevice);
            }
            m_Buffer = nullptr;
            m_Mapped = false;
        }

    private:
        DataBufferGLES30* m_Buffer;
        int m_Size;
        bool m_Mapped;
    };

    // Stores one bone per texture row, as three RGBA float texels. Three textures take turns, so
    // an upload does not touch the one that either of the previous two draws may still be reading.
    class TextureTFMethod : public TFMethod
    {
    public:
        explicit TextureTFMethod(GfxDeviceGLES30& device)
            : TFMethod(kTFMethodTexture)
            , m_Device(&device)
            , m_Current(0)
            , m_Rows(0)
        {
            gGL.glGenTextures(3, m_Textures);
            for (int& rows : m_AllocatedRows)
                rows = 0;
        }
        ~TextureTFMethod() override
        {
            for (GLuint& name : m_Textures)
            {
                if (name != 0)
                    gGL.glDeleteTextures(1, &name);
                name = 0;
            }
        }
        float* PrepareBoneData(int n) override
        {
            // A row holds 3 texels of 4 floats, so 192 floats for 16 bones make 16 rows.
            m_Rows = n / 12;
            dynamic_array<float>& staging = State().textureStaging;
            if (staging.size() < (size_t)n)
                staging.resize_uninitialized((size_t)n);
            return staging.data();
        }
        void CommitBoneData() override
        {
            // Unit 0 through the device's cache, which then forgets what unit 0 holds.
            m_Device->SetActiveTextureUnitGLES30(0);
            gGL.glBindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
            const float* data = State().textureStaging.data();
            // Storage is allocated again only when the height changes; each of the three textures
            // keeps its own height, so a new capacity costs one allocation per texture as its turn
            // comes.
            if (m_AllocatedRows[m_Current] != m_Rows)
            {
                // Nearest filtering is required, since ES 3.0 does not filter 32-bit float
                // textures, and mixing two rows would blend unrelated bones. Limiting the levels
                // to 0 makes the texture complete without mips.
                gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
                gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
                gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Rows, 0, GL_RGBA, GL_FLOAT, data);
            }
            else
                gGL.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Rows, GL_RGBA, GL_FLOAT, data);
            m_AllocatedRows[m_Current] = m_Rows;
            m_Device->ForgetTextureUnitBinding(0);
        }
        void BindBones(GLint) override
        {
            m_Device->SetActiveTextureUnitGLES30(0);
            gGL.glBindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
        }
        void UnbindBones() override
        {
            // Acts on unit 0, which BindBones made active; nothing in the draw between the two
            // calls changes the active unit.
            gGL.glBindTexture(GL_TEXTURE_2D, 0);
            // Advances only after a draw, so matrices updated twice without a draw in between
            // reuse the same texture.
            m_Current = (m_Current + 1) % 3;
        }
        // A bone needs one row, so the limit is the greatest texture height.
        bool CanHandleBones(int capacity) const override { return capacity <= GetGraphicsCaps().maxTextureSize; }
        void ForgetGLObjects() override
        {
            for (GLuint& name : m_Textures)
                name = 0;
        }
        int GetAllocatedRows(int texture) const { return m_AllocatedRows[texture]; }

    private:
        GfxDeviceGLES30* m_Device;
        GLuint m_Textures[3];
        int m_Current;
        int m_Rows;
        int m_AllocatedRows[3];
    };

    void PrintInfoLog(const char* format, GLuint object, bool program)
    {
        char log[kInfoLogBytes];
        // Starts as an empty string, so there is something valid to print if GL writes nothing.
        // Logs longer than 511 characters are cut.
        log[0] = '\0';
        GLsizei length = 0;
        if (program)
            gGL.glGetProgramInfoLog(object, kInfoLogBytes, &length, log);
        else
            gGL.glGetShaderInfoLog(object, kInfoLogBytes, &length, log);
        log[kInfoLogBytes - 1] = '\0';
        PrintToConsole(format, log);
    }

    bool CompileShader(GLuint shader, const char* text)
    {
        gGL.glShaderSource(shader, 1, &text, nullptr);
        gGL.glCompileShader(shader);
        GLint status = 0;
        gGL.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        return status != 0;
    }

    // Erasing returns the next iterator, which keeps the walk valid while jobs are removed. An
    // object can have more than one job if its program changed between calls, so the walk does not
    // stop at the first match.
    void RemoveJobsOf(TransformFeedbackSkinningInfo* object)
    {
        JobList& jobs = State().jobs;
        for (JobList::iterator it = jobs.begin(); it != jobs.end();)
        {
            if (it->object == object)
                it = jobs.erase(it);
            else
                ++it;
        }
    }
}


// Assembles the shader text from the channels, the bones per vertex and the way the matrices are
// fetched. The result depends only on the four arguments, which is what lets
// PrepareSkinningProgram cache programs under a key made from the same four values. A bone count
// other than 2 or 4 gives a single index without weights.
core::string BuildSkinningVertexShader(uint32_t channelMap, int bonesPerVertex, int methodKind, int boneCapacity)
{
    const bool normals = (channelMap & tfskinning_detail::kChannelBitNormal) != 0;
    const bool tangents = (channelMap & tfskinning_detail::kChannelBitTangent) != 0;
    core::string text;
    text += "#version 300 es\n\nconst int max_bone_count = ";
    // The capacity becomes a constant of the shader, so each capacity needs its own program.
    text += Format("%d", boneCapacity);
    text += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float half_texel = 0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normals)
        text += "in vec3 in_normal;\n";
    if (tangents)
        text += "in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        text += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        text += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        text += "in int in_boneIndices;\n";
    text += "out vec3 out_pos;\n";
    if (normals)
        text += "out vec3 out_normal;\n";
    if (tangents)
        text += "out vec4 out_tangent;\n";
    text += "\n";
    if (methodKind == kTFMethodUniformBuffer)
    {
        text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
        text += "#define GET_MATRIX(idx) ";
        // The macro is left open on purpose in all three variants; the shared text after them adds
        // the fourth vector and the closing bracket.
        text += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    }
    else if (methodKind == kTFMethodTexture)
    {
        text += "uniform highp sampler2D bones;\n";
        text += "#define GET_MATRIX(idx) ";
        text += "mat4(";
        // The three lookups hit the centres of a row's texels at 1/6, 1/2 and 5/6. Vertically,
        // bone 5 of 16 reads 5/16 + 1/32 = 5.5/16, the centre of its row.
        text += "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        text += "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        text += "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    }
    else
    {
        text += "uniform vec4 bones[max_bone_count*3];\n";
        text += "#define GET_MATRIX(idx) ";
        text += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    }
    // GLSL builds a mat4 from columns, but these vectors are the matrix's rows, so the result is
    // the transpose. That is why the vertex stands on the left of the products below: a row vector
    // times the transpose equals the matrix times the column vector.
    text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The first weight is applied without a test; the later bones are fetched only when their
        // weight is above zero, which saves lookups for lightly skinned vertices.
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        text += "\tif(in_boneWeights[1] > 0.0)\n";
        text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            text += "\tif(in_boneWeights[2] > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            text += "\tif(in_boneWeights[3] > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 keeps the translation out of normals and tangents. The fourth component of the
    // product is then 0 as well, so normalizing the whole vector equals normalizing its three
    // parts.
    if (normals)
        text += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangents)
        text += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    text += "}\n";
    return text;
}

TransformFeedbackSkinningInfo::TransformFeedbackSkinningInfo(GfxDeviceGLES30& device)
    : m_Device(&device)
    , m_SourceBuffer(0)
    , m_SourceBufferSize(0)
    , m_Method(nullptr)
    , m_BoneCapacity(0)
    , m_VertexArray(0)
    , m_TransformFeedback(0)
    , m_Program(nullptr)
{
    m_BonesPerVertex = 4;
    tfskinning_detail::State().objects.push_back(this);
}

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    // A queued job of a deleted object would skin through freed memory.
    tfskinning_detail::RemoveJobsOf(this);
    dynamic_array<TransformFeedbackSkinningInfo*>& objects = tfskinning_detail::State().objects;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (objects[i] == this)
        {
            // The order of the list does not matter, so the last entry fills the gap and nothing
            // has to be shifted.
            objects[i] = objects.back();
            objects.pop_back();
            break;
        }
    }
    if (m_SourceBuffer != 0)
        gGL.glDeleteBuffers(1, &m_SourceBuffer);
    if (m_VertexArray != 0)
        gGL.glDeleteVertexArrays(1, &m_VertexArray);
    if (m_TransformFeedback != 0)
        gGL.glDeleteTransformFeedbacks(1, &m_TransformFeedback);
    // The method releases its own buffer or textures in its destructor, unless ForgetGLObjects has
    // already cleared the names.
    if (m_Method != nullptr)
        DUROZ_DELETE(m_Method, kMemGfxDevice);
}

bool TransformFeedbackSkinningInfo::HasValidBonesPerVertex() const
{
    return m_BonesPerVertex == 1 || m_BonesPerVertex == 2 || m_BonesPerVertex == 4;
}

int TransformFeedbackSkinningInfo::GetSourceWords() const
{
    // A skin record is one index for a single bone, 2 weights and 2 indices for two, and 4 and 4
    // for four. A 40-byte vertex with four bones takes 10 + 8 = 18 words, or 72 bytes.
    const int skinWords = m_BonesPerVertex == 1 ? 1 : (m_BonesPerVertex == 2 ? 4 : 8);
    return m_Stride / 4 + skinWords;
}

int TransformFeedbackSkinningInfo::GetOutputStride() const
{
    // Size of one captured vertex: position 12 bytes, normal 12, tangent 16, so 40 with all three.
    // It has to agree with the varyings listed in PrepareSkinningProgram.
    return 12 + ((m_ChannelMap & tfskinning_detail::kChannelBitNormal) ? 12 : 0) + ((m_ChannelMap & tfskinning_detail::kChannelBitTangent) ? 16 : 0);
}

int TransformFeedbackSkinningInfo::GetMethodKind() const
{
    return m_Method != nullptr ? m_Method->GetKind() : -1;
}

GLuint TransformFeedbackSkinningInfo::GetProgram() const
{
    return m_Program != nullptr ? m_Program->program : 0;
}

// Returns true when the buffer is new or was reallocated, which means that its contents are
// undefined and must be uploaded. It grows but does not shrink, and the GL name stays the same
// when it grows, so a vertex array that refers to it remains valid.
bool TransformFeedbackSkinningInfo::EnsureSourceBuffer()
{
    bool changed = false;
    if (m_SourceBuffer == 0)
    {
        gGL.glGenBuffers(1, &m_SourceBuffer);
        changed = true;
    }
    const int needed = GetSourceWords() * 4 * m_VertexCount;
    if (m_SourceBufferSize < needed)
    {
        // The target used for allocating and filling does not bind the buffer to that use; the
        // same buffer later feeds vertex attributes.
        gGL.glBindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
        gGL.glBufferData(GL_UNIFORM_BUFFER, needed, nullptr, GL_STATIC_DRAW);
        gGL.glBindBuffer(GL_UNIFORM_BUFFER, 0);
        m_SourceBufferSize = needed;
        changed = true;
    }
    return changed;
}

void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const BoneInfluence* skins, bool dirty)
{
    if (!HasValidBonesPerVertex())
    {
        ErrorString(Format("GPU skinning takes 1, 2 or 4 bones per vertex, not %d", m_BonesPerVertex));
        return;
    }
    if (m_VertexCount <= 0 || m_Stride < 12 || vertices == nullptr || skins == nullptr)
        return;
    // EnsureSourceBuffer stands first so that it runs even for dirty data. Clean data is still
    // uploaded when the buffer has just been made or enlarged.
    if (!EnsureSourceBuffer() && !dirty)
        return;
    const int words = GetSourceWords();
    const int vertexBytes = m_Stride / 4 * 4;
    const int skinBytes = (words - m_Stride / 4) * 4;
    const size_t total = (size_t)words * 4 * (size_t)m_VertexCount;
    uint8_t* layout = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemGfxDevice, total, 16));
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    const uint8_t* s = reinterpret_cast<const uint8_t*>(skins);
    uint8_t* out = layout;
    // Interleaves the two inputs, a vertex followed by its skin record. The skins are walked in
    // steps of 4, 16 or 32 bytes, so with one or two bones the caller must pass records packed to
    // that size.
    for (int i = 0; i < m_VertexCount; ++i)
    {
        std::memcpy(out, v, (size_t)vertexBytes);
        out += vertexBytes;
        v += vertexBytes;
        std::memcpy(out, s, (size_t)skinBytes);
        out += skinBytes;
        s += skinBytes;
    }
    gGL.glBindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
    gGL.glBufferSubData(GL_UNIFORM_BUFFER, 0, (GLsizeiptr)total, layout);
    gGL.glBindBuffer(GL_UNIFORM_BUFFER, 0);
    DUROZ_FREE(kMemGfxDevice, layout);
}

// Expects the source buffer to exist already, because the vertex array built at the end records
// its name. A count of 0 is accepted without poses.
void TransformFeedbackSkinningInfo::UpdateSourceBones(int boneCount, const Matrix4x4f* poses)
{
    if (boneCount < 0 || (boneCount > 0 && poses == nullptr))
        return;
    // Rounds up to a multiple of 8, so small changes in the bone count keep the program: 13 bones
    // and 16 bones both give 16, while 17 gives 24.
    const int capacity = (boneCount + 7) & ~7;
    if (capacity != m_BoneCapacity && m_Method != nullptr)
    {
        // A method that can hold the new capacity is kept, even if a method earlier in the order
        // below would now do. An object that grew into the texture method stays there when its
        // count drops.
        if (!m_Method->CanHandleBones(capacity))
        {
            DUROZ_DELETE(m_Method, kMemGfxDevice);
            m_Method = nullptr;
        }
        // The program depends on the capacity and the vertex array on the program's attribute
        // locations, so both go. A zero m_VertexArray is also what makes PrepareSkinningProgram
        // build again.
        if (m_VertexArray != 0)
            gGL.glDeleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
        m_Program = nullptr;
    }
    m_BoneCapacity = capacity;
    if (m_Method == nullptr)
    {
        // Tries plain uniforms first, then a uniform buffer, and falls back to the texture.
        if (capacity < tfskinning_detail::MaxUniformBones())
            m_Method = DUROZ_NEW(tfskinning_detail::UniformTFMethod, kMemGfxDevice)();
        else if (tfskinning_detail::UniformBuffersCanHold(capacity))
            m_Method = DUROZ_NEW(tfskinning_detail::UniformBufferTFMethod, kMemGfxDevice)();
        else
            m_Method = DUROZ_NEW(tfskinning_detail::TextureTFMethod, kMemGfxDevice)(*m_Device);
    }
    // Twelve floats per bone: three rows of four. For 13 bones there is room for 16, and the three
    // spare slots are not written, so vertex indices must stay below the bone count.
    float* bones = m_Method->PrepareBoneData(capacity * 12);
    const int written = boneCount < capacity ? boneCount : capacity;
    for (int b = 0; b < written; ++b)
    {
        const Matrix4x4f& m = poses[b];
        float* row = bones + 12 * b;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                row[4 * r + c] = m[r + 4 * c];
    }
    m_Method->CommitBoneData();
    PrepareSkinningProgram();
}

// Finds or builds the program and then records the object's attribute layout. Every failure
// returns before the vertex array is made, so the next UpdateSourceBones tries again.
void TransformFeedbackSkinningInfo::PrepareSkinningProgram()
{
    if (m_VertexArray != 0)
        return;
    // Bad input never gets a program: the object skins nothing.
    if (!HasValidBonesPerVertex() || m_Method == nullptr || m_Stride < 12)
        return;
    tfskinning_detail::SkinningState& state = tfskinning_detail::State();
    const int kind = m_Method->GetKind();
    // Packs the four values that shape the shader into separate bit ranges. With map 0x23, four
    // bones and capacity 16 the parts are 0x23, 0x40000 and 0x20000000, plus the method kind from
    // bit 19.
    const uint64_t key = (uint64_t)m_ChannelMap + ((uint64_t)m_BonesPerVertex << 16) + ((uint64_t)kind << 19) + ((uint64_t)m_BoneCapacity << 25);
    tfskinning_detail::ProgramCache::iterator found = state.programs.find(key);
    SkinningProgram* program = found != state.programs.end() ? found->second : nullptr;
    if (program == nullptr)
    {
        // All programs share one fragment shader, compiled once. It is needed only for linking,
        // since no fragments are produced during skinning.
        if (state.fragmentShader == 0)
        {
            GLuint fragment = gGL.glCreateShader(GL_FRAGMENT_SHADER);
            if (!tfskinning_detail::CompileShader(fragment, tfskinning_detail::kFragmentShaderText))
            {
                tfskinning_detail::PrintInfoLog("ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s", fragment, false);
                gGL.glDeleteShader(fragment);
                return;
            }
            state.fragmentShader = fragment;
        }
        const GLuint glProgram = gGL.glCreateProgram();
        const GLuint vertex = gGL.glCreateShader(GL_VERTEX_SHADER);
        const core::string text = BuildSkinningVertexShader(m_ChannelMap, m_BonesPerVertex, kind, m_BoneCapacity);
        if (!tfskinning_detail::CompileShader(vertex, text.c_str()))
        {
            tfskinning_detail::PrintInfoLog("ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s", vertex, false);
            gGL.glDeleteShader(vertex);
            gGL.glDeleteProgram(glProgram);
            return;
        }
        gGL.glAttachShader(glProgram, vertex);
        gGL.glAttachShader(glProgram, state.fragmentShader);
        const char* varyings[3];
        int varyingCount = 0;
        if (m_ChannelMap & 1u)
            varyings[varyingCount++] = "out_pos";
        if (m_ChannelMap & tfskinning_detail::kChannelBitNormal)
            varyings[varyingCount++] = "out_normal";
        if (m_ChannelMap & tfskinning_detail::kChannelBitTangent)
            varyings[varyingCount++] = "out_tangent";
        // Must come before linking, as GL takes the list into account only then. The order
        // position, normal, tangent is the byte order within a captured vertex.
        gGL.glTransformFeedbackVaryings(glProgram, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
        gGL.glLinkProgram(glProgram);
        GLint linked = 0;
        gGL.glGetProgramiv(glProgram, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            tfskinning_detail::PrintInfoLog("ERROR: Unable to link Transform Feedback shader! Error: \n%s", glProgram, true);
            gGL.glDeleteProgram(glProgram);
            gGL.glDeleteShader(vertex);
            return;
        }
        program = DUROZ_NEW(SkinningProgram, kMemGfxDevice)();
        program->program = glProgram;
        program->vertexShader = vertex;
        if (kind == kTFMethodUniformBuffer)
        {
            program->bonesLocation = (GLint)gGL.glGetUniformBlockIndex(glProgram, "MtxBlock");
            // A missing block is reported as GL_INVALID_INDEX, which the cast turns into -1.
            // Binding point 0 matches the one used in BindBones.
            if (program->bonesLocation != (GLint)GL_INVALID_INDEX)
                gGL.glUniformBlockBinding(glProgram, (GLuint)program->bonesLocation, 0);
        }
        else
        {
            program->bonesLocation = gGL.glGetUniformLocation(glProgram, "bones");
            if (kind == kTFMethodTexture)
            {
                // A uniform can be set only on the program in use. The sampler value stays with
                // the program, so setting unit 0 once here is enough for all later draws.
                m_Device->UseProgramGLES30(glProgram);
                gGL.glUniform1i(program->bonesLocation, 0);
            }
        }
        const char* names[5] = { "in_vertex", "in_normal", "in_tangent", "in_boneIndices", "in_boneWeights" };
        for (int i = 0; i < 5; ++i)
            program->attributes[i] = gGL.glGetAttribLocation(glProgram, names[i]);
        gGL.glGetError();
        state.programs[key] = program;
    }

    m_Program = program;
    gGL.glGenVertexArrays(1, &m_VertexArray);
    gGL.glBindVertexArray(m_VertexArray);
    // The attribute pointers take the buffer bound at the time of the call, so it has to be bound
    // before them.
    gGL.glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    const GLsizei stride = (GLsizei)(GetSourceWords() * 4);
    const auto pointer = [](int offset) { return reinterpret_cast<const void*>((uintptr_t)offset); };
    const auto floats = [&](int attribute, int components, int offset) {
        const GLint location = program->attributes[attribute];
        // The shader may lack this input or the compiler may have dropped it; GL reports -1 and
        // there is nothing to enable.
        if (location < 0)
            return;
        gGL.glEnableVertexAttribArray((GLuint)location);
        gGL.glVertexAttribPointer((GLuint)location, components, GL_FLOAT, GL_FALSE, stride, pointer(offset));
    };
    int offset = 0;
    floats(tfskinning_detail::kAttribVertex, 3, offset);
    offset = 12;
    if (m_ChannelMap & tfskinning_detail::kChannelBitNormal)
    {
        floats(tfskinning_detail::kAttribNormal, 3, offset);
        offset += 12;
    }
    if (m_ChannelMap & tfskinning_detail::kChannelBitTangent)
    {
        floats(tfskinning_detail::kAttribTangent, 4, offset);
        offset += 16;
    }
    // The skin record follows the vertex part, wherever the vertex's other channels end.
    offset = m_Stride / 4 * 4;
    if (m_BonesPerVertex == 2 || m_BonesPerVertex == 4)
    {
        // The weights come first in the record. With a 40-byte vertex and four bones they start at
        // byte 40 and the indices at 56; with one bone there are no weights and the index sits at
        // 40.
        floats(tfskinning_detail::kAttribBoneWeights, m_BonesPerVertex, offset);
        offset += 4 * m_BonesPerVertex;
    }
    const GLint indices = program->attributes[tfskinning_detail::kAttribBoneIndices];
    if (indices >= 0)
    {
        gGL.glEnableVertexAttribArray((GLuint)indices);
        // The integer form is needed because the shader declares the indices as int or ivec; the
        // plain form would convert them to floats.
        gGL.glVertexAttribIPointer((GLuint)indices, m_BonesPerVertex, GL_INT, stride, pointer(offset));
    }
    // The vertex array is unbound before the buffer, so later attribute calls elsewhere cannot
    // alter it.
    gGL.glBindVertexArray(0);
    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Queues the object and returns the number of calls since the last flush, this one included. The
// flush happens only when last is true, even if this particular object had nothing to queue.
int TransformFeedbackSkinningInfo::SkinMesh(bool last)
{
    tfskinning_detail::SkinningState& state = tfskinning_detail::State();
    // Without a program (a failed build, bad input) the object skins nothing.
    if (m_Program != nullptr && m_VertexArray != 0)
    {
        // Made on first use and kept for the object's lifetime. It must exist before the insert,
        // because the job list sorts by its name.
        if (m_TransformFeedback == 0)
            gGL.glGenTransformFeedbacks(1, &m_TransformFeedback);
        state.jobs.insert(tfskinning_detail::Job{ m_TransformFeedback, m_Program, this });
    }
    ++state.skinCalls;
    if (!last)
        return state.skinCalls;
    // Copied first, since the flush resets the counter to 0.
    const int count = state.skinCalls;
    FlushSkinningJobs(*m_Device);
    return count;
}

// For a lost context: clears the names without deleting them in GL. Zeroing the buffer size makes
// the next UpdateSourceData allocate and upload even if its data is not dirty.
void TransformFeedbackSkinningInfo::ForgetGLObjects()
{
    tfskinning_detail::RemoveJobsOf(this);
    if (m_Method != nullptr)
    {
        // Clears the method's names before the delete, so that its destructor finds nothing to
        // hand to GL.
        m_Method->ForgetGLObjects();
        DUROZ_DELETE(m_Method, kMemGfxDevice);
    }
    m_Method = nullptr;
    m_SourceBuffer = 0;
    m_SourceBufferSize = 0;
    m_VertexArray = 0;
    m_TransformFeedback = 0;
    m_Program = nullptr;
    m_BoneCapacity = 0;
}

// Drops what depends on the program but keeps the source buffer and the bone method, so the next
// UpdateSourceBones can rebuild the rest.
void TransformFeedbackSkinningInfo::ForgetProgram()
{
    tfskinning_detail::RemoveJobsOf(this);
    if (m_VertexArray != 0)
        gGL.glDeleteVertexArrays(1, &m_VertexArray);
    m_VertexArray = 0;
    m_Program = nullptr;
}

// Runs the queued jobs and empties the queue. A job that fails one of the checks is skipped and
// dropped with the others, not kept for the next flush.
void FlushSkinningJobs(GfxDeviceGLES30& device)
{
    tfskinning_detail::SkinningState& state = tfskinning_detail::State();
    if (state.jobs.empty())
    {
        state.skinCalls = 0;
        return;
    }
    const bool emulator = GetGraphicsCaps().gles.isEmulator;
    // Only the captured vertices matter, so nothing is rasterized. The state is global in GL and
    // is therefore switched off again after the loop.
    gGL.glEnable(GL_RASTERIZER_DISCARD);
    for (const tfskinning_detail::Job& job : state.jobs)
    {
        TransformFeedbackSkinningInfo& object = *job.object;
        GLES3VBO* destination = dynamic_cast<GLES3VBO*>(object.GetDestVBO());
        if (destination == nullptr || object.m_Method == nullptr || object.GetVertexCount() <= 0)
            continue;
        // The capture must fit the destination stream, or GL refuses the draw.
        const GLES3VBO::StreamRecord& stream0 = destination->GetStreamRecord(0);
        // Compares total bytes in 64 bits, as the product of stride and count could exceed an int.
        // With 40 bytes per captured vertex, 100 vertices need a stream of at least 4000 bytes.
        if ((int64_t)stream0.stride * destination->GetVertexCount() < (int64_t)object.GetOutputStride() * object.GetVertexCount())
            continue;
        const GLuint output = destination->GetTransformFeedbackBuffer();
        if (output == 0)
            continue;
        if (emulator)
            gGL.glFlush();
        // Comes before the buffer is attached, because the indexed feedback binding belongs to the
        // transform feedback object bound at that moment.
        gGL.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, job.transformFeedback);
        gGL.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, output);
        device.UseProgramGLES30(job.program->program);
        // Comes after the program is selected, since the uniform method writes its matrices into
        // the current program.
        object.m_Method->BindBones(job.program->bonesLocation);
        gGL.glBindVertexArray(object.m_VertexArray);
        gGL.glBeginTransformFeedback(GL_POINTS);
        // Drawing points runs the shader once per vertex and in order, so captured vertex i comes
        // from source vertex i.
        gGL.glDrawArrays(GL_POINTS, 0, object.GetVertexCount());
        gGL.glEndTransformFeedback();
        gGL.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
        // Follows the end of the capture because it gives up the bone storage: the buffer returns
        // to the pool, or the texture turn advances.
        object.m_Method->UnbindBones();
        gGL.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }
    state.jobs.clear();
    state.skinCalls = 0;
    gGL.glDisable(GL_RASTERIZER_DISCARD);
    gGL.glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    gGL.glBindVertexArray(0);
    gGL.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    gGL.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    // The run changed uniform-buffer point 0 and unit 0 behind the device's caches.
    device.ForgetUniformBufferBinding(0);
    device.ForgetTextureUnitBinding(0);
}

// Deletes the cached programs while the context is still alive. It returns early if there is no
// shared state, so that shutting down does not create one.
void ReleaseSkinningPrograms()
{
    if (tfskinning_detail::g_SkinningState == nullptr)
        return;
    tfskinning_detail::SkinningState& state = *tfskinning_detail::g_SkinningState;
    for (auto& entry : state.programs)
    {
        SkinningProgram* program = entry.second;
        gGL.glDeleteProgram(program->program);
        gGL.glDeleteShader(program->vertexShader);
        DUROZ_DELETE(program, kMemGfxDevice);
    }
    state.programs.clear();
    if (state.fragmentShader != 0)
        gGL.glDeleteShader(state.fragmentShader);
    state.fragmentShader = 0;
    // Queued jobs name the programs just deleted.
    state.jobs.clear();
    state.skinCalls = 0;
    // The objects still hold pointers to the deleted programs and vertex arrays laid out for them.
    // Until their next UpdateSourceBones they queue nothing.
    for (TransformFeedbackSkinningInfo* object : state.objects)
        object->ForgetProgram();
}

// The counterpart of ReleaseSkinningPrograms for a lost context: it frees the CPU records without
// a GL call, and the objects drop their buffers and methods as well as their programs.
void ForgetSkinningGLObjects()
{
    if (tfskinning_detail::g_SkinningState == nullptr)
        return;
    tfskinning_detail::SkinningState& state = *tfskinning_detail::g_SkinningState;
    for (auto& entry : state.programs)
        DUROZ_DELETE(entry.second, kMemGfxDevice);
    state.programs.clear();
    state.fragmentShader = 0;
    state.jobs.clear();
    state.skinCalls = 0;
    for (TransformFeedbackSkinningInfo* object : state.objects)
        object->ForgetGLObjects();
}

// Reads the pointer directly instead of calling State, so asking for the count does not allocate
// the shared state.
size_t GetSkinningProgramCount()
{
    return tfskinning_detail::g_SkinningState != nullptr ? tfskinning_detail::g_SkinningState->programs.size() : 0;
}

size_t GetQueuedSkinningJobCount()
{
    return tfskinning_detail::g_SkinningState != nullptr ? tfskinning_detail::g_SkinningState->jobs.size() : 0;
}
