/*
 * Decides whether a pass can run on the device, which vertex channels it reads and which light
 * mode it serves, then applies it for drawing or, for a grab pass, copies the screen into a
 * texture that shaders can sample. Texture stages are filled from the parsed pass, and the support
 * check turns them into device combiners. At draw time the pass state binds programs first, and
 * combiners are added only when no fragment program is active. Grab passes share one list of
 * texture IDs, which stays filled until it is released or forgotten. Two hash functions build keys
 * from current property values.
 */
#include "Runtime/Shaders/Pass.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/MurmurHash.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Textures/RenderTexture.h"

namespace ShaderLab
{
    namespace PassDetail
    {
        const uint32_t kHashSeed = 0x9747b28c;
        const size_t kStackHashBytes = 124 * 16;

        const char* const kLightModeNames[kLightModeCount] = { "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE",
                                                               "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR" };

        // Compares ASCII letters without case. The loop stops at the end of the shorter string,
        // and the last comparison is true only if both ended together: "Vertex" against "VERTEXLM"
        // stops after six letters and compares 0 with 'L', which is false.
        bool EqualsNoCase(const char* a, const char* b)
        {
            for (; *a != 0 && *b != 0; ++a, ++b)
            {
                char ca = *a >= 'a' && *a <= 'z' ? (char)(*a - 32) : *a;
                char cb = *b >= 'a' && *b <= 'z' ? (char)(*b - 32) : *b;
                if (ca != cb)
                    return false;
            }
            return *a == *b;
        }

        // Hashes a buffer that lives on the stack while small enough. The fill returns where
        // its bytes end: only written bytes are hashed, so the key never depends on garbage.
        template<class Fill>
        uint32_t HashBuffer(size_t size, Fill fill)
        {
            alignas(16) uint8_t stack[kStackHashBytes];
            // Rounds up to a multiple of 16, so 20 bytes become 32. A size of 1984 still fits the
            // stack buffer, while 1985 rounds to 2000 and goes to the temporary allocator.
            const size_t rounded = (size + 15) & ~(size_t)15;
            uint8_t* buffer = rounded <= kStackHashBytes ? stack : (uint8_t*)DUROZ_MALLOC_ALIGNED(kMemTempAlloc, rounded, 16);
            const uint8_t* end = fill(buffer);
            const size_t written = std::min((size_t)(end - buffer), size);
            // GCC cannot see that the fill wrote every byte up to its end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
            const uint32_t hash = MurmurHash2A(buffer, written, kHashSeed);
#pragma GCC diagnostic pop
            if (buffer != stack)
                DUROZ_FREE(kMemTempAlloc, buffer);
            return hash;
        }

        // By instance ID: the pool may destroy a texture (a release of everything) while the
        // list still names it.
        struct NamedGrab
        {
            FastPropertyName name;
            int textureID;
        };
        struct GrabTextures
        {
            int unnamedTextureID = 0;
            dynamic_array<NamedGrab> named{ kMemShader };
        };
        GrabTextures& Grabs()
        {
            static GrabTextures grabs;
            return grabs;
        }

        // An ID of 0 stands for no texture and is not looked up. The result can also be null for a
        // texture that has since been destroyed, so ApplyGrab tests it before reuse.
        RenderTexture* ResolveGrab(int textureID) { return textureID != 0 ? PPtr<RenderTexture>::FromInstanceID(textureID).Resolve() : nullptr; }

        RenderTexture* RequestGrabTexture(const Camera& camera)
        {
            int width = 0, height = 0;
            // The copy takes the size of the active render texture if there is one, else the
            // camera's pixel rectangle rounded to whole pixels: 639.5 becomes 640. An empty size
            // yields null, and ApplyGrab then publishes nothing.
            if (const RenderTexture* active = GetGfxDevice().GetActiveRenderTexture())
            {
                width = active->GetWidth();
                height = active->GetHeight();
            }
            else
            {
                const Rectf rect = camera.GetPixelRect();
                width = (int)std::lround(rect.width);
                height = (int)std::lround(rect.height);
            }
            if (width <= 0 || height <= 0)
                return nullptr;
            return GetTemporaryRenderTexturePool().GetTemporary(width, height, kDepthFormat24, camera.IsHDRActive() ? kRTFormatDefaultHDR : kRTFormatDefault,
                                                                0, kRTReadWriteDefault, 1);
        }

        // The camera's render rectangle: its pixel rectangle, or the whole intermediate target it
        // renders through.
        void GrabCameraRect(const Camera& camera, RenderTexture& texture)
        {
            const RenderTexture* current = camera.GetCurrentTargetTexture();
            // A current target that differs from the camera's own target texture is the
            // intermediate one, and it is copied whole from its origin.
            const Rectf rect = current != nullptr && current != camera.GetTargetTexture()
                                   ? Rectf(0.0f, 0.0f, (float)current->GetWidth(), (float)current->GetHeight())
                                   : camera.GetPixelRect();
            const RectInt pixels = RoundRectToPixels(rect);
            texture.GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
            texture.CorrectVerticalTexelSize(true);
        }

        void BindStageCoords(VertexChannelBindings& channels, int texGen, int input)
        {
            // Callers compute the input as the first texture coordinate plus a stage or sampler
            // index, so a high index can run past the last vertex component and is dropped here.
            if (input < 0 || input >= kVertexCompCount)
                return;
            // Sphere map and cube modes generate coordinates from the normal, so they need that
            // channel instead of texture coordinates. Object mode binds nothing here. Other
            // values, including -1 for unknown, read the first texture coordinate set.
            if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
                channels.Bind(kShaderChannelNormal, kVertexCompNormal);
            else if (texGen != kTexGenObject)
                channels.Bind(kShaderChannelTexCoord0, input);
        }
    }

    const char* GetLightModeName(int mode)
    {
        return mode >= 0 && mode < kLightModeCount ? PassDetail::kLightModeNames[mode] : "";
    }

    Pass::Pass(int type)
        : m_ExtraChannelMask(0)
        , m_Type(type)
        , m_Stages(kMemShader)
        , m_CombinerStages(kMemShader)
        , m_RefCount(1)
        , m_LightModeAndOptions(0)
    {
    }

    Pass::~Pass()
    {
        if (m_Combiners.IsValid())
            GetGfxDevice().DeleteTextureCombiners(m_Combiners);
    }

    // The object may delete itself here, so a caller must not touch the pass after giving up its
    // reference. The count starts at 1, which belongs to the creator.
    void Pass::Release()
    {
        if (--m_RefCount == 0)
            DUROZ_DELETE(this, kMemShader);
    }

    void Pass::ReleaseGpuResources()
    {
        m_State.ReleasePrograms();
        if (m_Combiners.IsValid())
            GetGfxDevice().DeleteTextureCombiners(m_Combiners);
        // Clearing the handle keeps the destructor from deleting the combiners a second time and
        // lets IsSupported build new ones.
        m_Combiners = TextureCombinersHandle();
    }

    int32_t Pass::GetTag(int32_t tag) const
    {
        ShaderTagMap::const_iterator found = m_Tags.find(tag);
        return found != m_Tags.end() ? found->second : -1;
    }

    bool Pass::IsSupported(const PropertySheet* defaults)
    {
        if (m_Type == kPassGrab)
        {
            const GraphicsCapabilities& caps = GetGraphicsCaps();
            return RenderTexture::IsEnabled() && caps.npotRT > 0 && caps.hasScreenGrab;
        }
        if (!m_State.IsBlendSupported())
        {
            PrintToConsole("WARNING: Shader ");
            PrintToConsole("Unsupported: '%s' - Pass '%s' shader state not supported\n", CurrentShaderName(), m_Name.c_str());
            return false;
        }
        // Combiners from an earlier call are reused, so the stages are converted only while no
        // valid handle exists.
        if (m_Combiners.IsValid())
            return true;
        m_CombinerStages.clear();
        for (const TextureStage& stage : m_Stages)
        {
            TextureCombinerStage& c = m_CombinerStages.emplace_back();
            c.textureProperty = stage.texture.index;
            c.colorCombiner = (int)stage.colorCombiner;
            c.alphaCombiner = (int)stage.alphaCombiner;
            c.colorProperty = stage.hasConstantColor ? stage.constantColor.name.index : -1;
            for (int i = 0; i < 4; ++i)
                c.constantColor[i] = stage.hasConstantColor ? stage.constantColor[i].val : 0.0f;
        }
        const bool perVertexColor = m_State.lighting || m_State.GetProgram(kShaderVertex) != nullptr ||
                                    m_DefaultChannels.GetSourceForTarget(kVertexCompColor) != -1 || m_State.colorMaterial != 0;
        m_Combiners = GetGfxDevice().CreateTextureCombiners((int)m_CombinerStages.size(), m_CombinerStages.data(), defaults, perVertexColor,
                                                            m_State.separateSpecular);
        if (m_Combiners.IsValid())
            return true;
        PrintToConsole("WARNING: Shader ");
        PrintToConsole("Unsupported: '%s' - Invalid texture combiner\n", CurrentShaderName());
        return false;
    }

    // Picks the light mode and stores it with the option flag in one integer, the mode in the
    // upper 16 bits: FORWARDADD with SOFTVEGETATION gives (5 << 16) | 1 = 327681. The return value
    // is the mode alone. Without a LIGHTMODE tag, a lit pass counts as VERTEX and an unlit one as
    // ALWAYS.
    int Pass::CalculateLightMode()
    {
        int mode = m_State.lighting ? kLightModeVertex : kLightModeAlways;
        const int32_t value = GetTag(GetShaderTagID("LIGHTMODE"));
        if (value != -1)
        {
            const core::string text = GetShaderTagName(value);
            mode = -1;
            for (int i = 0; i < kLightModeCount && mode == -1; ++i)
            {
                if (PassDetail::EqualsNoCase(text.c_str(), PassDetail::kLightModeNames[i]))
                    mode = i;
            }
            // An unknown name is reported and treated as ALWAYS, so the stored mode stays a valid
            // index into the name table.
            if (mode == -1)
            {
                ErrorString(("Invalid lightMode: " + text).c_str());
                mode = kLightModeAlways;
            }
        }
        int option = 0;
        const int32_t options = GetTag(GetShaderTagID("REQUIREOPTIONS"));
        if (options != -1)
        {
            core::string upper = GetShaderTagName(options);
            for (char& c : upper)
            {
                if (c >= 'a' && c <= 'z')
                    c = (char)(c - 32);
            }
            if (upper.find("SOFTVEGETATION") != core::string::npos)
                option = 1;
        }
        m_LightModeAndOptions = (mode << 16) | option;
        return mode;
    }

    // Completes the default channel bindings and returns the mask of source channels to supply,
    // including the extra channels added to the pass. Bindings already present are kept as the
    // base; with none, the layout is derived from lighting, color material and textures.
    uint32_t Pass::PrepareChannels(const PropertySheet* sheet)
    {
        const bool hasVertexProgram = m_State.GetProgram(kShaderVertex) != nullptr;
        if (m_DefaultChannels.GetTargetMap() != 0)
        {
            if (!hasVertexProgram)
            {
                // kVertexCompTexCoord is a generic target. Without a vertex program its source is
                // spread to the numbered coordinate of each stage whose texture has a known
                // dimension and texgen 0: if stages 0 and 2 qualify, the source goes to
                // kVertexCompTexCoord0 and kVertexCompTexCoord0 + 2.
                const int source = m_DefaultChannels.GetSourceForTarget(kVertexCompTexCoord);
                if (source != -1 && sheet != nullptr)
                {
                    for (size_t i = 0; i < m_Stages.size(); ++i)
                    {
                        int dimension = -1, texGen = -1;
                        sheet->GetTexEnvDimensionAndTexGen(m_Stages[i].texture, &dimension, &texGen);
                        if (dimension != -1 && texGen == 0 && kVertexCompTexCoord0 + (int)i < kVertexCompCount)
                            m_DefaultChannels.Bind(source, kVertexCompTexCoord0 + (int)i);
                    }
                }
            }
            // The generic target is removed only after its source has been read and spread above.
            m_DefaultChannels.Unbind(kVertexCompTexCoord);
            if (!hasVertexProgram)
                m_DefaultChannels.Bind(kShaderChannelVertex, kVertexCompVertex);
            return m_DefaultChannels.GetSourceMap() | m_ExtraChannelMask;
        }
        m_DefaultChannels.Bind(kShaderChannelVertex, kVertexCompVertex);
        if (m_State.lighting)
            m_DefaultChannels.Bind(kShaderChannelNormal, kVertexCompNormal);
        if (m_State.colorMaterial != 0)
            m_DefaultChannels.Bind(kShaderChannelColor, kVertexCompColor);
        const auto texGenOf = [sheet](FastPropertyName name) {
            int dimension = -1, texGen = -1;
            if (sheet != nullptr)
                sheet->GetTexEnvDimensionAndTexGen(name, &dimension, &texGen);
            return texGen;
        };
        for (size_t i = 0; i < m_Stages.size(); ++i)
            PassDetail::BindStageCoords(m_DefaultChannels, texGenOf(m_Stages[i].texture), kVertexCompTexCoord0 + (int)i);
        const Program* fragment = m_State.GetProgram(kShaderFragment);
        if (fragment != nullptr && !hasVertexProgram)
        {
            // The variant is chosen only at draw time, so the textures of every fragment variant
            // are counted. With a vertex program the loop is skipped, as the channels then come
            // from the chosen vertex sub-program.
            for (int v = 0; v < fragment->GetSubProgramCount(); ++v)
            {
                for (const GpuProgramParameterList::TextureParameter& t : fragment->GetSubProgram(v)->GetParams(0).GetTextureParams())
                    PassDetail::BindStageCoords(m_DefaultChannels, texGenOf(t.name), kVertexCompTexCoord0 + t.index);
            }
        }
        return m_DefaultChannels.GetSourceMap() | m_ExtraChannelMask;
    }

    void Pass::ApplyGrab()
    {
        using namespace PassDetail;
        const Camera* camera = GetCameraRegistry().GetCurrentCamera();
        if (camera == nullptr)
            return;
        GrabTextures& grabs = Grabs();
        RenderTexture* texture = nullptr;
        bool grab = true;
        if (m_GrabTextureName.IsValid())
        {
            for (const NamedGrab& entry : grabs.named)
            {
                // The assignment inside the condition matters: a matching entry whose texture was
                // destroyed leaves texture null and the search goes on, ending in a fresh request
                // below if nothing else matches.
                if (entry.name == m_GrabTextureName && (texture = ResolveGrab(entry.textureID)) != nullptr)
                    break;
            }
            // Decided before the request, so a newly obtained texture is still filled, while one
            // found in the list keeps the copy an earlier pass took.
            grab = texture == nullptr;
            if (grab && (texture = RequestGrabTexture(*camera)) != nullptr)
                grabs.named.push_back(NamedGrab{ m_GrabTextureName, texture->GetInstanceID() });
        }
        else
        {
            // Unnamed grabs copy the screen every time they run.
            GetTemporaryRenderTexturePool().ReleaseTemporary(ResolveGrab(grabs.unnamedTextureID));
            // Cleared before the new request, so that a failed one does not leave the ID of a
            // texture already handed back to the pool.
            grabs.unnamedTextureID = 0;
            if ((texture = RequestGrabTexture(*camera)) != nullptr)
                grabs.unnamedTextureID = texture->GetInstanceID();
        }
        if (texture == nullptr)
            return;
        if (grab)
            GrabCameraRect(*camera, *texture);
        texture->SetFilterMode(kTexFilterBilinear);
        static const FastPropertyName kGrabTexture("_GrabTexture");
        TexEnv* environment = texture->SetGlobalShaderProperty(m_GrabTextureName.IsValid() ? m_GrabTextureName : kGrabTexture);
        if (environment == nullptr)
            return;
        // Screen position of each fragment, for passes that sample the grab with eye-linear
        // coordinates.
        GfxDevice& device = GetGfxDevice();
        // The product below applies right to left: projection, then halving, then an offset of one
        // half, which maps clip x from -1..1 to 0..1. With flip at -0.5, clip y = 1 lands at 0
        // instead of 1.
        const float flip = device.GetFlipProjectionY() || device.UsesOpenGLTextureCoords() ? 0.5f : -0.5f;
        Matrix4x4f toTexture;
        toTexture.SetTranslate(Vector3f(0.5f, 0.5f, 0.5f));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(0.5f, flip, 0.5f));
        const Matrix4x4f matrix = toTexture * scale * camera->GetProjectionMatrix();
        environment->SetMatrix(matrix.GetPtr());
        environment->SetTexGen(kTexGenEyeLinear);
    }

    const VertexChannelBindings* Pass::ApplyPass(uint32_t key, const PropertySheet* sheet, Shader* shader)
    {
        if (m_Type == kPassGrab)
        {
            ApplyGrab();
            return nullptr;
        }
        bool canDraw = true;
        const VertexChannelBindings* bindings = m_State.Apply(key, sheet, shader, &canDraw);
        if (!canDraw)
            return nullptr;
        GfxDevice& device = GetGfxDevice();
        // This must follow m_State.Apply, which binds the programs: combiners stand in for a
        // fragment program and are set only when none is active.
        if (!device.IsShaderActive(kShaderFragment) && m_Combiners.IsValid())
            device.SetTextureCombiners(m_Combiners, sheet);
        return bindings != nullptr ? bindings : &m_DefaultChannels;
    }

    // Builds a key from the pass address, the two keyword words and the values the chosen
    // sub-programs read. The address keeps passes with identical values from hashing the same
    // input. Values are packed in slot order, so that order is part of the key.
    uint32_t Pass::ComputeProgramValuesKey(const ShaderKeywordSet& keywords, const PropertySheet* sheet, Shader*)
    {
        SubProgram* chosen[kPassProgramSlots];
        for (int t = 0; t < kPassProgramSlots; ++t)
        {
            Program* program = m_State.GetProgram(t);
            chosen[t] = program != nullptr ? program->GetMatchingSubProgram(g_ShaderKeywords) : nullptr;
        }
        const PropertySheet* values = sheet != nullptr ? sheet : GetGlobalPropertySheet();
        size_t size = sizeof(Pass*) + 2 * sizeof(uint32_t);
        for (SubProgram* sub : chosen)
        {
            if (sub != nullptr && values != nullptr)
                size += sub->GetParams(0).GetValuesSize();
        }
        Pass* self = this;
        return PassDetail::HashBuffer(size, [&](uint8_t* buffer) {
            uint8_t* cursor = buffer;
            std::memcpy(cursor, &self, sizeof(self));
            cursor += sizeof(self);
            const uint32_t words[2] = { keywords.GetWord(0), keywords.GetWord(1) };
            std::memcpy(cursor, words, sizeof(words));
            cursor += sizeof(words);
            for (SubProgram* sub : chosen)
            {
                // The condition has to match the one used to add up the size, or the fill could
                // run past the buffer.
                if (sub != nullptr && values != nullptr)
                    cursor = sub->GetParams(0).PrepareValues(*values, cursor);
            }
            return cursor;
        });
    }

    // Replaces the stages with copies of the parsed ones and registers their property names, both
    // in the sub-shader's list and in the pass's own set. The last argument of each registration
    // is what the property adds to the set's byte total.
    void Pass::InitTextureStages(const ParserPass& parsed, dynamic_array<FastPropertyName>& names)
    {
        m_Stages.clear();
        m_Stages.reserve((uint32_t)parsed.m_TextureStages.size());
        for (const ParserTextureStage& p : parsed.m_TextureStages)
        {
            TextureStage& stage = m_Stages.emplace_back();
            stage.texture = p.m_Texture;
            AddPropertyReference(names, m_ProgramPropertyNames, stage.texture, 80.0f);
            stage.matrix = p.m_Matrix;
            AddPropertyReference(names, m_ProgramPropertyNames, stage.matrix, 64.0f);
            stage.colorCombiner = p.m_ColorCombiner;
            stage.alphaCombiner = p.m_AlphaCombiner;
            if (p.m_HasConstantColor)
            {
                stage.constantColor = p.m_ConstantColor;
                stage.hasConstantColor = true;
                // A color bound as one property counts 16; otherwise each component may have its
                // own name and counts 4.
                if (stage.constantColor.name.IsValid())
                    AddPropertyReference(names, m_ProgramPropertyNames, stage.constantColor.name, 16.0f);
                else
                {
                    for (int i = 0; i < 4; ++i)
                        AddPropertyReference(names, m_ProgramPropertyNames, stage.constantColor[i].name, 4.0f);
                }
            }
        }
    }

    void ReleaseGrabTextures()
    {
        using namespace PassDetail;
        GrabTextures& grabs = Grabs();
        TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
        pool.ReleaseTemporary(ResolveGrab(grabs.unnamedTextureID));
        for (const NamedGrab& entry : grabs.named)
            pool.ReleaseTemporary(ResolveGrab(entry.textureID));
        // The IDs are dropped after the release, so the next grab under a known name copies the
        // screen again.
        ForgetGrabTextures();
    }

    void ForgetGrabTextures()
    {
        PassDetail::GrabTextures& grabs = PassDetail::Grabs();
        grabs.unnamedTextureID = 0;
        grabs.named.clear();
    }

    int GetGrabTextureCount()
    {
        // Entries are counted without being resolved, so a texture destroyed in the meantime still
        // counts.
        PassDetail::GrabTextures& grabs = PassDetail::Grabs();
        return (grabs.unnamedTextureID != 0 ? 1 : 0) + (int)grabs.named.size();
    }

    uint32_t ComputePropertyValuesKey(const dynamic_array<FastPropertyName>& names, const PropertySheet* sheet)
    {
        // The 0 returned here is also the key under which InitFromParsedState stores a pass's
        // first state objects.
        if (names.empty())
            return 0;
        const PropertySheet* values = sheet != nullptr ? sheet : GetGlobalPropertySheet();
        return PassDetail::HashBuffer(names.size() * sizeof(uint32_t), [&](uint8_t* buffer) {
            for (size_t i = 0; i < names.size(); ++i)
            {
                // Names are hashed in list order, one 4-byte word each, so three names give 12
                // bytes. A null sheet means the global one, and without either the values count as
                // zero.
                const float value = values != nullptr ? *values->FindValue(names[i]) : 0.0f;
                std::memcpy(buffer + i * sizeof(uint32_t), &value, sizeof(uint32_t));
            }
            return buffer + names.size() * sizeof(uint32_t);
        });
    }
}
