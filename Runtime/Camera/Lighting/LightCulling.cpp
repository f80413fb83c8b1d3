/*
 * Builds a camera's list of lights that matter and then picks, for one renderer, the entries that
 * reach it. CullLights walks the light manager's list, sorts spheres against the culling planes,
 * projects the survivors to screen rectangles and writes grouped entries to ActiveLights.
 * CullLightsForObject reads that list and hands back indices into it, so those indices hold only
 * until the list is rebuilt. Entries keep plain Light pointers that are read again per object, so
 * the lights must outlive the list. The scissor helpers turn a normalised screen rectangle into
 * device pixels.
 */
#include "Runtime/Camera/Lighting/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
    // A spot or point light reduced to a sphere around its position, so that one cheap test
    // against the planes serves both types.
    struct LocalCandidate
    {
        Light* light;
        Vector3f center;
        float radius;
        // 1 while the sphere reaches into the culling volume, falling towards 0 as it moves away;
        // it ends up as the entry's visibilityFade.
        float fade;
    };

    // Zeroes the whole entry, so a field the builders below leave unset reads as 0; directional
    // entries rely on this for intersectsNear and intersectsFar.
    ActiveLight EmptyEntry()
    {
        ActiveLight entry;
        std::memset(static_cast<void*>(&entry), 0, sizeof(entry));
        return entry;
    }

    // The stored mode counts only once the light has actually been lightmapped. Until then the
    // result is 0, realtime only, even for a light set to auto or baked.
    int LightmappingForRender(const Light& light)
    {
        if (light.GetType() == Light::kArea)
            return Light::kLightmappingBakedOnly;
        return light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0;
    }

    void CopyLightFacts(const Light& light, ActiveLight& entry)
    {
        entry.light = const_cast<Light*>(&light);
        entry.lightmappingForRender = LightmappingForRender(light);
        entry.cullingMask = light.GetCullingMask();
        entry.hasCookie = light.GetCookie() != nullptr ? 1 : 0;
        entry.renderMode = light.GetRenderMode();
        entry.lightType = light.GetType();
    }

    // Score for choosing the main directional light; 0 rules a light out because CullLights
    // accepts only scores above 0. Shadows outweigh moderate differences in brightness: a white
    // light of intensity 0.5 with shadows scores 8, an unshadowed one of intensity 2 scores 2.
    float MainLightBrightness(const Light& light)
    {
        if (light.GetRenderMode() == Light::kRenderNotImportant || light.GetType() == Light::kArea ||
            (light.GetActuallyLightmapped() && light.GetLightmappingMode() == Light::kLightmappingBakedOnly))
            return 0.0f;
        const ColorRGBAf& c = light.GetColor();
        float brightness = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
        if (light.GetShadows() != 0)
            brightness *= 16.0f;
        return brightness;
    }

    ActiveLight DirectionalEntry(const Light& light)
    {
        ActiveLight entry = EmptyEntry();
        CopyLightFacts(light, entry);
        entry.onScreen = 1;
        entry.insideShadowRange = 1;
        // Infinite extents, since a directional light reaches everything; CullLightsForObject does
        // not test these bounds.
        entry.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(INFINITY, INFINITY, INFINITY));
        entry.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        entry.isOffscreen = 0;
        entry.visibilityFade = 1.0f;
        return entry;
    }

    // Distance along the view direction from the camera position, negative behind it. It is
    // compared with clip and shadow distances, so viewDirection has to be of unit length.
    float ViewDepth(const LightCullingContext& context, const Vector3f& point)
    {
        return Dot(context.viewDirection, point) - Dot(context.viewDirection, context.position);
    }

    // Fills an entry for a spot or point light. The onScreen argument is only the starting value:
    // the far plane and the shadow range can still clear entry.onScreen. isOffscreen is not
    // touched then, so both flags can be 0 while the entry stays in the group its caller counted
    // it in.
    ActiveLight LocalEntry(const LightCullingContext& context, const LocalCandidate& candidate, bool onScreen, const Rectf& rect)
    {
        const Light& light = *candidate.light;
        ActiveLight entry = EmptyEntry();
        CopyLightFacts(light, entry);
        entry.onScreen = onScreen ? 1 : 0;
        entry.isOffscreen = onScreen ? 0 : 1;
        entry.screenRect = rect;
        entry.visibilityFade = candidate.fade;

        const Vector3f& c = candidate.center;
        const float r = candidate.radius;
        const float d = ViewDepth(context, c);
        float minDepth, maxDepth, shadowDepth;
        if (light.GetType() == Light::kPoint)
        {
            entry.bounds = AABB(c, Vector3f(r, r, r));
            // The depth span used for the near and far flags is wider than the light, while
            // shadowDepth keeps the true radius. With d = 12 and r = 10 the span is -0.7 to 24.7
            // and shadowDepth is 2.
            minDepth = d - 1.27f * r;
            maxDepth = d + 1.27f * r;
            shadowDepth = d - r;
        }
        else
        {
            Vector3f corners[5];
            GetSpotPyramidPoints(light.GetRange(), light.GetCotanHalfSpotAngle(), light.GetLocalToWorldMatrixNoScale(), corners);
            MinMaxBox box;
            // Starts inverted so that the first corner sets both ends.
            minDepth = INFINITY;
            maxDepth = -INFINITY;
            for (const Vector3f& corner : corners)
            {
                box.Encapsulate(corner);
                const float depth = ViewDepth(context, corner);
                minDepth = std::min(minDepth, depth);
                maxDepth = std::max(maxDepth, depth);
            }
            entry.bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
            // The pyramid and the sphere each give a lower limit for the nearest lit depth; the
            // larger one is the tighter.
            shadowDepth = std::max(minDepth, d - r);
            if (shadowDepth > context.farClip)
            {
                entry.onScreen = 0;
                entry.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            }
        }
        // The 0.1% tolerance leans towards reporting an intersection: with a near plane at 0.3, a
        // light starting at 0.3002 still counts as touching it.
        entry.intersectsNear = minDepth <= context.nearClip * 1.001f ? 1 : 0;
        entry.intersectsFar = maxDepth >= context.farClip * 0.999f ? 1 : 0;

        bool inside = false;
        if (shadowDepth < context.shadowDistance)
        {
            inside = context.shadowDistance > context.nearClip;
            if (inside && context.useShadowCullingSphere)
            {
                // Two spheres are apart when their centres are further away than the sum of the
                // radii. Comparing squares avoids the root: r = 5 and a culling radius of 20
                // reject beyond a squared distance of 625.
                const float reach = r + context.shadowCullingRadius;
                if (SqrMagnitude(c - context.shadowCullingCenter) > reach * reach)
                    inside = false;
            }
        }
        entry.insideShadowRange = inside ? 1 : 0;
        // A lightmapped light in auto mode is lit in real time only within the shadow range, so
        // outside it the entry loses its screen area but stays in the list.
        if (entry.lightmappingForRender == Light::kLightmappingAuto && !inside)
        {
            entry.onScreen = 0;
            entry.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
        return entry;
    }
}

ActiveLights::ActiveLights()
    : lights(kMemCulling)
{
    Clear();
}

void ActiveLights::Clear()
{
    lights.clear();
    hasMainLight = false;
    numDirLights = numSpotLights = numPointLights = numOffscreenSpotLights = numOffscreenPointLights = 0;
}

// Output order is fixed: main directional light, other directional lights, visible spots, visible
// points, off-screen spots, off-screen points. The counts mark the group borders, so the first
// visible point light sits at numDirLights + numSpotLights. Without a light manager the result is
// empty, not left over from an earlier call.
void CullLights(const Plane* cullingPlanes, int planeCount, const LightCullingContext& context, ActiveLights& out)
{
    out.Clear();
    LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return;

    dynamic_array<Light*> directional(kMemTempAlloc);
    dynamic_array<LocalCandidate> local(kMemTempAlloc);
    for (Light* light = manager->GetFirstLight(); light != nullptr; light = light->GetNextInList())
    {
        const int type = light->GetType();
        if (type == Light::kArea)
            continue;
        // A baked-only light that has not been lightmapped yet passes this test and is lit in real
        // time.
        if (light->GetActuallyLightmapped() && light->GetLightmappingMode() == Light::kLightmappingBakedOnly)
            continue;
        if ((light->GetCullingMask() & context.cullingMask) == 0 || light->GetIntensity() < 0.01f || !light->HasUsableExtent())
            continue;
        if (type == Light::kDirectional)
            directional.push_back(light);
        else if (type == Light::kSpot || type == Light::kPoint)
        {
            // The sphere is centred on the spot's tip, so it must reach the rim of the cone's
            // base, which is range over the cosine of the half angle: range 10 with a spot angle
            // of 120 degrees gives 20.
            float radius = light->GetRange();
            if (type == Light::kSpot)
                radius *= light->GetInvCosHalfSpotAngle();
            local.push_back(LocalCandidate{ light, light->GetWorldPosition(), radius, 1.0f });
        }
        else
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
    }

    // Spheres against the planes: inside, just outside (faded) or gone.
    dynamic_array<LocalCandidate> visible(kMemTempAlloc);
    dynamic_array<LocalCandidate> faded(kMemTempAlloc);
    for (const LocalCandidate& candidate : local)
    {
        // With radius 10, a distance of 8 is visible, 15 is faded with 1 - 5 / 10 = 0.5, and 20 or
        // more is dropped. A zero radius never reaches the division, because e would have to be
        // both at least 0 and below 0.
        const float e = MinimumOutsideDistance(candidate.center, cullingPlanes, planeCount);
        if (candidate.radius > e)
            visible.push_back(candidate);
        else if (e < 2.0f * candidate.radius)
        {
            LocalCandidate fading = candidate;
            fading.fade = 1.0f - (e - candidate.radius) / candidate.radius;
            faded.push_back(fading);
        }
    }

    // An upper limit: a visible candidate later becomes one entry, moves to faded or is dropped,
    // so the total cannot grow past this sum.
    out.lights.reserve(visible.size() + faded.size() + directional.size());

    int mainIndex = -1;
    float best = 0.0f;
    for (uint32_t i = 0; i < directional.size(); i++)
    {
        const float brightness = MainLightBrightness(*directional[i]);
        // The strict comparison keeps the first of equally bright lights and leaves mainIndex at
        // -1 when all score 0.
        if (brightness > best)
        {
            best = brightness;
            mainIndex = (int)i;
        }
    }
    if (mainIndex >= 0)
        out.lights.push_back(DirectionalEntry(*directional[(uint32_t)mainIndex]));
    out.hasMainLight = mainIndex >= 0;
    for (uint32_t i = 0; i < directional.size(); i++)
    {
        if ((int)i != mainIndex)
            out.lights.push_back(DirectionalEntry(*directional[i]));
    }
    // Valid only here, while the list holds nothing but directional lights.
    out.numDirLights = (int)out.lights.size();

    for (int type : { (int)Light::kSpot, (int)Light::kPoint })
    {
        for (const LocalCandidate& candidate : visible)
        {
            if (candidate.light->GetType() != type)
                continue;
            Rectf rect;
            if (!ComputeLightScreenRect(context, *candidate.light, candidate.light->GetLocalToWorldMatrixNoScale(), rect))
            {
                // A light without a usable rectangle still gets an off-screen entry, with its fade
                // of 1. The faded loop therefore has to run after this one; appending is harmless
                // here because this loop walks visible.
                faded.push_back(candidate);
                continue;
            }
            // A sliver too thin to matter drops the light altogether, with no off-screen entry.
            if (rect.width <= 1e-5f || rect.height <= 1e-5f)
                continue;
            out.lights.push_back(LocalEntry(context, candidate, true, rect));
            (type == Light::kSpot ? out.numSpotLights : out.numPointLights)++;
        }
    }
    for (int type : { (int)Light::kSpot, (int)Light::kPoint })
    {
        for (const LocalCandidate& candidate : faded)
        {
            if (candidate.light->GetType() != type)
                continue;
            out.lights.push_back(LocalEntry(context, candidate, false, Rectf(0.0f, 0.0f, 0.0f, 0.0f)));
            (type == Light::kSpot ? out.numOffscreenSpotLights : out.numOffscreenPointLights)++;
        }
    }
}

bool ComputeLightScreenRect(const LightCullingContext& context, const Light& light, const Matrix4x4f& lightLocalToWorldNoScale, Rectf& out)
{
    // Sized for the point light's cube, 6 faces of 4 vertices; a spot needs 16, a quad of 4 and
    // four triangles of 3.
    Vector3f vertices[24];
    uint8_t counts[6];
    int polygons = 0;
    if (light.GetType() == Light::kSpot)
    {
        Vector3f p[5];
        GetSpotPyramidPoints(light.GetRange(), light.GetCotanHalfSpotAngle(), lightLocalToWorldNoScale, p);
        int n = 0;
        for (int i = 1; i <= 4; i++)
            vertices[n++] = p[i];
        counts[polygons++] = 4;
        for (int i = 1; i <= 4; i++)
        {
            vertices[n++] = p[0];
            vertices[n++] = p[i];
            // Wraps round to the first base corner so the last triangle closes the pyramid.
            vertices[n++] = p[i == 4 ? 1 : i + 1];
            counts[polygons++] = 3;
        }
    }
    else if (light.GetType() == Light::kPoint)
    {
        const Vector3f c = light.GetWorldPosition();
        const float r = light.GetRange();
        MinMaxBox cube(c - Vector3f(r, r, r), c + Vector3f(r, r, r));
        Vector3f k[8];
        cube.GetCorners(k);
        // Near face 0-3, far face 4-7, corner i + 4 behind corner i.
        const int faces[6][4] = { { 0, 1, 2, 3 }, { 7, 6, 5, 4 }, { 0, 4, 5, 1 }, { 1, 5, 6, 2 }, { 2, 6, 7, 3 }, { 3, 7, 4, 0 } };
        int n = 0;
        for (const auto& face : faces)
        {
            for (int index : face)
                vertices[n++] = k[index];
            counts[polygons++] = 4;
        }
    }
    const Vector3f nearPoint = context.position + context.viewDirection * context.clippingNear;
    const float u = Dot(context.viewDirection, nearPoint);
    // Moves the plane forward by 0.01% of u, so clipped vertices land slightly beyond the near
    // distance: u = 100 gives a plane distance of -100.01.
    const Plane clip(context.viewDirection, -u - 0.0001f * std::fabs(u));
    MinMaxBox box;
    if (polygons > 0)
        ClipAndProjectBounds(vertices, counts, polygons, clip, context.worldToClip, box);
    const float minX = std::max(box.m_Min.x, -1.0f), minY = std::max(box.m_Min.y, -1.0f);
    const float maxX = std::min(box.m_Max.x, 1.0f), maxY = std::min(box.m_Max.y, 1.0f);
    // Maps -1..1 to 0..1: an x span from -0.5 to 0.5 becomes x = 0.25 with width 0.5.
    out = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return maxX > minX || maxY > minY;
}

// Appends to outIndices without clearing it, in list order, so an accepted main light comes before
// the others. Off-screen entries are considered too.
void CullLightsForObject(const ActiveLights& lights, const AABB& worldAABB, const AABB& localAABB, const Matrix4x4f& nodeWorldMatrix,
                         float nodeInverseScale, int rendererType, uint32_t layerMask, bool objectLightmapped, bool dualLightmaps,
                         dynamic_array<int>& outIndices)
{
    for (uint32_t i = 0; i < lights.lights.size(); i++)
    {
        const ActiveLight& entry = lights.lights[i];
        // An auto light is already in the object's lightmap, so adding it again would light the
        // object twice; with dual lightmaps it stays a candidate.
        const bool bakedForObject = objectLightmapped && entry.lightmappingForRender == Light::kLightmappingAuto && !dualLightmaps;
        if (entry.lightType == Light::kDirectional)
        {
            if ((entry.cullingMask & layerMask) != 0 && !bakedForObject)
                outIndices.push_back((int)i);
            continue;
        }
        if (bakedForObject || (entry.cullingMask & layerMask) == 0 || !IntersectAABBAABB(entry.bounds, worldAABB))
            continue;
        const Light& light = *entry.light;
        if (entry.lightType == Light::kSpot)
        {
            Matrix4x4f projection;
            // Keeps the near distance above 0 and in proportion to large ranges: range 100 gives
            // 0.001, range 5 gives the floor of 0.0001.
            projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(0.0001f, light.GetRange() * 1e-5f), light.GetRange());
            Matrix4x4f flip;
            flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
            // Read from right to left: renderer space, world, light space, z negated, clip space.
            // The extracted planes are thus in renderer space, and the local box can be tested
            // directly, which is tighter than the world box for a rotated object.
            const Matrix4x4f toLightClip = projection * flip * light.GetWorldToLocalMatrix() * nodeWorldMatrix;
            Plane planes[6];
            ExtractProjectionPlanes(toLightClip, planes);
            if (IntersectAABBFrustum(localAABB, planes))
                outIndices.push_back((int)i);
            continue;
        }
        // For sprites the overlap of the world boxes is enough.
        if (rendererType == kRendererSprite)
        {
            outIndices.push_back((int)i);
            continue;
        }
        const Vector3f offset = light.GetWorldPosition() - nodeWorldMatrix.GetPosition();
        const float s = nodeInverseScale;
        // Takes the light into renderer space without inverting the matrix, which relies on
        // uniform scale and on nodeInverseScale being its reciprocal. Each axis carries the scale
        // once and the offset once more, hence s twice: at scale 2, a light 6 units along X gives
        // 12 * 0.25 = 3, and a range of 4 shrinks to 2.
        const Vector3f localPosition(Dot(nodeWorldMatrix.GetAxisX(), offset) * s * s, Dot(nodeWorldMatrix.GetAxisY(), offset) * s * s,
                                     Dot(nodeWorldMatrix.GetAxisZ(), offset) * s * s);
        if (IntersectAABBSphere(localAABB, localPosition, light.GetRange() * s))
            outIndices.push_back((int)i);
    }
}

// Viewport is x, y, width, height in pixels; its origin is added only when not drawing to a render
// texture.
void SetLightScissorRect(const Rectf& rect, const int viewport[4], bool renderTexture, GfxDevice& device)
{
    float x = rect.x * (float)viewport[2];
    float y = rect.y * (float)viewport[3];
    const float width = rect.width * (float)viewport[2];
    const float height = rect.height * (float)viewport[3];
    if (!renderTexture)
    {
        x += (float)viewport[0];
        y += (float)viewport[1];
    }
    const int x0 = (int)std::floor(x + 0.5f), y0 = (int)std::floor(y + 0.5f);
    // Rounds the far edge rather than the size, so rectangles sharing an edge meet without a gap:
    // x = 10.4 with width 5.3 covers 10 to 16.
    const int x1 = (int)std::floor(x + width + 0.5f), y1 = (int)std::floor(y + height + 0.5f);
    const RectInt flipped = FlipRectForDevice(device, RectInt{ x0, y0, x1 - x0, y1 - y0 });
    device.SetScissorRect(flipped.x, flipped.y, flipped.width, flipped.height);
}

// Passes pixelRect on as given, without the flip that SetLightScissorRect applies; it is not read
// when disabling.
void SetScissorEnabled(bool enable, const int pixelRect[4], GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(pixelRect[0], pixelRect[1], pixelRect[2], pixelRect[3]);
    else
        device.DisableScissor();
}
