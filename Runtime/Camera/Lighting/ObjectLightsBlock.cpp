/*
 * Decides which lights affect one renderer and in what form, then loads that choice into the
 * device. The forward selection ranks the candidates by importance and divides them between a main
 * light, pixel lights, up to four vertex lights and spherical harmonics (SH), and appends the
 * result to a byte buffer as a header followed by light pointers. The vertex-lit selection stores
 * only a count and light indices. The set-up functions turn such results into built-in shader
 * values, keywords and fixed-function lights. Blocks point into the ActiveLights used for
 * selection, so its array must stay in place while they are in use.
 */
#include "Runtime/Camera/Lighting/ObjectLightsBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

namespace
{
    enum
    {
        kMaxForwardVertexLights = 4,
        kMaxVertexLitLights = 8
    };

    // Gives -1 for a name that is not found. SetVector and SetLightMatrix skip negative indices,
    // so such a value is simply not written.
    int LightValueVector(const char* name)
    {
        int index = -1;
        return FindBuiltinVectorParam(name, &index) ? index : -1;
    }

    int LightValueMatrix(const char* name)
    {
        int index = -1;
        return FindBuiltinMatrixParam(name, &index) ? index : -1;
    }

    void SetVector(int index, const Vector4f& value)
    {
        if (index >= 0)
            GetGfxDevice().GetBuiltinParamValues().SetVectorParam(index, value);
    }

    // The built-in names of the light values, looked up once.
    struct LightParams
    {
        // shA and shB are indexed by colour channel and lightPos by axis, as the loops in
        // SetSHConstants and SetupForwardBaseLights expect.
        int shA[3], shB[3], shC;
        int lightPos[3], lightAtten, lightColor[4];
        int worldSpaceLightPos, lightColor0, lightMatrix;

        LightParams()
        {
            const char* a[3] = { "duroz_SHAr", "duroz_SHAg", "duroz_SHAb" };
            const char* b[3] = { "duroz_SHBr", "duroz_SHBg", "duroz_SHBb" };
            for (int i = 0; i < 3; i++)
            {
                shA[i] = LightValueVector(a[i]);
                shB[i] = LightValueVector(b[i]);
            }
            shC = LightValueVector("duroz_SHC");
            lightPos[0] = LightValueVector("duroz_4LightPosX0");
            lightPos[1] = LightValueVector("duroz_4LightPosY0");
            lightPos[2] = LightValueVector("duroz_4LightPosZ0");
            lightAtten = LightValueVector("duroz_4LightAtten0");
            const char* colors[4] = { "duroz_LightColor0", "duroz_LightColor1", "duroz_LightColor2", "duroz_LightColor3" };
            for (int i = 0; i < 4; i++)
                lightColor[i] = LightValueVector(colors[i]);
            worldSpaceLightPos = LightValueVector("_WorldSpaceLightPos0");
            lightColor0 = LightValueVector("_LightColor0");
            lightMatrix = LightValueMatrix("_LightMatrix0");
        }
    };

    // The lookup runs on the first call, not at program start, and its result is kept from then
    // on, including any -1.
    const LightParams& Params()
    {
        static const LightParams params;
        return params;
    }

    bool IsLinear()
    {
        return GetActiveColorSpace() == kLinearColorSpace;
    }

    // Converts only red, green and blue for linear rendering; alpha passes through unchanged.
    ColorRGBAf ActiveSpaceColor(const Light& light)
    {
        const ColorRGBAf& c = light.GetColor();
        if (!IsLinear())
            return c;
        return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
    }

    // A device with 4 lights gives 4, one with 16 gives 8.
    int MaxFixedFunctionLights()
    {
        return std::min<int>(GetGraphicsCaps().maxLights, (int)kMaxVertexLitLights);
    }

    // The fade formula of the last light kept at position k of the importance order.
    bool FadeAt(const LightImportance* sorted, int k, float& fade)
    {
        // Reads both neighbours, so k must lie between 1 and the light count minus 2; the callers
        // check this.
        const float range = sorted[k - 1].importance - sorted[k + 1].importance;
        // A gap this wide comes from the 1000 that a forced render mode adds or subtracts.
        // Neighbours at 1000.9 and 0.2 differ by 1000.7, so no fade is made.
        if (range >= 1000.0f)
            return false;
        // Importances 0.9, 0.6 and 0.4 give 0.2 / 0.501, about 0.4. As the light nears the rank of
        // the one below it, the fade nears 0, so a swap of the two does not pop. The 0.001
        // prevents a division by zero when all three are equal.
        fade = (sorted[k].importance - sorted[k + 1].importance) / (range + 0.001f);
        fade = std::min(std::max(fade, 0.0f), 1.0f);
        return true;
    }

    // A directional light without cookie leaves the matrix as it was.
    void SetLightMatrix(int index, const Light& light)
    {
        if (index < 0)
            return;
        Matrix4x4f& matrix = GetGfxDevice().GetBuiltinParamValues().GetWritableMatrixParam(index);
        light.GetLightTextureMatrix(light.GetWorldToLocalMatrix(), matrix);
    }

    // Returns a byte offset and not a pointer, because a later append may move the buffer. The new
    // bytes start uninitialised, but the two copies cover all of them.
    uint32_t AppendBlock(dynamic_array<uint8_t>& buffer, const ObjectLightsBlock& header, const ActiveLight* const* lights, int count)
    {
        const uint32_t offset = buffer.size();
        const uint32_t bytes = (uint32_t)(sizeof(ObjectLightsBlock) + sizeof(const ActiveLight*) * (size_t)count);
        buffer.resize_uninitialized(offset + bytes);
        std::memcpy(buffer.data() + offset, &header, sizeof(header));
        // An empty list may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (count > 0)
            std::memcpy(buffer.data() + offset + sizeof(header), lights, sizeof(const ActiveLight*) * (size_t)count);
        return offset;
    }
}

// Fills out, which needs room for count entries, with the strongest light first. Each entry
// carries the index into lights.lights, not the position in lightIndices.
void SortLightsByImportance(LightImportance* out, const int* lightIndices, int count, const ActiveLights& lights, const Vector3f& objectCenter)
{
    for (int i = 0; i < count; i++)
    {
        const int index = lightIndices[i];
        const Light& light = *lights.lights[(uint32_t)index].light;
        const ColorRGBAf& c = light.GetColor();
        // Uses the colour as stored, without the linear conversion, so the order is the same in
        // both colour spaces. A white light of intensity 1 scores 1.
        float importance = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
        if (light.GetType() == Light::kDirectional)
        {
            // Shadows lift a white directional light of intensity 1 from 1 to 16, ahead of
            // ordinary unshadowed lights.
            if (light.GetShadows() != 0)
                importance *= 16.0f;
        }
        else
        {
            const float range = light.GetRange();
            const float d2 = SqrMagnitude(objectCenter - light.GetWorldPosition());
            // At the light's position the factor is 1, at half its range 1 / 7.25 and at its full
            // range 1 / 26.
            importance *= 1.0f / (1.0f + 25.0f * d2 / (range * range));
        }
        // The offset outweighs ordinary scores, so forced lights gather at the two ends and are
        // still ranked by brightness among themselves.
        if (light.GetRenderMode() == Light::kRenderImportant)
            importance += 1000.0f;
        else if (light.GetRenderMode() == Light::kRenderNotImportant)
            importance -= 1000.0f;
        out[i] = LightImportance{ index, importance };
    }
    // Equal scores keep their input order, so tied lights do not trade places from one call to the
    // next.
    std::stable_sort(out, out + count, [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
}

// Returns the byte offset of the new block in buffer. The lights are handed out in importance
// order, so each limit is used up by the strongest first, and the fades are worked out once the
// lists are known.
uint32_t SelectForwardObjectLights(dynamic_array<uint8_t>& buffer, const int* lightIndices, int count, const ActiveLights& lights,
                                   const VisibleRenderer& node, bool lightmapped, bool dualLightmaps, bool vertexLitFallback,
                                   int pixelLightLimit, bool noAddPasses, const ColorRGBAf& ambient)
{
    const uint32_t layer = node.renderer != nullptr ? node.renderer->GetLayer() : 0;
    // Shifting a 32-bit value by 32 or more is undefined, so such a layer gets an empty mask and
    // matches no light.
    const uint32_t layerBit = layer < 32 ? 1u << layer : 0u;
    const LightProbes* probes = GetLightProbes();
    Renderer* probeRenderer = GetRendererUsingLightProbes(node.renderer, probes);
    const bool probesUsed = probeRenderer != nullptr;

    int considered = count;
    if (!vertexLitFallback)
    {
        considered = 0;
        // Stops at the first offscreen light, so the visible ones must come first in lightIndices.
        // The vertex-lit fallback considers them all.
        while (considered < count && lights.lights[(uint32_t)lightIndices[considered]].isOffscreen == 0)
            considered++;
    }
    dynamic_array<LightImportance> sorted(kMemTempAlloc);
    sorted.resize_uninitialized((uint32_t)considered);
    SortLightsByImportance(sorted.data(), lightIndices, considered, lights, node.transformInfo.worldAABB.m_Center);

    ObjectLightsBlock header;
    // Clears padding as well, since AppendBlock copies raw bytes, and leaves the pixel light count
    // at 0 for the fallback below.
    std::memset(static_cast<void*>(&header), 0, sizeof(header));
    header.mainLight = nullptr;
    header.lastPixelLightFade = 1.0f;
    header.lastVertexLightFade = 1.0f;

    if (vertexLitFallback)
    {
        const int vertexCount = std::min(MaxFixedFunctionLights(), considered);
        dynamic_array<const ActiveLight*> list(kMemTempAlloc);
        for (int i = 0; i < vertexCount; i++)
            list.push_back(&lights.lights[(uint32_t)sorted[i].index]);
        header.vertexLightCount = vertexCount;
        return AppendBlock(buffer, header, list.data(), vertexCount);
    }

    if (lights.hasMainLight && !lights.lights.empty())
    {
        const ActiveLight& first = lights.lights[0];
        // Entry 0 becomes the main light only if its mask includes the object's layer and it has
        // no cookie. Without dual lightmaps, a light with lightmappingForRender 1 is also refused
        // when the object uses probes.
        if ((first.cullingMask & layerBit) != 0 && first.hasCookie == 0 && !(probesUsed && !dualLightmaps && first.lightmappingForRender == 1))
            header.mainLight = &first;
    }

    // The factor is 2 * sqrt(pi), by which SetSHConstants divides the constant term, so an ambient
    // of 0.2 reaches the shader as 0.2.
    header.sh[0] = ambient.r * 3.5449078f;
    header.sh[1] = ambient.g * 3.5449078f;
    header.sh[2] = ambient.b * 3.5449078f;
    if (probesUsed)
    {
        float probe[27];
        float weights[4];
        float t = 0.0f;
        int cell = -1;
        const Vector3f position = probeRenderer->GetLightProbeInterpolationPosition(node.transformInfo.worldAABB.m_Center);
        GetInterpolatedLightProbe(probes, position, probeRenderer, probe, cell, weights, t);
        // The probe is added on top of the ambient term and does not replace it.
        for (int i = 0; i < 27; i++)
            header.sh[i] += probe[i];
    }

    dynamic_array<const ActiveLight*> pixel(kMemTempAlloc);
    dynamic_array<const ActiveLight*> vertex(kMemTempAlloc);
    // Position in sorted of the automatic light that took the last pixel slot, or -1 if none did.
    // Only that light is cross-faded.
    int filling = -1;
    for (int j = 0; j < considered; j++)
    {
        const int index = sorted[j].index;
        const ActiveLight& a = lights.lights[(uint32_t)index];
        const int mode = a.renderMode;
        const bool realtimeOnLightmapped = lightmapped && a.lightmappingForRender == 0;
        const bool directional = a.lightType == Light::kDirectional;
        if (index == 0 && header.mainLight != nullptr && !realtimeOnLightmapped)
            continue;
        // With no main light yet, the first suitable directional light met takes the role, which
        // is the most important one as the loop follows the sorted order.
        if (header.mainLight == nullptr && directional && mode != Light::kRenderNotImportant && a.hasCookie == 0 && !realtimeOnLightmapped)
        {
            header.mainLight = &a;
            continue;
        }
        // Important lights ignore the limit but still count towards it: with a limit of 2, three
        // important lights all become pixel lights and no automatic light does.
        if ((mode == Light::kRenderImportant || (mode != Light::kRenderNotImportant && (int)pixel.size() < pixelLightLimit)) && !noAddPasses)
        {
            pixel.push_back(&a);
            if ((int)pixel.size() == pixelLightLimit && mode != Light::kRenderImportant)
                filling = j;
            continue;
        }
        // On a lightmapped object, lights that get no pixel slot are left out entirely.
        if (!lightmapped)
        {
            // Vertex slots hold positions, so directional lights go to SH, as do point and spot
            // lights once four slots are taken.
            if (directional || (int)vertex.size() == kMaxForwardVertexLights)
                AddLightToSH(node, *a.light, header.sh, 1.0f);
            else
                vertex.push_back(&a);
        }
    }

    const int vertexBefore = (int)vertex.size();
    bool dropped = false;
    // FadeAt needs a light on either side, so the first and the last in the order are not faded.
    if (filling >= 1 && filling < considered - 1)
    {
        float fade = 1.0f;
        if (FadeAt(sorted.data(), filling, fade))
        {
            header.lastPixelLightFade = fade;
            if (!lightmapped)
            {
                const ActiveLight& e = lights.lights[(uint32_t)sorted[filling].index];
                // What the pixel pass loses is given back in a cheaper form: at a fade of 0.4, a
                // directional light puts the other 0.6 into SH.
                if (e.lightType == Light::kDirectional)
                    AddLightToSH(node, *e.light, header.sh, 1.0f - fade);
                else
                {
                    // Goes to the front because SetupForwardBaseLights scales entry 0 by 1 -
                    // lastPixelLightFade.
                    vertex.insert(vertex.begin(), pixel.back());
                    if ((int)vertex.size() > kMaxForwardVertexLights)
                    {
                        vertex.resize_uninitialized(kMaxForwardVertexLights);
                        dropped = true;
                    }
                }
            }
        }
    }

    if (!vertex.empty())
    {
        // Worked out from the list sizes before the insertion above: 2 pixel and 3 vertex lights
        // give 4. If the insertion pushed out the last vertex light, the position moves up by one.
        int last = (int)pixel.size() + vertexBefore - 1;
        if (dropped)
            last--;
        float fade = 1.0f;
        if (last >= 1 && last < considered - 1 && FadeAt(sorted.data(), last, fade))
            header.lastVertexLightFade = fade;
    }

    header.pixelLightCount = (int)pixel.size();
    header.vertexLightCount = (int)vertex.size();
    dynamic_array<const ActiveLight*> all(kMemTempAlloc);
    all.reserve(pixel.size() + vertex.size());
    // Pixel lights first, then vertex lights; the two counts in the header mark where one group
    // ends.
    for (const ActiveLight* a : pixel)
        all.push_back(a);
    for (const ActiveLight* a : vertex)
        all.push_back(a);
    return AppendBlock(buffer, header, all.data(), (int)all.size());
}

// Appends the number kept followed by that many light indices, and returns the offset of the
// number. Five lights on a device with four append 4 and then the four strongest indices.
uint32_t SelectVertexLights(dynamic_array<int>& buffer, const int* lightIndices, int count, const ActiveLights& lights, const VisibleRenderer& node)
{
    dynamic_array<LightImportance> sorted(kMemTempAlloc);
    sorted.resize_uninitialized((uint32_t)count);
    SortLightsByImportance(sorted.data(), lightIndices, count, lights, node.transformInfo.worldAABB.m_Center);
    const int kept = std::min(MaxFixedFunctionLights(), count);
    const uint32_t offset = buffer.size();
    buffer.push_back(kept);
    for (int i = 0; i < kept; i++)
        buffer.push_back(sorted[i].index);
    return offset;
}

// Adds one light to the nine coefficients of each colour channel, as seen from the centre of the
// object's bounds. A weight below 1 adds only part of it, as for a fading pixel light.
void AddLightToSH(const VisibleRenderer& node, const Light& light, float sh[27], float weight)
{
    const Vector3f center = node.transformInfo.worldAABB.m_Center;
    Vector3f d(0.0f, 0.0f, 0.0f);
    float k = light.GetIntensity();
    if (light.GetType() == Light::kDirectional)
        d = light.GetWorldLightDirection();
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - center;
        const float length = Magnitude(toLight);
        // A light at the centre has no direction. Leaving d at zero avoids a division by zero and
        // removes the linear terms.
        if (length > 0.00001f)
            d = toLight / length;
        const float invScale = node.transformInfo.invScale != 0.0f ? node.transformInfo.invScale : 1.0f;
        // Squared half-diagonal of the local bounds, brought to world size by undoing invScale.
        const float e2 = SqrMagnitude(node.transformInfo.localAABB.m_Extent * (1.0f / invScale));
        const float range2 = light.GetRange() * light.GetRange();
        // Dims a light whose range is smaller than the object: a half-diagonal of 2 and a range of
        // 1 give a factor of 1 / 4.
        if (e2 > range2)
            k *= range2 / e2;
        // Distances inside the object's radius count as that radius, so a light close to the
        // centre does not flare up.
        const float distance2 = std::max(SqrMagnitude(toLight), e2);
        k *= 1.0f / (1.0f + 25.0f * distance2 / range2);
    }
    const ColorRGBAf c = ActiveSpaceColor(light);
    const float scale = k * 2.0f * weight * 2.956793f;
    const float color[3] = { c.r * scale, c.g * scale, c.b * scale };
    // In order: constant, y, z, x, xy, yz, z squared, xz, and x squared minus y squared.
    // SetSHConstants relies on this order and on the signs.
    const float basis[9] = {
        0.2820948f,
        -0.4886025f * d.y,
        0.4886025f * d.z,
        -0.4886025f * d.x,
        1.0925484f * d.x * d.y,
        -1.0925484f * d.y * d.z,
        0.9461747f * (d.z * d.z - 1.0f / 3.0f),
        -1.0925484f * d.x * d.z,
        0.5462742f * (d.x * d.x - d.y * d.y),
    };
    for (int i = 0; i < 9; i++)
    {
        // The channels are interleaved, so green of coefficient 2 is sh[7].
        for (int ch = 0; ch < 3; ch++)
            sh[i * 3 + ch] += color[ch] * basis[i];
    }
}

void SetSHConstants(const float sh[27])
{
    static const float s = std::sqrt(3.14159265358979f);
    const float a = std::sqrt(3.0f) / (3.0f * s);
    const float b = std::sqrt(15.0f) / (8.0f * s);
    const float c = std::sqrt(5.0f) / (16.0f * s);
    const float e = std::sqrt(15.0f) / (16.0f * s);
    const LightParams& p = Params();
    for (int ch = 0; ch < 3; ch++)
    {
        const float* L = sh + ch;
        // The negative factors undo the minus signs of the x and y basis terms. Coefficient 6 is
        // used twice, as -c here and as 3c in shB, which together make c * (3z^2 - 1).
        SetVector(p.shA[ch], Vector4f(-a * L[3 * 3], -a * L[1 * 3], a * L[2 * 3], L[0] / (2.0f * s) - c * L[6 * 3]));
        SetVector(p.shB[ch], Vector4f(b * L[4 * 3], -b * L[5 * 3], 3.0f * c * L[6 * 3], -b * L[7 * 3]));
    }
    SetVector(p.shC, Vector4f(e * sh[8 * 3], e * sh[8 * 3 + 1], e * sh[8 * 3 + 2], 1.0f));
}

// Expects a block from SelectForwardObjectLights whose lights still exist. The state it sets is
// global to the device and the keyword set, so it holds until the next set-up.
void SetupForwardBaseLights(const ObjectLightsBlock& block)
{
    SetSHConstants(block.sh);
    const LightParams& p = Params();
    const int n = block.vertexLightCount;
    const ActiveLight* const* vertexLights = block.GetVertexLights();
    // Stored by axis and then by light, so one vector carries the x of all four lights. Unused
    // places keep a black colour and add nothing.
    float position[3][4] = {};
    float attenuation[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    Vector4f colors[4] = {};
    for (int i = 0; i < n && i < 4; i++)
    {
        const Light& light = *vertexLights[i]->light;
        float s = 2.0f * light.GetIntensity();
        // The two fades exclude each other: a single light that is both first and last gets only
        // the first factor when lastPixelLightFade is not 1.
        if (i == 0 && block.lastPixelLightFade != 1.0f)
            s *= 1.0f - block.lastPixelLightFade;
        else if (i == n - 1)
            s *= block.lastVertexLightFade;
        const ColorRGBAf c = ActiveSpaceColor(light);
        colors[i] = Vector4f(c.r * s, c.g * s, c.b * s, c.a * s);
        const Vector3f& w = light.GetWorldPosition();
        position[0][i] = w.x;
        position[1][i] = w.y;
        position[2][i] = w.z;
        attenuation[i] = Light::GetQuadraticAttenuation(light.GetRange());
    }
    const int keyword = CreateShaderKeyword("VERTEXLIGHT_ON");
    // With no vertex lights the old constants stay in place; turning the keyword off is what stops
    // their use.
    if (n >= 1)
    {
        for (int axis = 0; axis < 3; axis++)
            SetVector(p.lightPos[axis], Vector4f(position[axis][0], position[axis][1], position[axis][2], position[axis][3]));
        SetVector(p.lightAtten, Vector4f(attenuation[0], attenuation[1], attenuation[2], attenuation[3]));
        for (int i = 0; i < 4; i++)
            SetVector(p.lightColor[i], colors[i]);
        g_ShaderKeywords.Enable(keyword);
    }
    else
        g_ShaderKeywords.Disable(keyword);

    // Without a main light the colour is set to black, or the one from an earlier draw would
    // remain.
    if (block.mainLight != nullptr)
    {
        const Light& main = *block.mainLight->light;
        const Vector3f direction = main.GetWorldLightDirection();
        SetVector(p.worldSpaceLightPos, Vector4f(direction.x, direction.y, direction.z, 0.0f));
        SetLightMatrix(p.lightMatrix, main);
        main.SetLightKeyword();
        main.ApplyPixelLightProperties(1.0f);
    }
    else
        SetVector(p.lightColor0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

// Overwrites the same position, matrix and keyword that the base set-up uses for the main light,
// so it must run just before the draw of its own light.
void SetupForwardAddLight(const Light& light, float intensityFactor)
{
    const LightParams& p = Params();
    if (light.GetType() == Light::kDirectional)
    {
        const Vector3f direction = light.GetWorldLightDirection();
        SetVector(p.worldSpaceLightPos, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    }
    else
    {
        const Vector3f& position = light.GetWorldPosition();
        // A w of 1 marks a position, while 0 above marks a direction.
        SetVector(p.worldSpaceLightPos, Vector4f(position.x, position.y, position.z, 1.0f));
    }
    SetLightMatrix(p.lightMatrix, light);
    light.SetLightKeyword();
    light.ApplyPixelLightProperties(intensityFactor);
}

// Takes indices into lights.lights, the form that SelectVertexLights stores after its count.
void SetupFixedFunctionLights(int count, const int* indices, const ActiveLights& lights)
{
    const int used = std::min(count, (int)GetGraphicsCaps().maxLights);
    for (int i = 0; i < used; i++)
    {
        const ActiveLight& entry = lights.lights[(uint32_t)indices[i]];
        entry.light->ApplyVertexLight(i, entry.visibilityFade);
    }
    // Switches off the slots from used upwards, where lights of an earlier draw may remain. A
    // count of zero or less turns off all of them.
    GetGfxDevice().DisableLights(std::max(used, 0));
}

// The same for the light pointers stored in a block, which need no ActiveLights.
void SetupFixedFunctionLights(int count, const ActiveLight* const* lights)
{
    const int used = std::min(count, (int)GetGraphicsCaps().maxLights);
    for (int i = 0; i < used; i++)
        lights[i]->light->ApplyVertexLight(i, lights[i]->visibilityFade);
    GetGfxDevice().DisableLights(std::max(used, 0));
}
