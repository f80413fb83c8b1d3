/*
 * Lights objects in three steps: a base pass writes normals, depth and a stencil stamp per object,
 * the lights add up in a light buffer by testing those stamps, and a final pass draws the objects
 * again with that buffer bound. RenderPrePassObjects runs the steps in this order and carries
 * their shared state in a PrePassContext. The normals texture and the light buffer take turns as
 * colour over one depth-stencil surface, which is how a light finds the pixels it may touch.
 * Objects without a usable sub-shader are handed back as leftovers, and
 * RenderDepthTexturesAfterPrePass can draw further objects into the depth textures.
 */
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/ObjectLightsBlock.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShadowHooks.h"
#include "Runtime/Camera/RenderLoops/LightmapSetup.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRenderGlobals.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/ImmediateDrawing.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace PrePassRenderLoopDetail
{
    using ShaderLab::FastPropertyName;

    // The stencil byte is split so that one compare answers several questions: 0x80 marks a drawn
    // object, 0x40 one without lightmap or probe light, 0x20 one wholly past the shadow distance,
    // 0x10 is scratch space for light volumes, and the low four bits stand for layers. An object
    // without baked light, past the shadow distance and in the layer that owns bit 3, is stamped
    // 0x80 + 0x40 + 0x20 + 0x08 = 0xE8.
    enum
    {
        kPrePassPathIndex = 3,
        kStencilBaseObject = 0x80,
        kStencilRealtimeLit = 0x40,
        kStencilBeyondShadows = 0x20,
        kStencilVolume = 0x10,
        // Every bit but kStencilVolume (0xFF - 0x10), so stamping an object cannot disturb the bit
        // the light volumes toggle.
        kBaseWriteMask = 0xEF,
        // Compare functions and stencil operations as the devices number them.
        kCompareEqual = 3,
        kCompareLessEqual = 4,
        kCompareGreater = 5,
        kCompareNotEqual = 6,
        kCompareAlways = 8,
        kStencilKeep = 0,
        kStencilZero = 1,
        kStencilReplace = 2,
        kStencilInvert = 5,
        kHideAndDontSave = 13
    };

    // Indexed by LightVolumeKind, so the order must follow that enum's values. VolumeMesh returns
    // before the lookup for the quad.
    const char* const kVolumeMeshNames[] = { "", "icosphere.fbx", "icosahedron.fbx", "pyramid.fbx" };

    struct Names
    {
        FastPropertyName lightPos{ "_LightPos" }, lightDir{ "_LightDir" }, lightColor{ "_LightColor" }, lightTexture0{ "_LightTexture0" },
            lightBuffer{ "_LightBuffer" }, lightAsQuad{ "_LightAsQuad" }, shadowMapTexture{ "_ShadowMapTexture" },
            lightTextureB0{ "_LightTextureB0" }, cameraDepthTexture{ "_CameraDepthTexture" }, cameraNormalsTexture{ "_CameraNormalsTexture" },
            cameraDepthNormalsTexture{ "_CameraDepthNormalsTexture" }, ambient{ "duroz_Ambient" }, lightmapFade{ "duroz_LightmapFade" },
            shadowFadeCenterAndType{ "duroz_ShadowFadeCenterAndType" }, lightShadowData{ "_LightShadowData" },
            shadowOffsets[4] = { FastPropertyName("_ShadowOffsets0"), FastPropertyName("_ShadowOffsets1"), FastPropertyName("_ShadowOffsets2"),
                                 FastPropertyName("_ShadowOffsets3") },
            lightMatrix0{ "_LightMatrix0" }, world2Shadow{ "_World2Shadow" };
    };
    // Built on the first call and not at program start, which keeps the names out of static
    // initialisation, whose order across source files is not defined.
    const Names& GetNames()
    {
        static const Names names;
        return names;
    }

    int HDRKeyword()
    {
        static const int keyword = CreateShaderKeyword("HDR_LIGHT_PREPASS_ON");
        return keyword;
    }

    // Built-in names go to the device's values, the rest to the global sheet.
    void SetGlobalVector(const FastPropertyName& name, const Vector4f& value)
    {
        if (name.IsBuiltin())
            GetGfxDevice().GetBuiltinParamValues().SetVectorParam(name.BuiltinIndex(), value);
        else if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
            globals->SetVector(name, value);
    }

    // Follows the same split as SetGlobalVector; the sheet is told the number of floats, 16 for a
    // full matrix. With no global sheet the value is dropped.
    void SetGlobalMatrix(const FastPropertyName& name, const Matrix4x4f& value)
    {
        if (name.IsBuiltin())
            GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(name.BuiltinIndex(), value);
        else if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
            globals->SetMatrix(name, 16, value.GetPtr());
    }

    void SetGlobalTexture(const FastPropertyName& name, Texture* texture)
    {
        if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
            globals->SetTexture(name, texture);
    }

    // Alpha passes through unconverted in both cases.
    ColorRGBAf Linearised(const ColorRGBAf& c, bool linear)
    {
        if (!linear)
            return c;
        return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
    }

    ColorRGBAf AmbientLight(bool linear)
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        return settings != nullptr ? Linearised(settings->GetAmbientLight(), linear) : ColorRGBAf(0, 0, 0, 0);
    }

    // Made once; a failed lookup is tried again at the next use.
    Duroz::Material* BuiltinMaterial(int& materialID, const char* shaderName)
    {
        if (materialID != 0)
        {
            // The material is remembered by instance id, not by pointer, so one that has been
            // destroyed in the meantime resolves to null and is made anew below instead of being
            // used after its end.
            if (Duroz::Material* made = PPtr<Duroz::Material>::FromInstanceID(materialID).Resolve())
                return made;
            materialID = 0;
        }
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
        if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
            return nullptr;
        Duroz::Material* material = Duroz::Material::CreateMaterial(shader, kHideAndDontSave);
        if (material != nullptr)
            materialID = material->GetInstanceID();
        return material;
    }

    int g_LightingMaterialID = 0;
    int g_CollectMaterialID = 0;
    int g_CombineMaterialID = 0;

    Duroz::Material* LightingMaterial() { return BuiltinMaterial(g_LightingMaterialID, "Hidden/Internal-PrePassLighting"); }

    // Null means "draw a quad", both for the quad kind and for a mesh resource that cannot be
    // found; DrawLightVolume and RenderLight rely on that.
    Mesh* VolumeMesh(LightVolumeKind kind)
    {
        if (kind == kLightVolumeQuad)
            return nullptr;
        return GetBuiltinResourceTable().GetResource<Mesh>(kVolumeMeshNames[kind]);
    }

    Shader* FindSupportedShader(const char* name)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        return shader != nullptr && shader->IsSupported() ? shader : nullptr;
    }

    bool IsGLES20(const GfxDevice& device)
    {
        const int renderer = device.GetRenderer();
        return renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES20Desktop;
    }

    // Takes a pooled texture, makes sure it exists on the device and hands it to the loop's list
    // of temporaries, so callers here never release it themselves. Returns null when either step
    // fails, and callers have to check.
    RenderTexture* TakeTexture(RenderLoop& loop, int width, int height, int depthFormat, int format, uint32_t flags, bool pointFilter)
    {
        RenderTexture* texture = GetTemporaryRenderTexturePool().GetTemporary(width, height, depthFormat, format, flags, kRTReadWriteLinear, 1);
        if (texture == nullptr)
            return nullptr;
        if (pointFilter)
            texture->SetFilterMode(0);
        texture = RenderTexture::EnsureCreated(texture);
        if (texture != nullptr)
            loop.AddTemporaryTexture(texture);
        return texture;
    }

    // Pairs the colour of one texture with the depth-stencil of another. This lets the normals
    // texture and the light buffer share the depth and the stamps the base pass wrote.
    void BindWithDepth(RenderTexture* texture, RenderSurfaceHandle depth, uint32_t flags)
    {
        const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
        SetRenderTargets(1, &color, depth, texture, 0, kCubeFaceUnknown, flags);
    }

    // The compare function can differ between front and back faces, but the three operations are
    // the same for both. The reference value is not part of the state; it is given when the state
    // is set.
    const DeviceStencilState* Stencil(bool enable, int readMask, int writeMask, int funcFront, int funcBack, int pass, int fail, int depthFail)
    {
        GfxStencilState s;
        s.stencilEnable = enable ? 1 : 0;
        s.readMask = (uint8_t)readMask;
        s.writeMask = (uint8_t)writeMask;
        s.stencilFuncFront = funcFront;
        s.stencilFuncBack = funcBack;
        s.stencilPassOpFront = s.stencilPassOpBack = pass;
        s.stencilFailOpFront = s.stencilFailOpBack = fail;
        s.stencilZFailOpFront = s.stencilZFailOpBack = depthFail;
        return GetGfxDevice().CreateStencilState(s);
    }

    const DeviceStencilState* DisabledStencil() { return Stencil(false, 0xFF, 0xFF, kCompareAlways, kCompareAlways, kStencilKeep, kStencilKeep, kStencilKeep); }

    void SetRaster(int cullMode)
    {
        GfxRasterState raster;
        raster.cullMode = cullMode;
        GfxDevice& device = GetGfxDevice();
        device.SetRasterState(device.CreateRasterState(raster));
    }

    void SetDepth(bool write, int func)
    {
        GfxDevice& device = GetGfxDevice();
        device.SetDepthState(device.CreateDepthState(GfxDepthState(write, func)));
    }

    // The mask 15 covers all four colour channels. With 0 a draw still runs its depth and stencil
    // tests, which is what marking a light volume needs.
    void SetColorWrites(bool on)
    {
        GfxBlendState blend;
        blend.renderTargetWriteMask = on ? 15 : 0;
        GfxDevice& device = GetGfxDevice();
        device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    }

    // An index already chosen for the object wins; otherwise the shader is asked for its best
    // sub-shader on this render path. The result is -1 when there is no runtime shader.
    int SubShaderOf(const RenderObjectData& object)
    {
        if (object.subShaderIndex != -1)
            return object.subShaderIndex;
        const ShaderLab::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        return runtime != nullptr ? runtime->GetBestSubShaderForPath(kPrePassPathIndex) : -1;
    }

    // Turns any index outside the shader's range, -1 included, into null. Base, repeated depth and
    // final pass all pick through SubShaderOf and this check, so they agree on which objects
    // belong to this path.
    const ShaderLab::SubShader* SubShaderAt(const RenderObjectData& object, int index)
    {
        const ShaderLab::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || index < 0 || index >= runtime->GetSubShaderCount())
            return nullptr;
        return &runtime->GetSubShader(index);
    }

    // The light mode sits in the upper 16 bits and the options in the lower ones: 0x00050003 gives
    // 5.
    int LightModeOf(const ShaderLab::SubShader& sub, int pass) { return sub.GetPass(pass)->GetLightModeAndOptions() >> 16; }

    void Grow(MinMaxBox& box, const AABB& bounds)
    {
        box.Encapsulate(bounds.m_Center - bounds.m_Extent);
        box.Encapsulate(bounds.m_Center + bounds.m_Extent);
    }

    // State passed from step to step. It holds references to locals of RenderPrePassObjects and
    // must not outlive that call. depthSurface may be switched to a separate depth texture after
    // the base pass, and receiverBounds grows in the base pass before the lights read it.
    struct PrePassContext
    {
        RenderLoop& loop;
        RenderObjectDataContainer& objects;
        const LayerStencilBits& layers;
        RenderTexture* target;
        RenderSurfaceHandle depthSurface;
        // What the base pass stamped for each object.
        dynamic_array<uint8_t>& stencilValues;
        MinMaxBox receiverBounds;
        Vector4f fade;
        bool hdr;
        bool linear;
    };

    // Higher key first on ties only where the order says so; NaN distances last.
    bool PrePassObjectLess(const RenderObjectData& a, const RenderObjectData& b)
    {
        if (const int c = CompareSortingLayerAndOrder(a.sortingKey, b.sortingKey))
            return c < 0;
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.lightmapIndex != b.lightmapIndex)
            return a.lightmapIndex < b.lightmapIndex;
        // Descending, unlike the keys around it, so objects with a positive batch index come
        // before those with 0, which RenderFinalPass treats as not batched.
        if (a.staticBatchIndex != b.staticBatchIndex)
            return a.staticBatchIndex > b.staticBatchIndex;
        if (a.material != b.material)
        {
            // Compares ids and not addresses, so the order does not depend on where the materials
            // were allocated. A null material counts as id 0.
            const int idA = a.material != nullptr ? a.material->GetInstanceID() : 0;
            const int idB = b.material != nullptr ? b.material->GetInstanceID() : 0;
            return idA < idB;
        }
        return CompareRenderDistance(a.distance, b.distance, false) < 0;
    }

    // Applying the pass yields the vertex channels the shader wants, so it has to come before the
    // mesh is drawn. Null channels mean the pass could not be applied, and the draw is skipped.
    void DrawObjectPass(const RenderObjectData& object, int pass, int subShader)
    {
        const VertexChannelBindings* channels = object.material->ApplyPassOfShader(pass, object.shader, subShader);
        if (channels == nullptr)
            return;
        VisibleRenderer& node = *object.node;
        SetWorldTransform(GetGfxDevice(), node.transformInfo.worldMatrix, node.transformInfo.transformType);
        node.renderer->Render(object.subsetIndex, *channels);
    }

    // Sets what stays the same across all passes of one object: scale, LOD fade and the renderer's
    // own property values. It must run before DrawObjectPass, because the pass is applied with
    // these values.
    void PrepareObject(const RenderObjectData& object, int subShader)
    {
        const VisibleRenderer& node = *object.node;
        SetObjectScaleAndLODFade(GetGfxDevice(), GetLODFade(node), node.transformInfo.invScale);
        BaseRenderer::ApplyCustomProperties(*node.renderer, *object.material, object.shader, subShader);
    }

    // Intermediate renderers are ruled out before the probe lookup. The base pass uses the answer
    // to choose the stamp and the final pass to choose the coefficients.
    bool UsesProbes(bool probes, BaseRenderer& renderer)
    {
        return probes && renderer.GetRendererType() != kRendererIntermediate && GetRendererUsingLightProbes(&renderer, GetLightProbes()) != nullptr;
    }

    bool ProbesExist()
    {
        const LightProbes* probes = GetLightProbes();
        return probes != nullptr && probes->GetProbeCount() > 0;
    }

    // Draws normals and depth, stamps the stencil, records each stamp in stencilValues and grows
    // the receiver bounds that the shadow maps will be fitted to. Null means there was no normals
    // texture and no object was drawn or sorted out.
    RenderTexture* RenderBasePass(PrePassContext& c, RenderObjectDataContainer& leftovers)
    {
        GfxDevice& device = GetGfxDevice();
        Camera& camera = *c.loop.camera;
        const ShadowCullData* shadowData = static_cast<const ShadowCullData*>(c.loop.shadowCullData);
        const QualitySettings* quality = GetQualitySettingsPtr();
        // Without cull data the range falls back to the quality level's shadow distance, capped by
        // the far plane; without quality settings it is 0.
        const float shadowRange =
            shadowData != nullptr ? shadowData->shadowDistance : std::min(camera.GetFar(), quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f);
        device.SetUserBackfaceMode(false);
        const DeviceStencilState* stencil =
            Stencil(true, 0xFF, kBaseWriteMask, kCompareAlways, kCompareAlways, kStencilReplace, kStencilKeep, kStencilKeep);

        RenderTexture* normals = TakeTexture(c.loop, -1, -1, 0, 0, 0, true);
        if (normals == nullptr)
            return nullptr;
        // A camera that does not clear keeps the depth already in its target, so objects drawn
        // earlier still hide later ones. The normals are cleared in both cases, since the texture
        // comes from the pool.
        const bool dontClear = camera.GetClearFlags() == Camera::kDontClear;
        BindWithDepth(normals, c.depthSurface, dontClear ? kSetActiveHintColor : kSetActiveHintColor | kSetActiveHintDepth);
        const float clearColor[4] = { 0, 0, 0, 0 };
        device.Clear(dontClear ? kGfxClearColor : kGfxClearAll, clearColor, 1.0f, 0);
        device.SetViewMatrix(c.loop.worldToCamera);

        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        // With dual lightmaps probes do not count here, so a probe-lit object that is not
        // lightmapped keeps kStencilRealtimeLit and falls into a light's first pass, not its
        // second.
        const bool probes = ProbesExist() && !(lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDualLightmaps);
        leftovers.reserve(leftovers.size() + c.objects.size() / 16);
        const Matrix4x4f& m = c.loop.worldToCamera;
        for (const RenderObjectData& object : c.objects)
        {
            VisibleRenderer& node = *object.node;
            BaseRenderer& renderer = *node.renderer;
            const AABB& bounds = node.transformInfo.worldAABB;
            bool withinShadowRange = true;
            if (object.viewDepth > shadowRange)
            {
                const Vector3f& e = bounds.m_Extent;
                // Elements 2, 6 and 10 are the camera's depth row, so the sum is how far the box
                // reaches towards the camera. At depth 55 with range 50, looking straight down an
                // axis, an extent of 3 gives 52 and lies beyond; an extent of 6 gives 49 and is
                // still within.
                const float nearest = object.viewDepth - (std::fabs(m[2]) * e.x + std::fabs(m[6]) * e.y + std::fabs(m[10]) * e.z);
                withinShadowRange = nearest <= shadowRange;
            }
            const int subShader = SubShaderOf(object);
            const ShaderLab::SubShader* sub = SubShaderAt(object, subShader);
            if (sub == nullptr)
            {
                // A leftover is not drawn here but may still receive shadows later, so its box has
                // to be part of the area the shadow maps cover.
                if (withinShadowRange && renderer.GetReceiveShadows())
                    Grow(c.receiverBounds, bounds);
                leftovers.push_back(object);
                continue;
            }
            PrepareObject(object, subShader);
            int value = kStencilBaseObject | kStencilRealtimeLit;
            // Objects with baked light lose kStencilRealtimeLit, which is how a light that is
            // already in the lightmaps can leave them out.
            if (UsesProbes(probes, renderer) || renderer.IsLightmapped())
                value = kStencilBaseObject;
            if (!withinShadowRange)
                value += kStencilBeyondShadows;
            const uint32_t layer = renderer.GetLayer();
            // The layer bit is at most 3, so the shift stays inside the low four bits. Layers no
            // light excludes have -1 and leave no mark.
            const int layerBit = layer < 32 ? c.layers.bits[layer] : -1;
            if (layerBit >= 0)
                value |= 1 << layerBit;
            // The index comes from the object's address in the container, so the loop must go by
            // reference over unchanged, contiguous storage. RenderDepthAgain reads the value back
            // by the same index.
            c.stencilValues[&object - c.objects.begin()] = (uint8_t)value;
            Grow(c.receiverBounds, bounds);
            for (int p = 0; p < sub->GetPassCount(); p++)
            {
                if (LightModeOf(*sub, p) != ShaderLab::kLightModePrePassBase)
                    continue;
                // Draws go out one by one, so stencil and pass are set for each.
                device.SetStencilState(stencil, value);
                DrawObjectPass(object, p, subShader);
            }
        }
        return normals;
    }

    // Every base pass again into a depth texture of its own, for devices whose depth-stencil
    // buffer cannot be read. The lights test this texture's stencil from here on, so the
    // objects stamp it as they stamped the first.
    void RenderDepthAgain(PrePassContext& c, RenderTexture* depth)
    {
        GfxDevice& device = GetGfxDevice();
        RenderTexture::SetActive(depth);
        const float clearColor[4] = { 0, 0, 0, 0 };
        device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
        device.SetViewMatrix(c.loop.worldToCamera);
        const DeviceStencilState* stencil =
            Stencil(true, 0xFF, kBaseWriteMask, kCompareAlways, kCompareAlways, kStencilReplace, kStencilKeep, kStencilKeep);
        // Runs by index because each object's stamp is looked up in stencilValues. Leftovers are
        // skipped as in the base pass, so their entries stay 0 and unused.
        for (size_t i = 0; i < c.objects.size(); i++)
        {
            const RenderObjectData& object = c.objects[i];
            const int subShader = SubShaderOf(object);
            const ShaderLab::SubShader* sub = SubShaderAt(object, subShader);
            if (sub == nullptr)
                continue;
            PrepareObject(object, subShader);
            for (int p = 0; p < sub->GetPassCount(); p++)
            {
                if (LightModeOf(*sub, p) != ShaderLab::kLightModePrePassBase)
                    continue;
                device.SetStencilState(stencil, c.stencilValues[i]);
                DrawObjectPass(object, p, subShader);
            }
        }
    }

    // Leftovers the lighting shadows or the camera's depth texture need in the depth buffer.
    void RenderLeftoversIntoDepth(PrePassContext& c, const RenderObjectDataContainer& leftovers, const ActiveLights& lights, RenderTexture* normals,
                                  RenderTexture* separateDepth)
    {
        if (leftovers.empty() || !GetGraphicsCaps().hasStencilDepthTexture)
            return;
        // Bit 0 of the mode asks for a depth texture.
        const bool depthMode = (c.loop.camera->GetDepthTextureMode() & 1) != 0;
        const Light* main = lights.hasMainLight && !lights.lights.empty() ? lights.lights[0].light : nullptr;
        const bool mainShadows = main != nullptr && main->GetType() == Light::kDirectional && main->GetShadows() != ShadowSettings::kNoShadows;
        if (!depthMode && !mainShadows)
            return;
        Shader* depthShader = FindSupportedShader("Hidden/Camera-DepthTexture");
        if (depthShader == nullptr)
            return;
        RenderObjectDataContainer drawn(kMemTempAlloc);
        for (const RenderObjectData& object : leftovers)
        {
            // When the camera wants a depth texture every leftover goes in. For the main light's
            // shadows alone, only those that receive shadows and whose shader has a caster pass
            // are worth drawing.
            if (depthMode || (object.node->renderer->GetReceiveShadows() && object.shader != nullptr && object.shader->GetShadowCasterPass() != nullptr))
                drawn.push_back(object);
        }
        if (drawn.empty())
            return;
        // The colour surface has to belong with the depth surface in use: if RenderDepthAgain made
        // a separate texture, c.depthSurface already points to that one.
        RenderTexture* colorOwner = separateDepth != nullptr ? separateDepth : normals;
        BindWithDepth(colorOwner, c.depthSurface, 0);
        RenderObjectsWithReplacement(drawn, depthShader, "RenderType");
    }

    // Corners of the rectangle (viewport units) at camera distance z, in camera space.
    void RectCorners(const Camera& camera, const Rectf& r, float z, Vector3f out[4])
    {
        // The order is (x, y), (x, y + h), (x + w, y + h), (x + w, y). CollectShadows maps its own
        // corners onto this order by index, so a change here must be made there too.
        const float xs[4] = { r.x, r.x, r.x + r.width, r.x + r.width };
        const float ys[4] = { r.y, r.y + r.height, r.y + r.height, r.y };
        for (int i = 0; i < 4; i++)
            out[i] = camera.ViewportToCameraPoint(Vector3f(xs[i], ys[i], z));
    }

    // Draws the shape that covers the light's reach: a scaled mesh for spot and point lights, else
    // a quad over the light's screen rectangle. Shader, stencil, depth and culling are the
    // caller's to set beforehand, since the marking and lighting passes both draw through here.
    void DrawLightVolume(const Camera& camera, const ActiveLight& active, const Vector3f& position, const Matrix4x4f& lightMatrix, bool asQuad)
    {
        const Light& light = *active.light;
        const LightVolumeKind kind = ChooseLightVolume(active, asQuad);
        Mesh* mesh = VolumeMesh(kind);
        GfxDevice& device = GetGfxDevice();
        if (mesh != nullptr)
        {
            VertexChannelBindings channels;
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            Matrix4x4f matrix;
            if (kind == kLightVolumePyramid)
            {
                const float cotangent = light.GetCotanHalfSpotAngle();
                // The half width at the far end is range times the tangent of the half angle. With
                // range 10 and a half angle of 45 degrees the cotangent is 1 and the side 10; at
                // 30 degrees it is about 1.732 and the side about 5.77. A cotangent of 0 or less
                // would break the division, so the range stands in.
                const float side = cotangent > 0.0f ? light.GetRange() / cotangent : light.GetRange();
                matrix = lightMatrix;
                matrix.Scale(Vector3f(side, side, light.GetRange()));
            }
            else
            {
                matrix.SetTranslate(position);
                matrix.Scale(Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
            }
            DrawMeshNowMatrix(channels, *mesh, matrix, -1);
            return;
        }
        ViewProjectionScope scope(device);
        Vector3f corners[4];
        // Just past the near plane, by a thousandth of its distance. The corners travel as
        // normals, which gives the shader a camera-space point for each corner while the vertices
        // themselves are in viewport units.
        RectCorners(camera, active.screenRect, camera.GetNear() * 1.001f, corners);
        LoadOrtho(0.0f, camera.GetFar(), true, device);
        const Rectf& r = active.screenRect;
        const float xs[4] = { r.x, r.x, r.x + r.width, r.x + r.width };
        const float ys[4] = { r.y, r.y + r.height, r.y + r.height, r.y };
        device.ImmediateBegin(kPrimitiveQuads);
        for (int i = 0; i < 4; i++)
        {
            device.ImmediateNormal(corners[i].x, corners[i].y, corners[i].z);
            device.ImmediateVertex(xs[i], ys[i], 0.0f);
        }
        device.ImmediateEnd();
    }

    // State shared by all lights of one frame. lightBuffer starts null and is filled by the first
    // light that is drawn, so a view without lights never takes a buffer of full size.
    struct LightPassSetup
    {
        int qualityShadows;
        bool dualLightmaps;
        ShadowCullData shadowData;
        bool hasShadowData;
        RenderTexture* lightBuffer;
        Duroz::Material* lighting;
    };

    void TakeLightBuffer(PrePassContext& c, LightPassSetup& s)
    {
        GfxDevice& device = GetGfxDevice();
        s.lightBuffer = TakeTexture(c.loop, -1, -1, 0, c.hdr ? (int)device.GetDefaultHDRRTFormat() : 0, 0, true);
        if (s.lightBuffer == nullptr)
            return;
        BindWithDepth(s.lightBuffer, c.depthSurface, kSetActiveHintColor);
        // The HDR buffer starts black and the other one white, so white means "no light" there.
        // RenderLightBuffer and RenderFinalPass follow the same rule in their fallbacks.
        const float clear[4] = { c.hdr ? 0.0f : 1.0f, c.hdr ? 0.0f : 1.0f, c.hdr ? 0.0f : 1.0f, c.hdr ? 0.0f : 1.0f };
        device.Clear(kGfxClearColor, clear, 1.0f, 0);
    }

    void SetShadowOffsets(RenderTexture* texture)
    {
        const Names& n = GetNames();
        const float w = texture != nullptr && texture->GetWidth() > 0 ? (float)texture->GetWidth() : 1.0f;
        const float h = texture != nullptr && texture->GetHeight() > 0 ? (float)texture->GetHeight() : 1.0f;
        // Half a texel along each diagonal, the four sample points around a shadow lookup. For a
        // map 1024 wide the x offset is 0.5 / 1024, about 0.00049. A size of 0 is taken as 1 to
        // avoid dividing by it.
        SetGlobalVector(n.shadowOffsets[0], Vector4f(-0.5f / w, -0.5f / h, 0, 0));
        SetGlobalVector(n.shadowOffsets[1], Vector4f(0.5f / w, -0.5f / h, 0, 0));
        SetGlobalVector(n.shadowOffsets[2], Vector4f(-0.5f / w, 0.5f / h, 0, 0));
        SetGlobalVector(n.shadowOffsets[3], Vector4f(0.5f / w, 0.5f / h, 0, 0));
    }

    // The directional light's shadow map seen from the camera: one quad over the screen whose
    // normals carry the far plane's corners, read against the camera depth texture.
    RenderTexture* CollectShadows(PrePassContext& c, RenderTexture* shadowMap)
    {
        Duroz::Material* collect = BuiltinMaterial(g_CollectMaterialID, "Hidden/Internal-PrePassCollectShadows");
        if (collect == nullptr)
            return nullptr;
        RenderTexture* screen = GetTemporaryRenderTexturePool().GetTemporary(-1, -1, 0, 0, 0, kRTReadWriteLinear, 1);
        if (screen == nullptr)
            return nullptr;
        GfxDevice& device = GetGfxDevice();
        RenderTexture::SetActive(screen);
        const float clear[4] = { 1, 0, 1, 0 };
        device.Clear(kGfxClearColor | kGfxClearDepth, clear, 1.0f, 0);
        Camera& camera = *c.loop.camera;
        Vector3f corners[4];
        RectCorners(camera, Rectf(0, 0, 1, 1), camera.GetFar(), corners);
        LoadOrtho(-1.0f, 100.0f, false, device);
        // The shadow map must be set on the material before SetPass, which applies the material's
        // current values.
        collect->SetTexture(GetNames().shadowMapTexture, shadowMap);
        if (collect->SetPass(0) != nullptr)
        {
            const float us[4] = { 0, 1, 1, 0 };
            const float vs[4] = { 0, 0, 1, 1 };
            // Corner order of RectCorners: (0,0), (0,1), (1,1), (1,0).
            const int corner[4] = { 0, 3, 2, 1 };
            device.ImmediateBegin(kPrimitiveQuads);
            for (int i = 0; i < 4; i++)
            {
                const Vector3f& p = corners[corner[i]];
                device.ImmediateTexCoordAll(us[i], vs[i], 0.0f);
                device.ImmediateNormal(p.x, p.y, p.z);
                device.ImmediateVertex(us[i], vs[i], 0.1f);
            }
            device.ImmediateEnd();
        }
        // Also returned when the pass could not be set; it then holds just the clear colour.
        return screen;
    }

    // Null, with the no-shadow keywords, when the light is drawn unshadowed.
    RenderTexture* RenderLightShadows(PrePassContext& c, LightPassSetup& s, const ActiveLight& active, const Matrix4x4f& savedView,
                                      const Matrix4x4f& savedProjection)
    {
        const ForwardShadowHooks& hooks = GetForwardShadowHooks();
        const Light& light = *active.light;
        GfxDevice& device = GetGfxDevice();
        const int type = light.GetType();
        // Quality 1 lowers any shadowed light to type 1, so a light asking for 2 gets 1. At other
        // levels the light keeps its own type, and an unshadowed light stays unshadowed.
        const int shadowType = s.qualityShadows == 1 && light.GetShadows() != ShadowSettings::kNoShadows ? 1 : light.GetShadows();
        if (hooks.setShadowKeywords != nullptr)
            hooks.setShadowKeywords(type, shadowType, false, shadowType == 2);
        device.SetViewMatrix(c.loop.worldToCamera);
        device.SetStencilState(DisabledStencil(), 0);
        ShadowedLightRecord record = { &active, nullptr, Matrix4x4f::identity, c.receiverBounds };
        ShadowCascades cascades = {};
        RenderTexture* shadowMap = nullptr;
        // Both the hook and the cull data are needed; without either, shadowMap stays null and the
        // light falls through to the unshadowed branch below.
        if (hooks.renderShadowMap != nullptr && s.hasShadowData)
            shadowMap = hooks.renderShadowMap(&s.shadowData, record, c.receiverBounds, !s.dualLightmaps, cascades);
        RenderTexture* texture = nullptr;
        const Names& n = GetNames();
        if (shadowMap != nullptr)
        {
            SetGlobalVector(n.lightShadowData, Vector4f(1.0f - light.GetShadowSettings().m_Strength, 0, 0, 0));
            if (type == Light::kDirectional)
            {
                SetGlobalMatrix(n.world2Shadow, cascades.worldToShadow[0]);
                SetCascadeShaderParams(cascades.worldToShadow, cascades.splitDistances, cascades.splitSpheres);
                texture = CollectShadows(c, shadowMap);
                // After collecting, the map itself is no longer needed for a directional light, as
                // the screen-space texture takes its place. It is released even when collecting
                // failed.
                GetTemporaryRenderTexturePool().ReleaseTemporary(shadowMap);
                if (texture != nullptr)
                {
                    if (hooks.setShadowKeywords != nullptr)
                        hooks.setShadowKeywords(type, shadowType, true, shadowType == 2);
                    if (shadowType == 2 && SoftShadowsAvailable())
                    {
                        const ShadowSettings& settings = light.GetShadowSettings();
                        // The blur hands back the texture to use from here on, so the result must
                        // replace the old pointer.
                        texture = BlurScreenSpaceShadows(texture, c.loop.camera->GetFar(), settings.m_Softness, settings.m_SoftnessFade);
                    }
                }
            }
            else
            {
                if (type == Light::kSpot)
                    SetGlobalMatrix(n.world2Shadow, cascades.worldToShadow[0]);
                // Spot and point lights sample their shadow map directly, so here the map is the
                // result and the caller releases it.
                texture = shadowMap;
            }
        }
        if (texture == nullptr)
        {
            if (hooks.clearShadowKeywords != nullptr)
                hooks.clearShadowKeywords();
        }
        else
        {
            SetShadowOffsets(texture);
            s.lighting->SetTexture(n.shadowMapTexture, texture);
        }
        // Rendering and collecting shadows bound other targets and matrices. The light volume is
        // drawn right after this, so light buffer, view, projection and frustum planes all have to
        // be put back, whether or not a shadow came out.
        if (s.lightBuffer != nullptr)
            BindWithDepth(s.lightBuffer, c.depthSurface, kSetActiveHintColor);
        device.SetViewMatrix(savedView);
        device.SetProjectionMatrix(savedProjection);
        UpdateFrustumPlanes(device);
        device.SetUserBackfaceMode(false);
        return texture;
    }

    // Adds one light to the light buffer. It fills in the material's light values, renders shadows
    // if wanted, may mark the volume in the stencil, then shades in one or two passes. The shadow
    // texture is returned for the main light only; for others it is released here.
    RenderTexture* RenderLight(PrePassContext& c, LightPassSetup& s, const ActiveLight& active, bool isMain, const Matrix4x4f& savedView,
                               const Matrix4x4f& savedProjection)
    {
        const Light& light = *active.light;
        const Names& n = GetNames();
        GfxDevice& device = GetGfxDevice();
        Duroz::Material& lighting = *s.lighting;
        const int lm = active.lightmappingForRender;
        const Matrix4x4f lightMatrix = light.GetLocalToWorldMatrixNoScale();
        const Vector3f position = lightMatrix.GetPosition();
        const Vector3f direction(lightMatrix[8], lightMatrix[9], lightMatrix[10]);
        // Must come before the shadows, because RenderLightShadows binds this buffer again at its
        // end.
        if (s.lightBuffer == nullptr)
            TakeLightBuffer(c, s);
        light.SetLightKeyword();

        const ColorRGBAf base = Linearised(light.GetColor(), c.linear);
        // The colour is converted to linear space before this factor is applied: a channel of 0.5
        // at intensity 1 becomes 1.0.
        const float scale = light.GetIntensity() * 2.0f;
        const ColorRGBAf color(base.r * scale, base.g * scale, base.b * scale, base.a * scale);

        const int type = light.GetType();
        const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
        Matrix4x4f lightTextureMatrix = worldToLight;
        if (type == Light::kDirectional)
        {
            Matrix4x4f t, sc;
            t.SetTranslate(Vector3f(0.5f, 0.5f, 0));
            // Maps light space to cookie coordinates with the light's axis at the centre. With
            // size 10 the factor is 0.1, so a point 5 units to the side lands at 0.5 + 0.5 = 1.0,
            // the edge of the cookie. Size 0 is taken as factor 1.
            const float inv = light.GetCookieSize() != 0.0f ? 1.0f / light.GetCookieSize() : 1.0f;
            sc.SetScale(Vector3f(inv, inv, 0));
            lightTextureMatrix = t * sc * worldToLight;
        }
        else if (type == Light::kSpot)
        {
            Matrix4x4f t, p, sc;
            // Translating after the projection adds half of w, so a point on the spot's axis ends
            // at 0.5 once divided by w, the middle of the cookie.
            t.SetTranslate(Vector3f(0.5f, 0.5f, 0));
            p.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0f, light.GetRange());
            sc.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
            lightTextureMatrix = t * p * sc * worldToLight;
        }
        SetGlobalMatrix(n.lightMatrix0, lightTextureMatrix);
        if (Texture* cookie = light.GetCookie())
            lighting.SetTexture(n.lightTexture0, cookie);
        else if (type == Light::kSpot)
        {
            RenderSettings* settings = GetRenderSettingsPtr();
            lighting.SetTexture(n.lightTexture0, settings != nullptr ? settings->GetSpotCookie() : nullptr);
        }

        const bool reachesNear = active.intersectsNear != 0;
        const bool reachesFar = active.intersectsFar != 0;
        const bool volumeLight = type == Light::kSpot || type == Light::kPoint;
        // A volume cut by both the near and the far plane has no complete set of faces to test
        // against depth, so it is drawn as a quad like a directional light.
        bool asQuad = type == Light::kDirectional || (reachesNear && reachesFar) || !volumeLight;
        // A light whose volume mesh is missing still lights its pixels, drawn as a quad.
        if (!asQuad && VolumeMesh(ChooseLightVolume(active, false)) == nullptr)
            asQuad = true;
        lighting.SetFloat(n.lightAsQuad, asQuad ? 1.0f : 0.0f);
        const float range = light.GetRange();
        // The fourth component is the inverse square of the range, 0.01 for a range of 10, or 0
        // when the range is 0.
        lighting.SetColor(n.lightPos, ColorRGBAf(position.x, position.y, position.z, range != 0.0f ? 1.0f / (range * range) : 0.0f));
        lighting.SetColor(n.lightDir, ColorRGBAf(direction.x, direction.y, direction.z, 0.0f));
        lighting.SetColor(n.lightColor, color);
        lighting.SetTexture(n.lightTextureB0, GetAttenuationTexture());

        RenderTexture* shadow = nullptr;
        // An empty receiver box means nothing could show a shadow, so no map is rendered. The
        // other branch clears the shadow keywords, which may still be set from the light before.
        if (active.shadowedLight != nullptr && !c.receiverBounds.IsEmpty() && s.qualityShadows != 0)
            shadow = RenderLightShadows(c, s, active, savedView, savedProjection);
        else if (const ForwardShadowHooks& hooks = GetForwardShadowHooks(); hooks.clearShadowKeywords != nullptr)
            hooks.clearShadowKeywords();

        // With lm 0, one pass reaches every stamped object. With lm 1 and no dual lightmaps, one
        // pass reaches just objects without baked light (reference 0xC0). Otherwise a second pass
        // with reference 0x80 follows for objects with baked light, limited to those within the
        // shadow distance.
        int passCount = 1;
        int bases[2] = { 0, 0 };
        if (lm == 1 && !s.dualLightmaps)
            bases[0] = kStencilRealtimeLit;
        else if (lm != 0)
        {
            passCount = 2;
            bases[0] = kStencilRealtimeLit;
            bases[1] = 0;
        }
        int excluded = 0;
        const uint32_t cullingMask = light.GetCullingMask();
        if (cullingMask != 0xFFFFFFFFu)
        {
            for (int layer = 0; layer < 32; layer++)
            {
                // Collects the stencil bits of layers this light does not reach. If it leaves out
                // the layer owning bit 3, excluded is 0x08; the light then compares that bit
                // against 0, so objects in that layer fail the test.
                if ((cullingMask & (1u << layer)) == 0 && c.layers.bits[layer] >= 0)
                    excluded |= 1 << c.layers.bits[layer];
            }
        }

        // Marking pays for itself by limiting shading to pixels inside the volume, but it needs
        // both sets of faces on screen. It is limited to lights with a single shading pass, since
        // that pass wipes the mark and a second one would find nothing.
        const bool marked = !reachesNear && !reachesFar && lm == 0 && volumeLight && !asQuad;
        if (marked)
        {
            if (Duroz::Material* plain = Duroz::Material::GetBuiltinDiffuseMaterial())
                plain->SetPass(0);
            SetColorWrites(false);
            SetRaster(kCullOff);
            SetDepth(false, kCompareLessEqual);
            const int func = excluded != 0 ? kCompareNotEqual : kCompareAlways;
            // With culling off, each face behind the scene's surface flips the volume bit. A
            // surface inside the volume has one face behind it, so the bit ends up set; one in
            // front of the volume has two and gets it back to 0; one behind the volume has none.
            device.SetStencilState(Stencil(true, 0xFF, kStencilVolume, func, func, kStencilKeep, kStencilKeep, kStencilInvert), excluded | 0xC0);
            DrawLightVolume(*c.loop.camera, active, position, lightMatrix, asQuad);
            SetColorWrites(true);
        }

        const Vector4f& f = c.fade;
        for (int p = 0; p < passCount; p++)
        {
            const bool second = p == 1;
            const bool firstOrOnly = lm == 0 || !second;
            // The fade terms swap places between passes: the first fades the shadow, with zeros
            // for the lightmap, and the second fades the lightmap, with zeros for the shadow. With
            // lm 0 the single pass counts as a first one.
            SetGlobalVector(n.lightmapFade, Vector4f(f.x, f.y, firstOrOnly ? 0.0f : f.z, firstOrOnly ? 0.0f : f.w));
            SetGlobalVector(n.lightShadowData,
                            Vector4f(1.0f - light.GetShadowSettings().m_Strength, f.y, firstOrOnly ? f.z : 0.0f, firstOrOnly ? f.w : 0.0f));
            if (ShaderLab::PropertySheet* sheet = lighting.GetPropertySheet())
            {
                // Cookies sample their top level: screen-space derivatives jump at volume edges.
                if (ShaderLab::TexEnv* cookie = sheet->GetTexEnv(n.lightTexture0))
                    cookie->SetMipBias(-8.0f);
            }
            // The material's second pass serves HDR; a shader with fewer than two passes falls
            // back to the first.
            const int pass = lighting.GetPassCount() >= 2 && c.hdr ? 1 : 0;
            if (lighting.SetPass(pass) == nullptr)
                continue;
            // Only bits that matter are read. A light with lm 0 that leaves out no layer reads
            // just 0x80 and so ignores baked light and distance; the second pass also reads 0x20
            // against 0, which rejects objects past the shadow distance.
            int readMask = (lm == 0 ? kStencilBaseObject : kStencilBaseObject | kStencilRealtimeLit) | (second ? kStencilBeyondShadows : 0) | excluded;
            int reference = kStencilBaseObject + bases[p];
            int writeMask = 0xFF;
            int op = kStencilKeep;
            if (marked)
            {
                reference |= kStencilVolume;
                readMask |= kStencilVolume;
                writeMask = kStencilVolume;
                // Zero applies on pass, on fail and on depth fail, with the write mask confined to
                // the volume bit. Drawing the volume therefore lights the marked pixels and wipes
                // the mark in one go, ready for the next light.
                op = kStencilZero;
            }
            device.SetStencilState(Stencil(true, readMask, writeMask, kCompareEqual, kCompareEqual, op, op, op), reference);
            // When the camera may be inside the volume, its front faces are clipped away. The back
            // faces are drawn instead, where they lie behind the scene's surface, so each pixel is
            // still shaded once.
            if (reachesNear && !reachesFar && volumeLight && !asQuad)
            {
                SetRaster(kCullFront);
                SetDepth(false, kCompareGreater);
            }
            else
            {
                SetRaster(kCullBack);
                SetDepth(false, kCompareLessEqual);
            }
            DrawLightVolume(*c.loop.camera, active, position, lightMatrix, asQuad);
        }
        if (isMain)
            return shadow;
        GetTemporaryRenderTexturePool().ReleaseTemporary(shadow);
        return nullptr;
    }

    // Draws all lights, publishes the depth and normals textures they read, and returns the main
    // light's shadow. The light buffer comes back through the last parameter and can be null if no
    // texture could be had.
    RenderTexture* RenderLightBuffer(PrePassContext& c, const ActiveLights& lights, TextureID depthTextureID, RenderTexture* normals,
                                     RenderTexture*& lightBuffer)
    {
        GfxDevice& device = GetGfxDevice();
        LightPassSetup s = {};
        const QualitySettings* quality = GetQualitySettingsPtr();
        s.qualityShadows = quality != nullptr ? quality->GetCurrent().shadows : 0;
        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        s.dualLightmaps = lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDualLightmaps;
        if (const ShadowCullData* data = static_cast<const ShadowCullData*>(c.loop.shadowCullData))
        {
            s.shadowData = *data;
            s.hasShadowData = true;
        }
        if (!c.receiverBounds.IsEmpty())
        {
            // Gives flat receivers some thickness: a ground plane with y from 0 to 0 becomes -0.01
            // to 0.01, so fitting a shadow volume to the box does not meet a zero size.
            const Vector3f pad(0.01f, 0.01f, 0.01f);
            c.receiverBounds = MinMaxBox(c.receiverBounds.m_Min - pad, c.receiverBounds.m_Max + pad);
        }
        s.lighting = LightingMaterial();
        const Names& n = GetNames();
        if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
        {
            if (GetGraphicsCaps().hasStencilDepthTexture)
                globals->SetTextureID(n.cameraDepthTexture, depthTextureID, normals->GetWidth(), normals->GetHeight(), c.target->GetTexelSizeX(),
                                      c.target->GetTexelSizeY(), c.target->GetUVScaleX(), c.target->GetUVScaleY());
            globals->SetTexture(n.cameraNormalsTexture, normals);
        }
        device.SetUserBackfaceMode(false);
        RenderTexture* mainShadow = nullptr;
        {
            DeviceMatricesScope matrices(device);
            // The camera's matrices as they are before any light. Each shadowed light changes them
            // and RenderLightShadows restores these copies.
            const Matrix4x4f savedView = device.GetViewMatrix();
            const Matrix4x4f savedProjection = device.GetProjectionMatrix();
            device.SetWorldMatrix(Matrix4x4f::identity);
            // Without the lighting shader every light is left out; the final pass then reads the
            // unlit buffer.
            if (s.lighting != nullptr)
            {
                // The main light sits at index 0 and is drawn after the others, so its shadow
                // texture and shader values are the last ones set. The others are skipped when off
                // screen.
                const size_t first = lights.hasMainLight ? 1 : 0;
                for (size_t i = first; i < lights.lights.size(); i++)
                {
                    if (lights.lights[i].onScreen)
                        RenderLight(c, s, lights.lights[i], false, savedView, savedProjection);
                }
                if (lights.hasMainLight && !lights.lights.empty())
                    mainShadow = RenderLight(c, s, lights.lights[0], true, savedView, savedProjection);
            }
            // This shadow is kept beyond the lighting step for the caller, so the loop takes
            // charge of it instead of it being released like the others.
            if (mainShadow != nullptr)
                c.loop.AddTemporaryTexture(mainShadow);
            const ForwardShadowHooks& hooks = GetForwardShadowHooks();
            if (hooks.clearShadowKeywords != nullptr)
                hooks.clearShadowKeywords();
            const Vector4f& f = c.fade;
            // The lights have overwritten this value per pass. The final pass needs one for
            // lightmaps: the real fade with dual lightmaps, otherwise a constant 1.
            SetGlobalVector(n.lightmapFade, Vector4f(f.x, f.y, s.dualLightmaps ? f.z : 1.0f, s.dualLightmaps ? f.w : 1.0f));
            device.SetStencilState(DisabledStencil(), 0);
            if (s.lightBuffer == nullptr)
            {
                // No light took a buffer, so a small one filled with the "no light" colour is
                // enough: every sample of it reads the same.
                s.lightBuffer = TakeTexture(c.loop, 16, 16, 0, 0, 0, false);
                if (s.lightBuffer != nullptr)
                {
                    RenderTexture::SetActive(s.lightBuffer);
                    const float v = c.hdr ? 0.0f : 1.0f;
                    const float clear[4] = { v, v, v, v };
                    device.Clear(kGfxClearColor, clear, 1.0f, 0);
                }
            }
        }
        lightBuffer = s.lightBuffer;
        return mainShadow;
    }

    // Draws each object a second time with its own material, now reading the light buffer and
    // adding lightmaps, probes and ambient light. It binds the camera's target first, because the
    // earlier steps left other textures bound.
    void RenderFinalPass(PrePassContext& c, RenderTexture* lightBuffer)
    {
        GfxDevice& device = GetGfxDevice();
        Camera& camera = *c.loop.camera;
        device.SetUserBackfaceMode(false);
        RenderTexture::SetActive(c.target);
        // Conversion on write is for linear rendering straight to the target; an HDR result stays
        // linear. It is switched off again at the end so later draws are not affected.
        device.SetSRGBWrite(!c.hdr && c.linear && (c.target == nullptr || c.target->GetSRGBReadWrite()));
        camera.Clear(true);
        const Names& n = GetNames();
        if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
        {
            Texture* buffer = lightBuffer;
            // Matches the clear colours of TakeLightBuffer, so a missing buffer looks the same as
            // one no light has touched.
            if (buffer == nullptr)
                buffer = c.hdr ? (Texture*)GetBlackTexture() : (Texture*)GetWhiteTexture();
            globals->SetTextureWithScaleAndOffset(n.lightBuffer, buffer, 1.0f, 1.0f, 0.0f, 0.0f);
        }
        if (c.hdr)
            g_ShaderKeywords.Enable(HDRKeyword());
        else
            g_ShaderKeywords.Disable(HDRKeyword());
        const bool probes = ProbesExist();
        const ColorRGBAf ambient = AmbientLight(c.linear);
        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        device.SetViewMatrix(c.loop.worldToCamera);
        for (const RenderObjectData& object : c.objects)
        {
            const int subShader = SubShaderOf(object);
            const ShaderLab::SubShader* sub = SubShaderAt(object, subShader);
            if (sub == nullptr)
                continue;
            BaseRenderer& renderer = *object.node->renderer;
            // Batched objects get scale 1 and offset 0, so their lightmap coordinates are used as
            // they stand.
            const Vector4f st = object.staticBatchIndex != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapST();
            PrepareObject(object, subShader);
            for (int p = 0; p < sub->GetPassCount(); p++)
            {
                if (LightModeOf(*sub, p) != ShaderLab::kLightModePrePassFinal)
                    continue;
                SetupLightmaps(lightmaps, object.lightmapIndex, st, false);
                // Zeroed for each pass, so an object without probes starts from nothing and the
                // ambient light added below is all it gets.
                float sh[27] = {};
                if (UsesProbes(probes, renderer))
                {
                    Renderer* probeRenderer = GetRendererUsingLightProbes(&renderer, GetLightProbes());
                    // Interpolation starts from the centre of the object's world box, but the
                    // renderer may answer with another position to sample at.
                    const Vector3f position = probeRenderer->GetLightProbeInterpolationPosition(object.node->transformInfo.worldAABB.m_Center);
                    float weights[4];
                    float t = 0.0f;
                    int cell = -1;
                    GetInterpolatedLightProbe(GetLightProbes(), position, probeRenderer, sh, cell, weights, t);
                }
                // The first coefficient of each colour channel is the constant one, so ambient
                // light comes equally from all directions, on top of any probe light.
                sh[0] += ambient.r * 3.5449078f;
                sh[1] += ambient.g * 3.5449078f;
                sh[2] += ambient.b * 3.5449078f;
                SetSHConstants(sh);
                DrawObjectPass(object, p, subShader);
            }
        }
        device.SetSRGBWrite(false);
    }
}

using namespace PrePassRenderLoopDetail;

// Finds the layers at least one light leaves out, as only those need telling apart in the stencil.
// Lights with an empty culling mask are passed over, since they would put all 32 layers on the
// list. Without lights the mask is 0 and no bit is given.
void BuildLayerStencilBits(LayerStencilBits& out)
{
    uint32_t shared = 0xFFFFFFFFu;
    if (const LightManager* manager = GetLightManager())
    {
        for (const Light* light = manager->GetFirstLight(); light != nullptr; light = light->GetNextInList())
        {
            if (light->GetCullingMask() != 0)
                shared &= light->GetCullingMask();
        }
    }
    out.mask = ~shared;
    out.count = 0;
    int given = 0;
    for (int layer = 0; layer < 32; layer++)
    {
        out.bits[layer] = -1;
        if ((out.mask & (1u << layer)) == 0)
            continue;
        // Bits go from 3 down to 0 in layer order: if layers 8 and 10 are left out by some light,
        // layer 8 gets bit 3 and layer 10 bit 2. From the fifth layer on, count still rises but
        // the layer keeps -1.
        if (given < 4)
            out.bits[layer] = 3 - given++;
        out.count++;
    }
}

LightVolumeKind ChooseLightVolume(const ActiveLight& active, bool asQuad)
{
    if (asQuad || active.light == nullptr)
        return kLightVolumeQuad;
    switch (active.light->GetType())
    {
        // A point light taller than a quarter of the screen gets the rounder mesh, which wastes
        // fewer pixels around the sphere; exactly 0.25 still uses the simpler one.
        case Light::kPoint: return active.screenRect.height > 0.25f ? kLightVolumeIcosphere : kLightVolumeIcosahedron;
        case Light::kSpot: return kLightVolumePyramid;
        default: return kLightVolumeQuad;
    }
}

// Only looks the material up and never makes it, so the result is null until the lighting pass has
// run or if the material is gone.
Duroz::Material* GetPrePassLightingMaterial()
{
    return g_LightingMaterialID != 0 ? PPtr<Duroz::Material>::FromInstanceID(g_LightingMaterialID).Resolve() : nullptr;
}

void RenderPrePassObjects(RenderLoop& loop, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers, RenderTexture*& depthTexture,
                          RenderTexture*& depthNormalsTexture, RenderTexture*& mainShadow, const ActiveLights& lights, bool linear,
                          bool& depthResolved)
{
    depthTexture = depthNormalsTexture = mainShadow = nullptr;
    depthResolved = false;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *loop.camera;
    // std::sort is the introsort the order asks for.
    std::sort(objects.begin(), objects.end(), PrePassObjectLess);

    Vector4f fade(0, 0, 0, 0), fadeCenter(0, 0, 0, 0);
    CalculateShadowFadeParams(camera, 1.0f, fade, fadeCenter);
    const Names& n = GetNames();
    // Set before the base pass so that its shaders see defined values; the lighting step changes
    // lightmapFade again for each light.
    SetGlobalVector(n.lightmapFade, fade);
    SetGlobalVector(n.shadowFadeCenterAndType, fadeCenter);
    const ColorRGBAf ambient = AmbientLight(linear);
    SetGlobalVector(n.ambient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));

    RenderTexture* target = RenderTexture::EnsureCreated(camera.GetCurrentTargetTexture());
    if (target == nullptr)
    {
        // Nothing to share depth and stencil with: the forward path draws everything.
        for (const RenderObjectData& object : objects)
            leftovers.push_back(object);
        return;
    }
    LayerStencilBits layers;
    BuildLayerStencilBits(layers);
    // Keeps materials' own stencil settings from overwriting the stamps while the base and light
    // passes depend on them. Every way out after this point has to switch it back on.
    ShaderLab::SetShadersCanUseStencil(false);

    dynamic_array<uint8_t> stencilValues(kMemTempAlloc);
    stencilValues.resize_initialized(objects.size(), 0);
    PrePassContext c{ loop, objects, layers, target, target->GetDepthSurfaceHandle(), stencilValues, MinMaxBox(), fade, camera.IsHDRActive(), linear };
    RenderTexture* normals = RenderBasePass(c, leftovers);
    if (normals == nullptr)
    {
        ShaderLab::SetShadersCanUseStencil(true);
        RenderTexture::SetActive(target);
        return;
    }
    // By default the normals texture stands in for the depth texture: it is what
    // RenderDepthTexturesAfterPrePass pairs with the target's depth surface while depthResolved is
    // false.
    depthTexture = normals;

    TextureID depthID = target->GetSecondaryTextureID();
    RenderTexture* separateDepth = nullptr;
    if (IsGLES20(device))
    {
        separateDepth = TakeTexture(loop, -1, -1, 2, 1, 0, true);
        if (separateDepth != nullptr)
        {
            RenderDepthAgain(c, separateDepth);
            depthTexture = separateDepth;
            // From here on leftovers and lights use the separate texture's depth and stencil. The
            // two have to change together with depthID, or the lights would test one depth and
            // read another.
            c.depthSurface = separateDepth->GetDepthSurfaceHandle();
            depthID = separateDepth->GetTextureID();
            depthResolved = true;
        }
    }
    // Must come before the copy below, so that the copy holds the leftovers' depth as well.
    RenderLeftoversIntoDepth(c, leftovers, lights, normals, separateDepth);
    if (device.GetRenderer() == kGfxRendererOpenGLES30)
    {
        if (RenderTexture* copy = TakeTexture(loop, -1, -1, target->GetDepthFormat(), 1, 4, true))
        {
            // The lights read depth from the copy while c.depthSurface stays bound for the stencil
            // test, so no surface is read and used as a target at once.
            device.ResolveDepthIntoTexture(copy->GetColorSurfaceHandle(), copy->GetDepthSurfaceHandle());
            depthTexture = copy;
            depthID = copy->GetTextureID();
            depthResolved = true;
        }
    }

    RenderTexture* lightBuffer = nullptr;
    mainShadow = RenderLightBuffer(c, lights, depthID, normals, lightBuffer);
    // The stamps have served their purpose once the lights are done, so the final pass may use the
    // materials' stencil settings again.
    ShaderLab::SetShadersCanUseStencil(true);
    if (camera.GetClearStencilAfterLightingPass())
    {
        const float none[4] = { 0, 0, 0, 0 };
        device.Clear(kGfxClearStencil, none, 1.0f, 0);
    }
    RenderFinalPass(c, lightBuffer);

    if ((camera.GetDepthTextureMode() & 2) != 0)
    {
        // Bit 1 of the mode asks for depth and normals in one texture. If the shader or the
        // texture is not available, depthNormalsTexture stays null and the frame goes on without
        // it.
        Duroz::Material* combine = BuiltinMaterial(g_CombineMaterialID, "Hidden/Internal-CombineDepthNormals");
        if (combine != nullptr)
        {
            if (RenderTexture* combined = TakeTexture(loop, -1, -1, 0, 0, 0, true))
            {
                RenderTexture::SetActive(combined);
                const float clear[4] = { 0.5f, 0.5f, 1.0f, 1.0f };
                device.Clear(kGfxClearColor, clear, 1.0f, 0);
                BlitMaterial(nullptr, combined, combine, 0, false);
                SetGlobalTexture(n.cameraDepthNormalsTexture, combined);
                depthNormalsTexture = combined;
                RenderTexture::SetActive(target);
            }
        }
    }
    device.SetViewMatrix(loop.worldToCamera);
    device.SetUserBackfaceMode(false);
}

void RenderDepthTexturesAfterPrePass(Camera& camera, RenderTexture* depth, RenderTexture* depthNormals, const RenderObjectDataContainer& objects,
                                     bool depthResolved, bool skipDepth, bool rebind)
{
    if (depth == nullptr || objects.empty())
        return;
    // Drawing into the depth textures binds other targets, so the camera's state is set up again
    // after each of them; these flags decide which target it returns to.
    const int setupFlags = rebind ? Camera::kSetupRenderSetTarget : Camera::kSetupRenderSetTarget | Camera::kSetupRenderImageFilterOpaqueTarget;
    RenderTexture* current = camera.GetCurrentTargetTexture();
    const RenderSurfaceHandle targetDepth = current != nullptr ? current->GetDepthSurfaceHandle() : RenderSurfaceHandle();
    const int mode = camera.GetDepthTextureMode();
    if (GetGraphicsCaps().hasNativeDepthTexture && !skipDepth && (mode & 1) != 0)
    {
        if (Shader* shader = FindSupportedShader("Hidden/Camera-DepthTexture"))
        {
            // A resolved texture carries its own depth and can be bound alone. Otherwise it only
            // supplies colour and the depth goes into the camera target's surface.
            if (depthResolved)
                RenderTexture::SetActive(depth);
            else
                BindWithDepth(depth, targetDepth, 0);
            RenderObjectsWithReplacement(objects, shader, "RenderType");
            camera.SetupRender(setupFlags);
        }
    }
    // Independent of skipDepth and of the device's native depth textures, which concern just the
    // plain depth texture above.
    if (depthNormals != nullptr && (mode & 2) != 0)
    {
        if (Shader* shader = FindSupportedShader("Hidden/Camera-DepthNormalTexture"))
        {
            BindWithDepth(depthNormals, targetDepth, 0);
            RenderObjectsWithReplacement(objects, shader, "RenderType");
            camera.SetupRender(setupFlags);
        }
    }
}
