/*
 * Draws a list of objects on the forward path in two stages. The first walks the list, picks a
 * sub-shader for each object, finds its light block, notes the shadowed lights that reach it and
 * appends one record per pass to draw. The second renders the shadow maps, then goes through the
 * sorted records and sets up the device when the draw state changes. Records refer to objects by
 * list index, so the objects, draw info, light blocks and shadow flags have to stay in step until
 * the last draw. Remembered sub-shader choices and pass lists save repeated shader queries.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include <cmath>
#include <cstring>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/ObjectLightsBlock.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShadowHooks.h"
#include "Runtime/Camera/RenderLoops/LightmapSetup.h"
#include "Runtime/Camera/RenderLoops/ObjectScale.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BatchRenderer.h"
#include "Runtime/Textures/RenderTexture.h"
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace ForwardShaderRenderLoopDetail
{
    enum
    {
        kForwardPathIndex = 2,
        kVertexPathIndex = 0,
        kVertexLightmappedPathIndex = 1,
        kMaxCountedPasses = 2
    };

    // There is one of these per object, at the object's own list index. The light block is given
    // as a byte offset and not as a pointer, because the light buffer can move while blocks are
    // appended. A sub-shader index of -1 marks an object that draws nothing; it has no records, so
    // its offset of 0 is not followed.
    struct ObjectDrawInfo
    {
        float inverseScale;
        float lodFade;
        int lightOffset;
        int subShaderIndex;
    };

    // The limit itself already counts as different, and NaN is close to nothing, so a draw with a
    // NaN value is treated as a change of state.
    inline bool FloatsClose(float a, float b, float limit) { return std::fabs(a - b) < limit; }

    // As a.x == b.x && ... for all four: NaN equals nothing, -0 equals 0.
    inline bool FourFloatsEqual(const Vector4f& a, const Vector4f& b)
    {
#if defined(__SSE2__)
        return _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&a.x), _mm_loadu_ps(&b.x))) == 0xF;
#else
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
#endif
    }

    // The sub-shader an object draws with on the forward path, and whether that is the
    // vertex-lit fallback, for its shader, its chosen sub-shader and whether it is lightmapped.
    struct ForwardSubShaderChoice
    {
        const Shader* shader = nullptr;
        int chosen = 0;
        bool lightmapped = false;
        // Null when the object draws nothing.
        const ShaderLab::SubShader* sub = nullptr;
        int subShader = -1;
        bool fallback = false;

        // A choice that was never filled has a null shader and matches no object. The sub-shader
        // index is compared as the object asks for it, with -1 for no explicit request, and not as
        // it was resolved.
        bool Matches(const RenderObjectData& object, bool objectLightmapped) const
        {
            return shader != nullptr && object.shader == shader && object.subShaderIndex == chosen && objectLightmapped == lightmapped;
        }
        void Choose(const RenderObjectData& object, bool objectLightmapped)
        {
            // The key is stored before the first early return, so a shader that yields nothing is
            // remembered as well: its null sub-shader answers for the objects that follow.
            shader = object.shader;
            chosen = object.subShaderIndex;
            lightmapped = objectLightmapped;
            sub = nullptr;
            subShader = -1;
            fallback = false;
            const ShaderLab::RuntimeShader* runtime = shader->GetRuntimeShader();
            if (runtime == nullptr)
                return;
            int index = chosen;
            if (index == -1)
                index = runtime->GetBestSubShaderForPath(kForwardPathIndex);
            // Without a forward sub-shader the object falls back to a vertex-lit one, picked by
            // whether it is lightmapped. An index the object asked for itself is taken as it is
            // and does not count as a fallback.
            if (index == -1)
            {
                index = runtime->GetBestSubShaderForPath(lightmapped ? kVertexLightmappedPathIndex : kVertexPathIndex);
                fallback = true;
            }
            // This also catches the -1 left when neither path has a sub-shader; the object then
            // draws nothing.
            if (index < 0 || index >= runtime->GetSubShaderCount())
                return;
            sub = &runtime->GetSubShader(index);
            subShader = index;
        }
    };

    // Calls emit with the pass data of each of the sub-shader's passes that draws for an object
    // of these options, in pass order.
    template<class Emit>
    void ForEachForwardPass(const ShaderLab::SubShader& sub, uint32_t available, bool lightmapped, bool rgbmLightmaps, bool fallback, bool hasPixelLights,
                            Emit emit)
    {
        // The first loop counts, since whether an object draws several passes has to be known
        // before its first pass is emitted. Counting stops at two, because beyond one the exact
        // number makes no difference.
        int drawable = 0;
        for (int j = 0; j < sub.GetPassCount() && drawable < kMaxCountedPasses; j++)
        {
            const int modeAndOptions = sub.GetPass(j)->GetLightModeAndOptions();
            if (ForwardPassFilter(available, modeAndOptions & 0xFFFF, modeAndOptions >> 16, lightmapped, rgbmLightmaps, fallback, hasPixelLights))
                drawable++;
        }
        bool first = true;
        for (int j = 0; j < sub.GetPassCount() && j <= kPassIndexMask; j++)
        {
            const int modeAndOptions = sub.GetPass(j)->GetLightModeAndOptions();
            const int mode = modeAndOptions >> 16;
            if (!ForwardPassFilter(available, modeAndOptions & 0xFFFF, mode, lightmapped, rgbmLightmaps, fallback, hasPixelLights))
                continue;
            // The pass index and the light mode share one word with the flags. If passes 0 and 2
            // are the ones that draw, both carry the several-passes bit and just pass 0 carries
            // the first-pass bit.
            uint32_t data = (uint32_t)j | ((uint32_t)mode << kLightModeShift);
            if (first)
                data |= kForwardFirstPassBit;
            if (drawable == kMaxCountedPasses)
                data |= kForwardSeveralPassesBit;
            first = false;
            emit(data);
        }
    }

    // The pass data of the last few sub-shader and option combinations: a list of few shaders
    // asks the filter the same few questions for every object.
    class ForwardPassLists
    {
    public:
        enum
        {
            kEntries = 8,
            kMaxPasses = 8
        };
        struct Entry
        {
            const ShaderLab::SubShader* sub;
            bool lightmapped;
            bool fallback;
            bool hasPixelLights;
            // -1 when the combination has more passes than an entry holds: it takes the
            // general path, and is remembered so that the filter is not asked twice over.
            int count;
            uint32_t passes[kMaxPasses];
        };

        // The available options and the lightmap encoding are not part of the key, so one instance
        // may serve only calls in which both stay the same; the entry point makes a new one per
        // call. The returned reference points into the table and holds until a later Find reuses
        // its slot.
        const Entry& Find(const ShaderLab::SubShader& sub, uint32_t available, bool lightmapped, bool rgbmLightmaps, bool fallback, bool hasPixelLights)
        {
            // The entry used last is tried before the search, as neighbours in the list tend to
            // ask the same question.
            if (m_Count > 0 && Matches(m_Entries[m_Last], sub, lightmapped, fallback, hasPixelLights))
                return m_Entries[m_Last];
            for (int i = 0; i < m_Count; i++)
            {
                if (Matches(m_Entries[i], sub, lightmapped, fallback, hasPixelLights))
                {
                    m_Last = i;
                    return m_Entries[i];
                }
            }
            Entry entry = { &sub, lightmapped, fallback, hasPixelLights, 0, {} };
            ForEachForwardPass(sub, available, lightmapped, rgbmLightmaps, fallback, hasPixelLights, [&](uint32_t data) {
                // The ninth pass of a combination turns the count to -1. From then on the first
                // test fails, so further passes leave it at -1 and nothing is written past the
                // array.
                if (entry.count >= 0 && entry.count < kMaxPasses)
                    entry.passes[entry.count++] = data;
                else
                    entry.count = -1;
            });
            // While the table fills, the slot and m_Next move along together, so m_Next has
            // wrapped to 0 when all eight entries are in use. The ninth combination then replaces
            // slot 0, the oldest, and the tenth slot 1.
            const int slot = m_Count < kEntries ? m_Count++ : m_Next;
            if (slot == m_Next)
                m_Next = (m_Next + 1) % kEntries;
            m_Entries[slot] = entry;
            m_Last = slot;
            return m_Entries[slot];
        }

    private:
        static bool Matches(const Entry& e, const ShaderLab::SubShader& sub, bool lightmapped, bool fallback, bool hasPixelLights)
        {
            return e.sub == &sub && e.lightmapped == lightmapped && e.fallback == fallback && e.hasPixelLights == hasPixelLights;
        }

        Entry m_Entries[kEntries];
        int m_Count = 0;
        int m_Last = 0;
        int m_Next = 0;
    };

    // One call's working state; every array is temporary.
    struct ForwardRenderState
    {
        RenderLoop& loop;
        RenderObjectDataContainer& objects;
        dynamic_array<ObjectDrawInfo> drawInfo;
        dynamic_array<uint8_t> lightBuffer;
        RenderPassRecords records;
        // The union of the bounds of the objects that receive the main shadowed light. It grows
        // while the list is walked and is padded just before the map is rendered.
        MinMaxBox receiverBounds;
        // Lights whose shadows are received in added-light passes, one record per light, with the
        // bounds of that light's own receivers.
        dynamic_array<ShadowedLightRecord> shadowedLights;
        dynamic_array<int> shadowRangeObjects;
        // Objects outside shadow range receive no shadows.
        dynamic_array<uint8_t> withinShadowRange;
        // The first shadow-casting main light met in the list. Objects with another main light get
        // no shadow from it in their base pass. It is set back to null when its map could not be
        // made.
        const ActiveLight* mainShadowedLight;

        ForwardRenderState(RenderLoop& l, RenderObjectDataContainer& o)
            : loop(l)
            , objects(o)
            , drawInfo(kMemTempAlloc)
            , lightBuffer(kMemTempAlloc)
            , records(kMemTempAlloc)
            , shadowedLights(kMemTempAlloc)
            , shadowRangeObjects(kMemTempAlloc)
            , withinShadowRange(kMemTempAlloc)
            , mainShadowedLight(nullptr)
        {
        }
    };

    // The shadow hooks are optional; where one is not set, the call does nothing.
    void ClearShadowKeywords()
    {
        const ForwardShadowHooks& hooks = GetForwardShadowHooks();
        if (hooks.clearShadowKeywords != nullptr)
            hooks.clearShadowKeywords();
    }

    void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool soft)
    {
        const ForwardShadowHooks& hooks = GetForwardShadowHooks();
        if (hooks.setShadowKeywords != nullptr)
            hooks.setShadowKeywords(lightType, shadowType, screenSpace, soft);
    }

    // The extent is half the size, so centre minus and plus extent are two opposite corners, and
    // these are enough to grow the box.
    void Grow(MinMaxBox& box, const AABB& bounds)
    {
        box.Encapsulate(bounds.m_Center - bounds.m_Extent);
        box.Encapsulate(bounds.m_Center + bounds.m_Extent);
    }

    // A flat receiver, such as a level floor, would give a box without thickness; 0.01 on both
    // sides leaves it 0.02 deep.
    MinMaxBox Padded(const MinMaxBox& box)
    {
        const Vector3f pad(0.01f, 0.01f, 0.01f);
        return MinMaxBox(box.m_Min - pad, box.m_Max + pad);
    }

    void ReleaseTexture(RenderTexture* texture)
    {
        if (texture != nullptr)
            GetTemporaryRenderTexturePool().ReleaseTemporary(texture);
    }

    // Fills the record with the light's shadow texture and the first cascade's matrix. The texture
    // stays null when the hook is not set or returns nothing, and the matrix then keeps the value
    // the caller gave it. The caller has to release the texture once the draws that sample it are
    // done.
    void RenderForwardShadowMap(ForwardRenderState& state, ShadowedLightRecord& record, void* shadowCull, bool soft, bool dualLightmaps,
                                ShadowCascades& cascades)
    {
        const ForwardShadowHooks& hooks = GetForwardShadowHooks();
        const Light& light = *record.light->light;
        SetShadowKeywords(light.GetType(), light.GetShadows(), false, soft);
        // The camera's view is set before each map, so the hook starts from the same view whatever
        // was rendered before it.
        GetGfxDevice().SetViewMatrix(state.loop.worldToCamera);
        record.texture = nullptr;
        if (hooks.renderShadowMap != nullptr)
            record.texture = hooks.renderShadowMap(shadowCull, record, record.receiverBounds, !dualLightmaps, cascades);
        if (record.texture != nullptr)
            record.worldToShadow = cascades.worldToShadow[0];
        const bool collects = hooks.deviceCollectsScreenSpaceShadows != nullptr && hooks.deviceCollectsScreenSpaceShadows();
        // Where the device collects shadows in screen space, a directional light's map is turned
        // into a collected texture, which takes its place in the record. The keywords stay set on
        // this branch; the caller clears them after the last map.
        if (collects && record.texture != nullptr && light.GetType() == Light::kDirectional && hooks.collectScreenSpaceShadows != nullptr)
        {
            SetShadowKeywords(Light::kDirectional, light.GetShadows(), false, soft);
            record.texture = hooks.collectScreenSpaceShadows(state.loop, state.objects, state.shadowRangeObjects.data(), (int)state.shadowRangeObjects.size(),
                                                             record.texture, *record.light, cascades, soft, dualLightmaps, false);
        }
        else
            ClearShadowKeywords();
    }

    // Blocks of equal lights; objects without lights of their own share one block, which the
    // caller tells apart first.
    __attribute__((noinline)) bool LightsEqual(const ObjectLightsBlock* lights, const ObjectLightsBlock* other)
    {
        // Null equals nothing here, not even another null, so the empty state that starts a run
        // cannot match a first draw.
        if (lights == nullptr || other == nullptr)
            return false;
        if (lights == other)
            return true;
        const ObjectLightsBlock& a = *lights;
        const ObjectLightsBlock& b = *other;
        if (a.mainLight != b.mainLight || a.pixelLightCount != b.pixelLightCount || a.vertexLightCount != b.vertexLightCount)
            return false;
        // The light pointers are compared in order, so the same lights in another order count as
        // different. With no lights in either block the length is 0 and the comparison succeeds.
        if (std::memcmp(a.GetLights(), b.GetLights(), sizeof(void*) * (size_t)(a.pixelLightCount + a.vertexLightCount)) != 0)
            return false;
        // The spherical harmonics have to agree bit for bit, while the fades of the last lights
        // may differ by rounding.
        if (std::memcmp(a.sh, b.sh, sizeof(a.sh)) != 0)
            return false;
        return FloatsClose(a.lastPixelLightFade, b.lastPixelLightFade, 1e-6f) && FloatsClose(a.lastVertexLightFade, b.lastVertexLightFade, 1e-6f);
    }

    // The state of a pass record's draw: its object, the object's draw info and light block,
    // the record's pass data.
    ForwardDrawState StateOf(const RenderObjectData& object, const ObjectDrawInfo& info, const ObjectLightsBlock* lights, uint32_t data,
                             bool receiveShadows)
    {
        using Exact = ForwardDrawState::Exact;
        // The exact fields are packed so that they can be compared as one run of bytes; each word
        // holds a pair of integers. The shadow flag is part of the state because it decides
        // whether the set-up binds a shadow map.
        const VisibleRenderer& node = *object.node;
        const BaseRenderer& renderer = *node.renderer;
        ForwardDrawState state;
        state.exact.material = object.material;
        state.exact.shader = object.shader;
        state.exact.words[Exact::kSubShaderAndPass] = ForwardDrawState::Pair(info.subShaderIndex, (int)(data & kPassIndexMask));
        state.exact.words[Exact::kLightModeAndRendererType] = ForwardDrawState::Pair((int)((data >> kLightModeShift) & 0xFF), (int)renderer.GetRendererType());
        state.exact.words[Exact::kTransformTypeAndLightmap] = ForwardDrawState::Pair(node.transformInfo.transformType, object.lightmapIndex);
        state.exact.words[Exact::kPropertiesHashAndShadows] = ForwardDrawState::Pair(renderer.GetCustomPropertiesHash(), receiveShadows ? 1 : 0);
        state.inverseScale = info.inverseScale;
        state.lodFade = info.lodFade;
        state.lights = lights;
        // Objects in a static batch get a lightmap scale of 1 and offset of 0 in place of their
        // renderer's own, so renderers with different values can still share one state and one
        // batch.
        state.lightmapST = object.staticBatchIndex != 0 ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : renderer.GetLightmapST();
        return state;
    }

    // StateOf(...).Equals(previous) without making the state: runs of equal draws are the rule,
    // and each field is read only when the ones before it matched.
    inline bool SameDrawState(const ForwardDrawState& previous, const RenderObjectData& object, const ObjectDrawInfo& info, const ObjectLightsBlock* lights,
                              uint32_t data, bool receiveShadows)
    {
        using Exact = ForwardDrawState::Exact;
        // This test has to cover the same fields with the same limits as StateOf and Equals. A
        // field added to one of them and not to the others would let draws of different state
        // share a set-up.
        const VisibleRenderer& node = *object.node;
        const BaseRenderer& renderer = *node.renderer;
        const Exact& p = previous.exact;
        if (p.material != object.material || p.shader != object.shader ||
            p.words[Exact::kSubShaderAndPass] != ForwardDrawState::Pair(info.subShaderIndex, (int)(data & kPassIndexMask)) ||
            p.words[Exact::kLightModeAndRendererType] != ForwardDrawState::Pair((int)((data >> kLightModeShift) & 0xFF), (int)renderer.GetRendererType()) ||
            p.words[Exact::kTransformTypeAndLightmap] != ForwardDrawState::Pair(node.transformInfo.transformType, object.lightmapIndex) ||
            p.words[Exact::kPropertiesHashAndShadows] != ForwardDrawState::Pair(renderer.GetCustomPropertiesHash(), receiveShadows ? 1 : 0))
            return false;
        // LOD fades less than 0.0625 apart count as equal, for example 0.50 and 0.55. The draw
        // loops still send each object's own fade to the device, so the tolerance decides about
        // the set-up and not about the value used.
        if (!FloatsClose(info.inverseScale, previous.inverseScale, 1e-6f) || !FloatsClose(info.lodFade, previous.lodFade, 0.0625f))
            return false;
        if (!FourFloatsEqual(object.staticBatchIndex != 0 ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : renderer.GetLightmapST(), previous.lightmapST))
            return false;
        return (lights == previous.lights && lights != nullptr) || LightsEqual(lights, previous.lights);
    }

    // Records go in draw order, their objects and renderers lie in list order and over the heap:
    // the loop asks for what a record ahead reads in steps, each from lines an earlier step
    // brought in.
    inline void FetchAhead(const ForwardRenderState& s, uint32_t r)
    {
        // The steps build on one another: eight records ahead the object and its draw info, six
        // ahead the node, four ahead the renderer's fields and two ahead its draw data. The index
        // reads and pointer reads in between are real loads, which is why each step checks its own
        // bound near the end of the list.
        const uint32_t count = s.records.size();
        const RenderPassRecord* records = s.records.data();
        if (r + 8 < count)
        {
            __builtin_prefetch(&s.objects[records[r + 8].objectIndex]);
            __builtin_prefetch(&s.drawInfo[records[r + 8].objectIndex]);
        }
        if (r + 6 < count)
        {
            const VisibleRenderer* node = s.objects[records[r + 6].objectIndex].node;
            __builtin_prefetch(node);
            __builtin_prefetch(&node->renderer);
        }
        if (r + 4 < count)
            s.objects[records[r + 4].objectIndex].node->renderer->PrefetchFields();
        if (r + 2 < count)
            s.objects[records[r + 2].objectIndex].node->renderer->PrefetchDrawData();
    }

    // Renders the shadow maps, binds the camera's target again if there were any, and draws the
    // sorted records. It changes the scissor, the shadow keywords, the sRGB write state and the
    // view matrix, and sets all of them again before it returns.
    void RenderForwardPasses(ForwardRenderState& s, RenderTexture* deferredMainShadow, bool afterPrePass, bool sRGBWrite, bool clear)
    {
        RenderLoop& loop = s.loop;
        GfxDevice& device = GetGfxDevice();
        const ForwardShadowHooks& hooks = GetForwardShadowHooks();
        // Passes of added lights narrow the scissor to the light's area on screen, so the state
        // found here is put back after each such light and at the end.
        const bool scissorWasOn = device.IsScissorEnabled();
        int scissor[4];
        device.GetScissorRect(scissor);
        const QualitySettings* quality = GetQualitySettingsPtr();
        // Soft shadows need a quality level above 1, a positive shadow distance and a device that
        // does not refuse them; without the hook the device counts as willing.
        const bool softAllowed = quality != nullptr && quality->GetCurrent().shadows > 1 && quality->GetCurrent().shadowDistance > 0.0f &&
                                 !(hooks.deviceRefusesSoftShadows != nullptr && hooks.deviceRefusesSoftShadows());
        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        const bool dualInForward = lightmaps != nullptr && lightmaps->GetUseDualLightmapsInForward();

        // Shadow maps first: they bind targets of their own.
        const bool shadowsPrepared = s.mainShadowedLight != nullptr || !s.shadowedLights.empty();
        ShadowedLightRecord mainRecord = { s.mainShadowedLight, nullptr, Matrix4x4f::identity, MinMaxBox() };
        bool mainFromDeferred = false;
        if (s.mainShadowedLight != nullptr)
        {
            const bool collects = hooks.deviceCollectsScreenSpaceShadows != nullptr && hooks.deviceCollectsScreenSpaceShadows();
            // A main shadow texture that the deferred path has collected already is used again. It
            // belongs to the caller, and the flag keeps it from being released at the end.
            if (collects && deferredMainShadow != nullptr)
            {
                mainRecord.texture = deferredMainShadow;
                mainFromDeferred = true;
            }
            else
            {
                mainRecord.receiverBounds = Padded(s.receiverBounds);
                ShadowCascades cascades = {};
                RenderForwardShadowMap(s, mainRecord, loop.shadowCullData, softAllowed, dualInForward, cascades);
                // Without a map the light is forgotten, so the base passes below draw it without a
                // shadow receiver.
                if (mainRecord.texture == nullptr)
                    s.mainShadowedLight = nullptr;
            }
        }
        for (ShadowedLightRecord& record : s.shadowedLights)
        {
            record.receiverBounds = Padded(record.receiverBounds);
            ShadowCascades cascades = {};
            RenderForwardShadowMap(s, record, loop.shadowCullData, softAllowed, false, cascades);
        }
        // The flag was settled before any map could fail, so the camera's target is bound again
        // even if no texture came out. The keywords left by the last map are cleared here too.
        if (shadowsPrepared)
        {
            loop.camera->SetupRender(Camera::kSetupRenderSetTarget);
            ClearShadowKeywords();
        }

        device.SetViewMatrix(loop.worldToCamera);
        // The empty state equals no draw, so the first record always goes through the full set-up.
        ForwardDrawState previous = ForwardDrawState::None();
        RenderQueueCallbackCursor callbacks(*loop.cullResults, loop.queueMin, loop.queueMax);
        device.SetSRGBWrite(sRGBWrite);
        // The clear comes after the sRGB switch, so it falls under the same write setting as the
        // draws.
        if (clear)
            loop.camera->Clear(false);

        const RenderSettings* settings = GetRenderSettingsPtr();
        const bool renderTexture = loop.camera->GetCurrentTargetTexture() != nullptr;
        const int viewport[4] = { (int)loop.renderRect.x, (int)loop.renderRect.y, (int)loop.renderRect.width, (int)loop.renderRect.height };
        // The bindings of the last set-up are kept for the records that continue its state. They
        // are null when the pass could not be applied, and those records then draw nothing either.
        const VertexChannelBindings* channels = nullptr;
        // Consecutive draws of one state go to the device together; whatever changes the state,
        // or draws in between, flushes them first.
        BatchRenderer batcher;
        int batchQueue = loop.queueMin;
        const uint32_t recordCount = s.records.size();
        const bool fetchAhead = recordCount > kFetchRenderersAheadFrom;
        // In locals: the draws' calls could otherwise change them, for all the compiler knows.
        const RenderPassRecord* const records = s.records.data();
        RenderObjectData* const objects = s.objects.data();
        const ObjectDrawInfo* const drawInfo = s.drawInfo.data();
        const uint8_t* const lightBuffer = s.lightBuffer.data();
        const uint8_t* const withinShadowRange = s.withinShadowRange.data();
        const ActiveLight* const mainShadowedLight = s.mainShadowedLight;
        const int lodFadeKeyword = GetLODFadeKeyword();
        // Whether the record at the index continues the current run: same queue, not an added
        // light's pass, the state of the one before it (and, when asked, outside static batches).
        struct NextRecord
        {
            const RenderPassRecord* record;
            RenderObjectData* object;
            const ObjectDrawInfo* info;
            int mode;
        };
        // Passes of added lights are turned away because they draw once per light with a set-up of
        // their own. The checks on queue, mode and batch need little memory and come first; the
        // full comparison of state comes last. The out parameter is filled just when the answer is
        // true.
        auto followsWithEqualState = [&](uint32_t index, bool unbatchedOnly, NextRecord& next) {
            const RenderPassRecord& record = records[index];
            RenderObjectData& object = objects[record.objectIndex];
            const int mode = (int)((record.data >> kLightModeShift) & 0xFF);
            if (object.queue != batchQueue || mode == ShaderLab::kLightModeForwardAdd || (unbatchedOnly && object.staticBatchIndex != 0))
                return false;
            if (fetchAhead)
                FetchAhead(s, index);
            const ObjectDrawInfo& info = drawInfo[record.objectIndex];
            const ObjectLightsBlock* block = reinterpret_cast<const ObjectLightsBlock*>(lightBuffer + info.lightOffset);
            const BaseRenderer& renderer = *object.node->renderer;
            const bool receives = shadowsPrepared && renderer.GetReceiveShadows() && withinShadowRange[record.objectIndex] != 0;
            if (!SameDrawState(previous, object, info, block, record.data, receives))
                return false;
            next = NextRecord{ &record, &object, &info, mode };
            return true;
        };
        for (uint32_t r = 0; r < recordCount; r++)
        {
            if (fetchAhead)
                FetchAhead(s, r);
            const RenderPassRecord& record = records[r];
            RenderObjectData& object = objects[record.objectIndex];
            const ObjectDrawInfo& info = drawInfo[record.objectIndex];
            const ObjectLightsBlock& block = *reinterpret_cast<const ObjectLightsBlock*>(lightBuffer + info.lightOffset);
            VisibleRenderer& node = *object.node;
            BaseRenderer& renderer = *node.renderer;
            const int lightMode = (int)((record.data >> kLightModeShift) & 0xFF);
            const int passIndex = (int)(record.data & kPassIndexMask);

            // A queue's callbacks draw after what the batch holds.
            if (object.queue != batchQueue)
            {
                batcher.Flush();
                batchQueue = object.queue;
            }
            // This runs for each record that reaches the outer loop, after the flush above, so a
            // callback finds the draws of earlier queues already on the device.
            callbacks.BeforeQueue(object.queue);
            const bool receiveShadows = shadowsPrepared && renderer.GetReceiveShadows() && withinShadowRange[record.objectIndex] != 0;
            const bool staticBatched = object.staticBatchIndex != 0;

            bool setupNeeded = true;
            // An added light's pass does not skip its set-up, even when its state equals the one
            // before, since its lights are bound one at a time below. Its state is still stored,
            // so that a base pass after it is seen as a change.
            if (lightMode != ShaderLab::kLightModeForwardAdd && SameDrawState(previous, object, info, &block, record.data, receiveShadows))
            {
                setupNeeded = false;
                // The set-up holds, but only static batches join after the deferred path, for
                // objects of several passes and for casters under the main shadowed light.
                const bool alone = afterPrePass || (record.data & kForwardSeveralPassesBit) != 0 ||
                                   (mainShadowedLight != nullptr && renderer.GetCastShadows());
                if (!staticBatched && alone)
                    batcher.Flush();
            }
            else
            {
                batcher.Flush();
                // The flush comes before the new state, since the draws still held were collected
                // under the old one.
                previous = StateOf(object, info, &block, record.data, receiveShadows);
            }

            if (settings != nullptr)
                settings->SetupAmbient();
            // Scale and fade are sent for each object, even when the set-up is skipped, because
            // equal states allow small differences in both.
            SetObjectScaleAndLODFade(device, info.lodFade, info.inverseScale, lodFadeKeyword);
            if (renderer.GetCustomProperties() != nullptr)
                BaseRenderer::ApplyCustomProperties(renderer, *object.material, object.shader, info.subShaderIndex);

            if (lightMode == ShaderLab::kLightModeForwardAdd)
            {
                const ActiveLight* const* lights = block.GetLights();
                for (int i = 0; i < block.pixelLightCount; i++)
                {
                    const ActiveLight& active = *lights[i];
                    const Light& light = *active.light;
                    // Just the last pixel light is faded; with three lights the factors are 1, 1
                    // and the block's last fade.
                    const float factor = i == block.pixelLightCount - 1 ? block.lastPixelLightFade : 1.0f;
                    SetupForwardAddLight(light, factor);
                    const bool directional = light.GetType() == Light::kDirectional;
                    // A directional light reaches the whole view, so it has no area to cut down
                    // to.
                    if (!directional)
                        SetLightScissorRect(active.screenRect, viewport, renderTexture, device);
                    bool keywordsSet = false;
                    if (receiveShadows && light.GetShadows() != ShadowSettings::kNoShadows)
                    {
                        for (const ShadowedLightRecord& shadowed : s.shadowedLights)
                        {
                            // The match is by the identity of the active light. A light whose map
                            // could not be made is skipped and drawn without shadows.
                            if (shadowed.light == &active && shadowed.texture != nullptr)
                            {
                                SetupShadowReceiver(*loop.camera, light, shadowed.texture, shadowed.worldToShadow, false);
                                SetShadowKeywords(light.GetType(), light.GetShadows(), directional, softAllowed);
                                keywordsSet = true;
                                break;
                            }
                        }
                    }
                    // The pass is applied again for each light, after the light's values and
                    // keywords are in place, because these have to be set when the pass picks them
                    // up.
                    const VertexChannelBindings* addChannels = object.material->ApplyPassOfShader(passIndex, object.shader, info.subShaderIndex);
                    if (addChannels != nullptr)
                    {
                        SetWorldTransform(device, node.transformInfo.worldMatrix, node.transformInfo.transformType);
                        renderer.Render(object.subsetIndex, *addChannels);
                    }
                    // Without this the next light of the object would be drawn with shadow
                    // keywords even if it had no map.
                    if (keywordsSet)
                        ClearShadowKeywords();
                    if (!directional)
                    {
                        if (scissorWasOn)
                            device.SetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
                        else
                            device.DisableScissor();
                    }
                }
                // These draws bypass the batch. The bindings of an earlier pass are still held,
                // but the next record that is not an added light's cannot equal the state just
                // stored, so it sets them afresh.
                continue;
            }
            if (setupNeeded)
            {
                switch (lightMode)
                {
                    case ShaderLab::kLightModeVertex:
                    case ShaderLab::kLightModeVertexLM:
                    case ShaderLab::kLightModeVertexLMRGBM:
                        // The identity keeps the transform of an earlier object out of the light
                        // set-up that follows; the object's own matrix is given with its draw.
                        device.SetWorldMatrix(Matrix4x4f::identity);
                        SetupLightmaps(lightmaps, object.lightmapIndex, previous.lightmapST, true);
                        SetupFixedFunctionLights(block.vertexLightCount, block.GetVertexLights());
                        break;
                    case ShaderLab::kLightModeForwardBase:
                        device.SetWorldMatrix(Matrix4x4f::identity);
                        SetupForwardBaseLights(block);
                        SetupLightmaps(lightmaps, object.lightmapIndex, previous.lightmapST, false);
                        // The light has to be both the one with the map and this object's main
                        // light; an object lit mainly by another light would otherwise get a
                        // foreign shadow.
                        if (receiveShadows && mainShadowedLight != nullptr && mainShadowedLight == block.mainLight)
                        {
                            const Light& main = *block.mainLight->light;
                            SetupShadowReceiver(*loop.camera, main, mainRecord.texture, mainRecord.worldToShadow, false);
                            SetShadowKeywords(main.GetType(), main.GetShadows(), true, softAllowed);
                        }
                        break;
                    default:
                    {
                        // Passes of the remaining modes get no lighting: lights off and all 27
                        // harmonics, nine for each of three colours, at zero. Otherwise they would
                        // see what the draw before them left behind.
                        device.DisableLights(0);
                        const float zeros[27] = {};
                        SetSHConstants(zeros);
                        SetupLightmaps(lightmaps, object.lightmapIndex, previous.lightmapST, false);
                        break;
                    }
                }
                // This comes after the set-up of lights, lightmaps and keywords, since those are
                // the inputs of the pass.
                channels = object.material->ApplyPassOfShader(passIndex, object.shader, info.subShaderIndex);
            }
            if (channels != nullptr)
                batcher.AddRenderObject(renderer, object.staticBatchIndex, object.subsetIndex, channels, node.transformInfo.worldMatrix, node.transformInfo.transformType);
            if (lightMode == ShaderLab::kLightModeForwardBase)
                ClearShadowKeywords();

            // The records after it in the same queue whose state equals this one's: each does
            // what the loop above does for an equal state, without the rest (the queue's
            // callbacks ran already, and no set-up is needed). First those that are mesh renderers
            // outside static batches drawn at once: the batch stays empty, so nothing waits to be
            // flushed, and what the batch renderer would ask of each is the state's.
            if (channels != nullptr && batcher.GetCollectedCount() == 0 && batcher.DrawsUnbatchedMeshesAtOnce() &&
                (uint32_t)previous.exact.words[ForwardDrawState::Exact::kLightModeAndRendererType] == kRendererMesh)
            {
                const bool forwardBase = lightMode == ShaderLab::kLightModeForwardBase;
                // The index moves on just for records drawn here. When the next one does not fit,
                // the loop ends on the last record drawn and the outer loop takes up the one after
                // it.
                for (; r + 1 < recordCount; r++)
                {
                    NextRecord next;
                    if (!followsWithEqualState(r + 1, true, next))
                        break;
                    RenderObjectData& nextObject = *next.object;
                    const ObjectDrawInfo& nextInfo = *next.info;
                    VisibleRenderer& nextNode = *nextObject.node;
                    BaseRenderer& nextRenderer = *nextNode.renderer;
                    if (settings != nullptr)
                        settings->SetupAmbient();
                    SetObjectScaleAndLODFade(device, nextInfo.lodFade, nextInfo.inverseScale, lodFadeKeyword);
                    if (nextRenderer.GetCustomProperties() != nullptr)
                        BaseRenderer::ApplyCustomProperties(nextRenderer, *nextObject.material, nextObject.shader, nextInfo.subShaderIndex);
                    device.SetWorldMatrixAndType(nextNode.transformInfo.worldMatrix, nextNode.transformInfo.transformType);
                    // The cast is valid because the renderer type is part of the state: the run
                    // began with a mesh renderer, and equal state means the same type.
                    static_cast<MeshRenderer&>(nextRenderer).Render(nextObject.subsetIndex, *channels);
                    if (forwardBase)
                        ClearShadowKeywords();
                }
            }
            // This takes the equal records that the loop above did not: members of static batches,
            // other renderer types, or runs for which the batch renderer collects. Where the loop
            // above stopped at a statically batched record, this one can carry on with the same
            // run.
            for (; r + 1 < recordCount; r++)
            {
                NextRecord next;
                if (!followsWithEqualState(r + 1, false, next))
                    break;
                RenderObjectData& nextObject = *next.object;
                const ObjectDrawInfo& nextInfo = *next.info;
                VisibleRenderer& nextNode = *nextObject.node;
                BaseRenderer& nextRenderer = *nextNode.renderer;
                const int nextMode = next.mode;
                // The rule is the same as for the first record of a run, and the two places have
                // to stay alike; otherwise an object could be batched or drawn alone depending on
                // its position in the run.
                const bool alone = afterPrePass || (next.record->data & kForwardSeveralPassesBit) != 0 || (mainShadowedLight != nullptr && nextRenderer.GetCastShadows());
                if (nextObject.staticBatchIndex == 0 && alone)
                    batcher.Flush();
                if (settings != nullptr)
                    settings->SetupAmbient();
                SetObjectScaleAndLODFade(device, nextInfo.lodFade, nextInfo.inverseScale, lodFadeKeyword);
                if (nextRenderer.GetCustomProperties() != nullptr)
                    BaseRenderer::ApplyCustomProperties(nextRenderer, *nextObject.material, nextObject.shader, nextInfo.subShaderIndex);
                if (channels != nullptr)
                    batcher.AddRenderObject(nextRenderer, nextObject.staticBatchIndex, nextObject.subsetIndex, channels, nextNode.transformInfo.worldMatrix,
                                            nextNode.transformInfo.transformType);
                if (nextMode == ShaderLab::kLightModeForwardBase)
                    ClearShadowKeywords();
            }
        }
        // Draws still held in the batch use the current keywords, scissor and shadow textures, so
        // they go out before any of these is reset or released.
        batcher.Flush();

        ClearShadowKeywords();
        if (scissorWasOn)
            device.SetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
        else
            device.DisableScissor();
        // Textures made in this call are released here. One handed in by the deferred path stays
        // with its owner.
        if (!mainFromDeferred)
            ReleaseTexture(mainRecord.texture);
        for (ShadowedLightRecord& record : s.shadowedLights)
            ReleaseTexture(record.texture);
        // The remaining callbacks run while the sRGB write setting is still that of the draws; it
        // is switched off after them.
        callbacks.Finish();
        device.SetSRGBWrite(false);
        device.SetViewMatrix(loop.worldToCamera);
    }
}

namespace ForwardShaderRenderLoopDetail
{
    // The passes and the light offset mean something just while known is true. It is set for a
    // choice that has a sub-shader and a pass list that fits an entry, in a call without lights,
    // probes or shadows, so the pass count read from a known choice is not -1.
    struct KeptChoice
    {
        ForwardSubShaderChoice choice;
        bool known = false;
        ForwardPassLists::Entry passes = {};
        int lightOffset = -1;
    };

    // From object k on, the objects whose choice is one of the kept ones and known (so that
    // they share its light block and passes): their draw info and pass records; returns the
    // first other object, with current the choice last used. Kept apart from the loop that calls
    // it, where everything else that loop does would crowd out the few values this one needs in
    // registers.
    __attribute__((noinline)) uint32_t AppendKnownChoices(const RenderObjectData* objects, uint32_t k, uint32_t count, const KeptChoice* kept,
                                                          int keptCount, const KeptChoice*& current, ObjectDrawInfo* drawInfo,
                                                          RenderPassRecords& records)
    {
        // In locals: the stores below could otherwise change them, for all the compiler knows.
        const KeptChoice* choice = current;
        // The one used before it, known too: lists often alternate between two.
        const KeptChoice* other = current;
        uint32_t size = records.size();
        uint32_t capacity = records.capacity();
        RenderPassRecord* out = records.data();
        for (; k < count; k++)
        {
            const RenderObjectData& object = objects[k];
            const bool lightmapped = object.lightmapIndex < kFirstNonLightmapIndex;
            if (!choice->choice.Matches(object, lightmapped))
            {
                // The choice used before is tried ahead of the search. With two shaders in turn, A
                // B A B, the two pointers swap places at each object and the table is not searched
                // again.
                const KeptChoice* found = other;
                if (!found->choice.Matches(object, lightmapped))
                {
                    int c = 0;
                    while (c < keptCount && !kept[c].choice.Matches(object, lightmapped))
                        c++;
                    // A choice that is not in the table, or is there but not yet known, ends the
                    // run. The caller then handles that object in full, which may make its choice
                    // known.
                    if (c == keptCount || !kept[c].known)
                        break;
                    found = &kept[c];
                }
                other = choice;
                choice = found;
            }
            const uint32_t passCount = (uint32_t)choice->passes.count;
            const VisibleRenderer& node = *object.node;
            drawInfo[k] = ObjectDrawInfo{ node.transformInfo.invScale, GetLODFade(node), choice->lightOffset, choice->choice.subShader };
            // Records are written through a raw pointer, so the container's own size lags behind.
            // It is brought up to date before the array grows, or the records written since would
            // not be carried over, and the pointer is fetched again afterwards. With 60 records,
            // room for 64 and 5 passes to add, the new capacity is at least 130.
            if (size + passCount > capacity)
            {
                records.resize_uninitialized(size);
                records.reserve(2 * (size + passCount));
                capacity = records.capacity();
                out = records.data();
            }
            for (uint32_t p = 0; p < passCount; p++)
                out[size + p] = RenderPassRecord{ (int32_t)k, choice->passes.passes[p] };
            size += passCount;
        }
        current = choice;
        // The container learns here how many records were written through the pointer.
        records.resize_uninitialized(size);
        return k;
    }
}

using namespace ForwardShaderRenderLoopDetail;

bool ForwardPassFilter(uint32_t availableOptions, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps,
                       bool vertexLitFallback, bool hasPixelLights)
{
    // Each required option has to be available. If a pass needs bits 101 and 001 are available,
    // 100 remains and the pass is refused.
    if ((requiredOptions & ~availableOptions) != 0)
        return false;
    // In the vertex-lit fallback one of the three vertex modes fits an object: the plain one
    // without a lightmap, or the lightmapped one that matches the encoding. Forward passes do not
    // draw there.
    if (vertexLitFallback)
    {
        switch (lightMode)
        {
            case ShaderLab::kLightModeAlways: return true;
            case ShaderLab::kLightModeVertex: return !lightmapped;
            case ShaderLab::kLightModeVertexLM: return lightmapped && !rgbmLightmaps;
            case ShaderLab::kLightModeVertexLMRGBM: return lightmapped && rgbmLightmaps;
            default: return false;
        }
    }
    switch (lightMode)
    {
        case ShaderLab::kLightModeAlways:
        case ShaderLab::kLightModeForwardBase: return true;
        // A pass for added lights is left out for an object without pixel lights, as it would have
        // no light to draw.
        case ShaderLab::kLightModeForwardAdd: return hasPixelLights;
        default: return false;
    }
}

ForwardDrawState ForwardDrawState::None()
{
    ForwardDrawState state;
    state.exact.material = nullptr;
    state.exact.shader = nullptr;
    state.exact.words[Exact::kSubShaderAndPass] = Pair(-1, -1);
    // The light mode is set to the count of modes, which no real pass has, and the null lights
    // below make the comparison fail on their own as well.
    state.exact.words[Exact::kLightModeAndRendererType] = Pair(ShaderLab::kLightModeCount, -1);
    state.exact.words[Exact::kTransformTypeAndLightmap] = Pair(-1, -1);
    state.exact.words[Exact::kPropertiesHashAndShadows] = Pair(0, 0);
    state.inverseScale = state.lodFade = 0.0f;
    state.lights = nullptr;
    state.lightmapST = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    return state;
}

bool ForwardDrawState::Equals(const ForwardDrawState& o) const
{
    static_assert(sizeof(Exact) == 2 * sizeof(void*) + Exact::kWordCount * sizeof(uint64_t), "the exact fields hold no padding");
    // Neighbours mostly share the material and pass: the exact fields first, the lights last.
    if (std::memcmp(&exact, &o.exact, sizeof(Exact)) != 0 || !FloatsClose(inverseScale, o.inverseScale, 1e-6f) ||
        !FloatsClose(lodFade, o.lodFade, 0.0625f) || !FourFloatsEqual(lightmapST, o.lightmapST))
        return false;
    // The same block needs no look inside, which is what makes the shared blocks of unlit lists
    // cheap. Two null pointers go on to the full test and are found unequal.
    return (lights == o.lights && lights != nullptr) || LightsEqual(lights, o.lights);
}

// Publishes what a shader needs to receive one light's shadow: the matrix, the texture, the fade
// and four sample offsets. It has to run before the pass is applied, and without a global property
// sheet it does nothing.
void SetupShadowReceiver(const Camera& camera, const Light& light, RenderTexture* texture, const Matrix4x4f& worldToShadow, bool noFade)
{
    using ShaderLab::FastPropertyName;
    ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet();
    if (globals == nullptr)
        return;
    // Built-in names are read from the device's values, never from the sheet.
    BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    auto setVector = [&](const char* name, const Vector4f& value) {
        const FastPropertyName property(name);
        if (property.IsBuiltin())
            builtins.SetVectorParam(property.BuiltinIndex(), value);
        else
            globals->SetVector(property, value);
    };
    const FastPropertyName world2Shadow("_World2Shadow");
    if (world2Shadow.IsBuiltin())
        builtins.SetMatrixParam(world2Shadow.BuiltinIndex(), worldToShadow);
    else
        globals->SetMatrix(world2Shadow, 1, worldToShadow.GetPtr());
    globals->SetTexture(FastPropertyName("_ShadowMapTexture"), texture);
    if (light.GetType() == Light::kPoint)
    {
        const Vector3f& p = light.GetWorldPosition();
        // The last component is the inverse range, so a shader can scale a distance by
        // multiplying: a range of 10 gives 0.1.
        setVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / light.GetRange()));
    }
    // Both vectors stay zero when no hook computes the fade.
    Vector4f fade(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4f centerAndType(0.0f, 0.0f, 0.0f, 0.0f);
    const ForwardShadowHooks& hooks = GetForwardShadowHooks();
    if (hooks.computeShadowFade != nullptr)
        hooks.computeShadowFade(camera, light, fade, centerAndType);
    setVector("duroz_LightmapFade", fade);
    // Without fading, the first two components are kept and the last two become 0.
    setVector("_LightShadowData", noFade ? Vector4f(fade.x, fade.y, 0.0f, 0.0f) : fade);
    setVector("duroz_ShadowFadeCenterAndType", centerAndType);
    // A null texture or a size of 0 counts as 1, which keeps the divisions below away from zero.
    const float w = texture != nullptr && texture->GetWidth() > 0 ? (float)texture->GetWidth() : 1.0f;
    const float h = texture != nullptr && texture->GetHeight() > 0 ? (float)texture->GetHeight() : 1.0f;
    // Half a texel in texture coordinates: a width of 1024 gives about 0.000488. The four offsets
    // are the combinations of plus and minus half a texel in both directions.
    const float a = 0.5f / w;
    const float b = 0.5f / h;
    setVector("_ShadowOffsets0", Vector4f(-a, -b, 0.0f, 0.0f));
    setVector("_ShadowOffsets1", Vector4f(a, -b, 0.0f, 0.0f));
    setVector("_ShadowOffsets2", Vector4f(-a, b, 0.0f, 0.0f));
    setVector("_ShadowOffsets3", Vector4f(a, b, 0.0f, 0.0f));
}

void RenderForwardObjects(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool afterPrePass, bool linear, bool clear)
{
    RenderForwardObjects(loop, objects, opaque, afterPrePass, nullptr, linear, clear);
}

void RenderForwardObjects(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool afterPrePass, RenderTexture* deferredMainShadow,
                          bool linear, bool clear)
{
    const ForwardShadowHooks& hooks = GetForwardShadowHooks();
    const QualitySettings* quality = GetQualitySettingsPtr();
    const float shadowDistance = quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    // Shadows are considered for opaque lists alone, and need a device that supports them, a
    // quality level that has them and a distance above zero. Without a hook or quality settings
    // there are none.
    const bool shadows = opaque && hooks.deviceSupportsShadows != nullptr && hooks.deviceSupportsShadows() && quality != nullptr &&
                         quality->GetCurrent().shadows != 0 && shadowDistance > 0.0f;
    const uint32_t available = GetAvailablePassOptions();
    // Neither GL ES device reports RGBM lightmaps.
    const bool rgbmLightmaps = false;
    const RenderSettings* settings = GetRenderSettingsPtr();
    ColorRGBAf ambient(0.0f, 0.0f, 0.0f, 0.0f);
    if (settings != nullptr)
    {
        ambient = settings->GetAmbientLight();
        // The conversion follows this call's linear argument and leaves alpha as it is.
        if (linear)
            ambient = ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b), ambient.a);
    }
    const int pixelLightLimit = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const bool dualLightmaps = lightmapSettings != nullptr && lightmapSettings->GetLightmapsMode() == LightmapSettings::kDualLightmaps;
    const CameraCullingResults& culled = *loop.cullResults;
    const ActiveLights& lights = culled.activeLights;

    const LightProbes* probes = GetLightProbes();
    // The offsets of the two shared light blocks, forward and vertex-lit; -1 until the first
    // object that needs one builds it.
    int sharedBlocks[2] = { -1, -1 };
    ForwardPassLists passLists;

    ForwardRenderState s(loop, objects);
    const uint32_t objectCount = objects.size();
    // The entries start out uninitialised, so each path through the loop below has to fill the one
    // of its object, including the path for objects that draw nothing.
    s.drawInfo.resize_uninitialized(objectCount);
    // Without lights, probes or shadows every object shares one of two blocks: room for those
    // keeps the call's temporary memory on the stack.
    const bool unlit = lights.lights.empty() && probes == nullptr && !shadows;
    s.lightBuffer.reserve((unlit ? 2 : objectCount) * (uint32_t)sizeof(ObjectLightsBlock));
    s.records.reserve(objectCount);
    s.withinShadowRange.resize_uninitialized(objectCount);
    if (objectCount != 0)
        std::memset(s.withinShadowRange.data(), 0, objectCount);
    // The sub-shader choices of the last few shaders: neighbours mostly share one. Without
    // lights, probes or shadows an object of a kept choice also shares the light block and the
    // passes of the choice's first object.
    enum
    {
        kKeptChoices = 4
    };
    KeptChoice kept[kKeptChoices];
    KeptChoice* current = &kept[0];
    int nextKept = 0;
    for (uint32_t k = 0; k < objectCount; k++)
    {
        const RenderObjectData& object = objects[k];
        ObjectDrawInfo& info = s.drawInfo[k];
        const bool lightmapped = object.lightmapIndex < kFirstNonLightmapIndex;
        if (!current->choice.Matches(object, lightmapped))
        {
            int c = 0;
            while (c < kKeptChoices && !kept[c].choice.Matches(object, lightmapped))
                c++;
            if (c == kKeptChoices)
            {
                c = nextKept;
                nextKept = (nextKept + 1) % kKeptChoices;
                // The kept choices are replaced in turn: a fifth combination takes the place of
                // the first. The known flag is dropped with it, because the stored passes and
                // light offset belong to the choice that was replaced.
                kept[c].choice.Choose(object, lightmapped);
                kept[c].known = false;
            }
            current = &kept[c];
        }
        const ForwardSubShaderChoice& choice = current->choice;
        if (choice.sub == nullptr)
        {
            info = ObjectDrawInfo{ 0.0f, 0.0f, 0, -1 };
            continue;
        }
        if (current->known)
        {
            const KeptChoice* used = current;
            // The call returns the first object it did not take, and the loop's own increment
            // follows, hence the -1. The choice comes back as a pointer to const and is turned
            // into a writable one through its index in the table.
            k = AppendKnownChoices(objects.data(), k, objectCount, kept, kKeptChoices, used, s.drawInfo.data(), s.records) - 1;
            current = &kept[used - kept];
            continue;
        }
        info = ObjectDrawInfo{ 0.0f, 0.0f, 0, -1 };
        const ShaderLab::SubShader& sub = *choice.sub;
        const bool fallback = choice.fallback;
        info.subShaderIndex = choice.subShader;
        // A new block is appended at the end of the buffer, so the size before the append is its
        // offset. For a shared block this is replaced below.
        info.lightOffset = (int)s.lightBuffer.size();

        const VisibleRenderer& node = *object.node;
        int lightCount = 0;
        // Without visible lights no object has any.
        const int* lightIndices = lights.lights.empty() ? nullptr : culled.GetObjectLights(object.node, lightCount);
        const bool noAddPasses = fallback || !sub.HasForwardAddPass();
        if (lights.lights.empty() && lightCount == 0 && (probes == nullptr || GetRendererUsingLightProbes(node.renderer, probes) == nullptr))
        {
            // Without lights or probes the block holds the ambient alone (nothing for the vertex-lit
            // fallback): one of each serves every object, and equal blocks let draw states match cheaply.
            int& shared = sharedBlocks[fallback ? 1 : 0];
            if (shared < 0)
                shared = (int)SelectForwardObjectLights(s.lightBuffer, lightIndices, lightCount, lights, node, lightmapped, dualLightmaps, fallback,
                                                        pixelLightLimit, noAddPasses, ambient);
            info.lightOffset = shared;
        }
        else
            SelectForwardObjectLights(s.lightBuffer, lightIndices, lightCount, lights, node, lightmapped, dualLightmaps, fallback, pixelLightLimit,
                                      noAddPasses, ambient);
        // The reference points into the light buffer and holds until the next append, so it is not
        // kept past this object. What is stored for later are offsets and pointers to the active
        // lights themselves.
        const ObjectLightsBlock& block = GetObjectLightsBlock(s.lightBuffer, (uint32_t)info.lightOffset);

        const AABB& bounds = node.transformInfo.worldAABB;
        if (shadows && hooks.isObjectWithinShadowRange != nullptr && hooks.isObjectWithinShadowRange(loop.shadowCullData, bounds))
        {
            // An object in range is noted before asking whether it receives shadows, since the
            // list is what the screen-space collection is given. The byte beside it lets the draw
            // loops test the range by object index.
            s.shadowRangeObjects.push_back((int)k);
            s.withinShadowRange[k] = 1;
            if (node.renderer->GetReceiveShadows())
            {
                if (block.mainLight != nullptr && block.mainLight->light->GetShadows() != ShadowSettings::kNoShadows)
                {
                    // The first shadowed main light in list order is taken for the whole call, and
                    // just its own receivers widen the bounds.
                    if (s.mainShadowedLight == nullptr)
                        s.mainShadowedLight = block.mainLight;
                    if (block.mainLight == s.mainShadowedLight)
                        Grow(s.receiverBounds, bounds);
                }
                if (!fallback && sub.GetForwardAddShadows())
                {
                    const ActiveLight* const* pixelLights = block.GetLights();
                    for (int i = 0; i < block.pixelLightCount; i++)
                    {
                        const ActiveLight* active = pixelLights[i];
                        const Light& light = *active->light;
                        if (light.GetShadows() == ShadowSettings::kNoShadows)
                            continue;
                        ShadowedLightRecord* found = nullptr;
                        for (ShadowedLightRecord& record : s.shadowedLights)
                        {
                            if (record.light == active)
                                found = &record;
                        }
                        if (found != nullptr)
                        {
                            // The light has a record already, so its receiver bounds grow and no
                            // second record is made; two would mean two maps for one light.
                            Grow(found->receiverBounds, bounds);
                            continue;
                        }
                        const Vector3f viewPosition = loop.worldToCamera.MultiplyPoint3(light.GetWorldPosition());
                        // The view looks along negative z, so -z minus the range is the depth at
                        // which the light's reach begins. With a shadow distance of 50, a light 60
                        // deep with range 15 begins at 45 and is kept, and one with range 5 begins
                        // at 55 and gets no map. Directional lights have no such limit.
                        if (light.GetType() == Light::kDirectional || -viewPosition.z - light.GetRange() <= shadowDistance)
                        {
                            ShadowedLightRecord record = { active, nullptr, Matrix4x4f::identity, MinMaxBox() };
                            Grow(record.receiverBounds, bounds);
                            s.shadowedLights.push_back(record);
                        }
                    }
                }
            }
        }
        info.inverseScale = node.transformInfo.invScale;
        info.lodFade = GetLODFade(node);

        const bool hasPixelLights = block.pixelLightCount > 0;
        const ForwardPassLists::Entry& list = passLists.Find(sub, available, lightmapped, rgbmLightmaps, fallback, hasPixelLights);
        if (list.count >= 0)
        {
            for (int p = 0; p < list.count; p++)
                s.records.push_back(RenderPassRecord{ (int32_t)k, list.passes[p] });
            // Sharing is allowed just for unlit lists. Otherwise two objects of one choice could
            // have different light blocks, or differ in whether an added light's pass draws at
            // all.
            if (unlit)
            {
                current->passes = list;
                current->lightOffset = info.lightOffset;
                current->known = true;
            }
        }
        else
            ForEachForwardPass(sub, available, lightmapped, rgbmLightmaps, fallback, hasPixelLights,
                               [&](uint32_t data) { s.records.push_back(RenderPassRecord{ (int32_t)k, data }); });
    }
    // The sort moves the records and not the objects, so the object indices in them stay valid for
    // the draw info, the light blocks and the shadow flags.
    SortRenderPassRecords(s.records, objects, opaque ? RenderPassRecordOrder::kForwardOpaque : RenderPassRecordOrder::kForwardTransparent);

    RenderTexture* target = loop.camera->GetCurrentTargetTexture();
    // The device converts on writing just in linear rendering, and then for the default target or
    // a render texture that is itself marked as sRGB.
    const bool sRGBWrite = linear && (target == nullptr || target->GetSRGBReadWrite());
    RenderForwardPasses(s, deferredMainShadow, afterPrePass, sRGBWrite, clear);
}
