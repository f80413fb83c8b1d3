/*
 * Draws the shadow map of one light and prepares the values receivers need to sample it.
 * RenderShadowMap leads: it picks the cascade splits, sizes the texture to screen and memory,
 * culls the casters and hands over to a point, spot or directional routine. Those set up a light
 * camera per cube face, map or cascade tile and draw through RenderShadowCasters, which selects
 * casters by their bit in visibleCascades. Splits and spheres travel back in the setup record. The
 * fade helpers share the stable fit offset with the cascade fit, so both agree on where shadows
 * end.
 */
#include "Runtime/Camera/Shadows/ShadowMaps.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Textures/RenderTexture.h"

namespace ShadowMapsDetail
{
    const QualitySetting& CurrentQuality()
    {
        static const QualitySetting fallback;
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent() : fallback;
    }

    struct ShadowParams
    {
        int lightPositionRange, shadowBias, splitsNear, splitsFar, splitSqRadii;
        int splitSpheres[kMaxShadowCascades];
        int world2Shadow[kMaxShadowCascades];
    };

    // Looked up once and kept. The name tables have four entries, so kMaxShadowCascades cannot
    // grow without adding names.
    const ShadowParams& GetShadowParams()
    {
        static const ShadowParams params = [] {
            ShadowParams p = {};
            FindBuiltinVectorParam("_LightPositionRange", &p.lightPositionRange);
            FindBuiltinVectorParam("duroz_LightShadowBias", &p.shadowBias);
            FindBuiltinVectorParam("_LightSplitsNear", &p.splitsNear);
            FindBuiltinVectorParam("_LightSplitsFar", &p.splitsFar);
            FindBuiltinVectorParam("duroz_ShadowSplitSqRadii", &p.splitSqRadii);
            const char* const spheres[] = { "duroz_ShadowSplitSpheres0", "duroz_ShadowSplitSpheres1", "duroz_ShadowSplitSpheres2",
                                            "duroz_ShadowSplitSpheres3" };
            const char* const matrices[] = { "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3" };
            for (int i = 0; i < kMaxShadowCascades; i++)
            {
                FindBuiltinVectorParam(spheres[i], &p.splitSpheres[i]);
                FindBuiltinMatrixParam(matrices[i], &p.world2Shadow[i]);
            }
            return p;
        }();
        return params;
    }

    void SetShadowProjectionParams(float nearPlane, float farPlane)
    {
        static const ShaderLab::FastPropertyName name("_ShadowProjectionParams");
        ShaderLab::GetGlobalPropertySheet()->SetVectorValues(name, 0.0f, nearPlane, farPlane, 0.0f);
    }

    // Subtracting one first makes a power of two map to itself: 1024 becomes 1023 and then 1024
    // again, while 1025 becomes 1024, is smeared to 2047 and ends as 2048. The result must fit an
    // int, so n may be at most 2^30.
    int NextPowerOfTwo(int n)
    {
        if (n <= 1)
            return 1;
        uint32_t v = (uint32_t)n - 1u;
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        return (int)(v + 1u);
    }

    // Clip space to texture space.
    Matrix4x4f TextureBiasMatrix()
    {
        Matrix4x4f bias = Matrix4x4f::identity;
        // Halves and shifts x, y and z, so -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
        bias.Get(0, 0) = bias.Get(1, 1) = bias.Get(2, 2) = 0.5f;
        bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5f;
        return bias;
    }

    void ClearShadowTarget(GfxDevice& device)
    {
        const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        device.Clear(kGfxClearAll, white, 1.0f, 0);
    }

    void SetDeviceCamera(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
    {
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        UpdateFrustumPlanes(device);
    }

    // Six square 90 degree views cover all directions around the light. The caster list is not
    // const because each face rewrites visibleCascades: bit 0 then means that the caster touches
    // this face, and the draw call asks for cascade 0.
    void RenderPointShadowMap(RenderTexture& texture, const Light& light, ShadowCasters& casters, const ShadowCasterParts& parts,
                              const ShadowCullData& data)
    {
        GfxDevice& device = GetGfxDevice();
        const ShadowParams& params = GetShadowParams();
        const Vector3f position = light.GetWorldPosition();
        const float range = light.GetRange();
        device.GetBuiltinParamValues().SetVectorParam(params.lightPositionRange, Vector4f(position.x, position.y, position.z, 1.0f / range));
        // A small light gets a closer near plane: range 10 gives 0.01, range 0.5 gives 0.005. The
        // far plane lies 1 percent past the range, so casters right at its edge are not clipped.
        const float nearPlane = std::min(0.01f, 0.01f * range);
        const float farPlane = 1.01f * range;
        Matrix4x4f projection;
        projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
        for (int face = 0; face < 6; face++)
        {
            RenderTexture::SetActive(&texture, 0, face, kSetActiveHintColor | kSetActiveHintDepth);
            ClearShadowTarget(device);
            const Matrix4x4f view = CubeFaceWorldToCamera(face, position);
            SetDeviceCamera(device, projection, view);
            SetShadowProjectionParams(nearPlane, farPlane);
            Plane planes[6];
            ExtractProjectionPlanes(projection * view, planes);
            for (ShadowCasterInfo& caster : casters)
                caster.visibleCascades = IntersectAABBPlaneBounds(*caster.worldAABB, planes, 4) ? 1u : 0u;
            RenderShadowCasters(0, casters, parts, data);
        }
    }

    // The casters are const here, so bit 0 must already be set when the list arrives. Casters
    // nearer to the light than 4 percent of its range are clipped: with range 10 the map covers
    // 0.4 to 10.
    void RenderSpotShadowMap(RenderTexture& texture, const Light& light, const ShadowCasters& casters, const ShadowCasterParts& parts,
                             const ShadowCullData& data, Matrix4x4f& outMatrix)
    {
        GfxDevice& device = GetGfxDevice();
        RenderTexture::SetActive(&texture, 0, -1, kSetActiveHintColor | kSetActiveHintDepth);
        ClearShadowTarget(device);
        // The light looks along its positive z axis but the projection expects a view down
        // negative z, so z is mirrored.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f worldToLight;
        InvertMatrix4x4Full(light.GetLocalToWorldMatrixNoScale(), worldToLight);
        const Matrix4x4f view = flip * worldToLight;
        const float nearPlane = 0.04f * light.GetRange();
        const float farPlane = light.GetRange();
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), nearPlane, farPlane);
        SetDeviceCamera(device, projection, view);
        device.GetBuiltinParamValues().SetVectorParam(GetShadowParams().shadowBias, Vector4f(light.GetShadowSettings().m_Bias, 0.0f, 0.0f, 0.0f));
        // Read from right to left: world to light view, to clip space, to 0..1 texture space. No
        // tile step is needed, as a spot light has the whole texture.
        outMatrix = TextureBiasMatrix() * projection * view;
        SetShadowProjectionParams(nearPlane, farPlane);
        RenderShadowCasters(0, casters, parts, data);
    }

    // One cascade's light view and orthographic box around its slice of the camera frustum.
    void FitCascade(ShadowCascadeInfo& cascade, int index, const ShadowMapSetup& setup, const Light& light, const MinMaxBox& casterBounds,
                    const MinMaxBox& receiverBounds, int tileWidth, int tileHeight)
    {
        const ShadowCullData& data = setup.cullData;
        const Camera& camera = *data.camera;
        const int projectionKind = CurrentQuality().shadowProjection;
        const bool stableFit = projectionKind == kShadowProjStableFit;
        const float nearPlane = data.projectionNear;
        const float farPlane = data.projectionFar;
        const float range = data.shadowDistance;
        cascade.worldToShadow = Matrix4x4f::identity;
        cascade.outerSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
        cascade.outerSphereRadius = -1e9f;
        cascade.enabled = false;

        float factor = 1.0f;
        Matrix4x4f viewClipToView;
        if (stableFit)
        {
            // Stable fit works in view space, where the slice does not change as the camera moves
            // or turns, so its sphere keeps the same size from frame to frame.
            InvertMatrix4x4Full(camera.GetImplicitProjectionMatrix(nearPlane, farPlane), viewClipToView);
            const Vector4f v = viewClipToView.MultiplyVector4(Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
            const Vector3f corner = std::fabs(v.w) <= 1e-7f ? Vector3f(0.0f, 0.0f, 0.0f) : Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
            // c is the length of the ray to a far corner per unit of depth. factor is the positive
            // root of c*c*f*f - 2*k*f - (1 - 2*k) = 0, the depth at which the corner rays leave
            // the sphere of GetShadowFadeSphere. For a square 60 degree view c*c is 1.667 and k is
            // 0.267, so f is 0.713: with range 100 the last slice ends at depth 71.3 and its far
            // corners lie on the sphere.
            const float c = Magnitude(corner) / farPlane;
            const float k = GetShadowStableFitOffset(camera);
            factor = (k + std::sqrt(k * k + c * c * (1.0f - 2.0f * k))) / (c * c);
        }
        // The shadow range as a share of the depth between near and far, which the split fractions
        // then divide: with factor 1, near 0.3, far 1000 and range 40 give 0.0397. A range that
        // does not reach past the near plane leaves the cascade disabled.
        const float s = (range * factor - nearPlane) / (farPlane - nearPlane);
        if (s <= 1e-5f)
            return;

        Vector3f corners[8];
        GetFrustumCorners(stableFit ? viewClipToView : data.clipToWorld, corners);
        Vector3f slice[8];
        GetFrustumSlice(corners, s * setup.splitFractions[index], s * setup.splitFractions[index + 1], slice);
        cascade.minViewDistance = nearPlane + (farPlane - nearPlane) * s * setup.splitFractions[index];
        cascade.maxViewDistance = nearPlane + (farPlane - nearPlane) * s * setup.splitFractions[index + 1];

        const Matrix4x4f lightToWorldRotation = light.GetLocalToWorldMatrixNoScale();
        const Vector3f right = Normalize(lightToWorldRotation.GetAxisX());
        const Vector3f up = Normalize(lightToWorldRotation.GetAxisY());
        const Vector3f forward = Normalize(lightToWorldRotation.GetAxisZ());

        dynamic_array<Vector3f> hull(kMemTempAlloc);
        if (projectionKind == kShadowProjCloseFit)
        {
            BuildShadowCasterHull(slice, forward, receiverBounds, hull);
            if (hull.empty())
            {
                cascade.lightMatrix = Matrix4x4f::identity;
                cascade.projMatrix.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
                return;
            }
        }

        // A provisional eye, the origin for the measurements below. It stands 1.2 times half the
        // diagonal behind the casters' centre, so their whole box lies in front: a diagonal of 10
        // puts it 6 units back, while the box reaches at most 5.
        const Vector3f boundsCenter = (casterBounds.m_Min + casterBounds.m_Max) * 0.5f;
        const float diagonal = Magnitude(casterBounds.m_Max - casterBounds.m_Min);
        const Vector3f eye0 = boundsCenter - forward * (1.2f * diagonal * 0.5f);
        cascade.lightMatrix.SetPositionAndAxes(eye0, right, up, forward);

        // Depth covers receivers as well as casters; otherwise receivers beyond the last caster
        // could fall outside the map's depth range.
        const MinMaxBox depthBox = MinMaxBox::Union(casterBounds, receiverBounds);
        Vector3f boxCorners[8];
        depthBox.GetCorners(boxCorners);
        float dmin = INFINITY, dmax = -INFINITY;
        for (const Vector3f& corner : boxCorners)
        {
            const float d = Dot(corner - eye0, forward);
            dmin = std::min(dmin, d);
            dmax = std::max(dmax, d);
        }
        const float halfDepth = (dmax - dmin) * 0.5f;
        const float middle = (dmin + dmax) * 0.5f;

        float xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
        auto widen = [&](const Vector3f& p) {
            const float x = Dot(p - eye0, right);
            const float y = Dot(p - eye0, up);
            xmin = std::min(xmin, x);
            xmax = std::max(xmax, x);
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
        };
        if (projectionKind == kShadowProjCloseFit)
        {
            for (const Vector3f& p : hull)
                widen(p);
        }
        else if (stableFit)
        {
            Vector3f sphereCenter;
            float radius;
            FrustumSliceBoundingSphere(slice, sphereCenter, radius);
            // View space z is negative in front of the camera, hence the fabs. The sphere can
            // reach deeper than its slice, so the cascade's far limit follows the sphere, but not
            // past the shadow range.
            cascade.maxViewDistance = std::min(std::fabs(sphereCenter.z) + radius, range);
            const Vector3f worldCenter = camera.GetCameraToWorldMatrix().MultiplyPoint3(sphereCenter);
            cascade.outerSphereCenter = worldCenter;
            cascade.outerSphereRadius = radius;
            const float x = Dot(worldCenter - eye0, right);
            const float y = Dot(worldCenter - eye0, up);
            xmin = x - radius;
            xmax = x + radius;
            ymin = y - radius;
            ymax = y + radius;
        }
        else
        {
            for (const Vector3f& p : slice)
                widen(p);
        }
        // Twice the radius is used directly, since xmax - xmin would vary by rounding as the
        // centre moves and change the texel size.
        const float width = stableFit ? 2.0f * cascade.outerSphereRadius : xmax - xmin;
        const float height = stableFit ? 2.0f * cascade.outerSphereRadius : ymax - ymin;

        Vector3f center = eye0 + right * ((xmin + xmax) * 0.5f) + up * ((ymin + ymax) * 0.5f) + forward * middle;
        // Whole texels keep the map from shimmering as the camera moves.
        const double texelX = (double)width / (double)std::max(1, tileWidth);
        const double texelY = (double)height / (double)std::max(1, tileHeight);
        if (texelX > 0.0 && texelY > 0.0)
        {
            // The remainder is measured from the world origin along the light's axes, not from
            // eye0, which shifts with the casters. A box 20 wide on 1024 texels has texels of
            // 0.01953, so a centre at 3.05 moves back by 0.003125 to 3.046875, exactly 156 texels.
            const double alongRight = std::fmod((double)Dot(center, right), texelX);
            const double alongUp = std::fmod((double)Dot(center, up), texelY);
            center = Vector3f((float)(center.x - right.x * alongRight - up.x * alongUp), (float)(center.y - right.y * alongRight - up.y * alongUp),
                              (float)(center.z - right.z * alongRight - up.z * alongUp));
        }

        // Leaves a margin of a tenth of halfDepth at both ends: with halfDepth 50 the eye stands
        // 55 before the centre, the contents lie between 5 and 105, and the far plane is at 110.
        const Vector3f eye = center - forward * (1.1f * halfDepth);
        cascade.lightMatrix.SetPosition(eye);
        cascade.nearPlane = 0.1f;
        cascade.farPlane = 2.2f * halfDepth;
        cascade.projMatrix.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.nearPlane, cascade.farPlane);

        Matrix4x4f view;
        InvertMatrix4x4Full(cascade.lightMatrix, view);
        for (int row = 0; row < 4; row++)
            view.Get(2, row) = -view.Get(2, row);
        cascade.viewMatrix = view;
        cascade.shadowMatrix = TextureBiasMatrix() * cascade.projMatrix;
        cascade.worldToShadow = cascade.shadowMatrix * view;
        cascade.enabled = true;
    }

    // Packs the cascades as tiles into one texture: one, two side by side, or two by two. All
    // cascades are fitted before the casters are assigned, because the assignment takes the whole
    // set, and it has to come before the draws, which read its bits. The texture is cleared once
    // as a whole, so the tile of a disabled cascade stays at clear depth.
    void RenderDirectionalShadowMap(RenderTexture& texture, ShadowMapSetup& setup, const Light& light, ShadowCasters& casters,
                                    const ShadowCasterParts& parts, const MinMaxBox& casterBounds, const MinMaxBox& receiverBounds,
                                    Matrix4x4f outMatrices[kMaxShadowCascades])
    {
        GfxDevice& device = GetGfxDevice();
        RenderTexture::SetActive(&texture, 0, -1, kSetActiveHintColor | kSetActiveHintDepth);
        ClearShadowTarget(device);
        const int count = setup.cascadeCount;
        const int columns = count == 1 ? 1 : 2;
        const int rows = count == 4 ? 2 : 1;
        const int tileWidth = texture.GetWidth() / columns;
        const int tileHeight = texture.GetHeight() / rows;

        ShadowCascadeInfo cascades[kMaxShadowCascades] = {};
        for (int i = 0; i < count; i++)
            FitCascade(cascades[i], i, setup, light, casterBounds, receiverBounds, tileWidth, tileHeight);
        for (int i = 0; i < count; i++)
        {
            outMatrices[i] = cascades[i].worldToShadow;
            const float radius = cascades[i].outerSphereRadius;
            const Vector3f& c = cascades[i].outerSphereCenter;
            setup.splitSpheres[i] = Vector4f(c.x, c.y, c.z, radius * radius);
        }
        const Matrix4x4f rotation = light.GetLocalToWorldMatrixNoScale();
        AssignCastersToCascades(casters, cascades, count, rotation, light.GetWorldForward(), setup.cullData);

        const ShadowParams& params = GetShadowParams();
        for (int row = 0; row < rows; row++)
        {
            for (int column = 0; column < columns; column++)
            {
                const int i = row * columns + column;
                if (i >= count)
                    continue;
                const ShadowCascadeInfo& cascade = cascades[i];
                if (!cascade.enabled)
                {
                    outMatrices[i] = Matrix4x4f::identity;
                    continue;
                }
                SetDeviceCamera(device, cascade.projMatrix, cascade.viewMatrix);
                const float p22 = device.GetProjectionMatrix().Get(2, 2);
                // p22 is the depth scale of the orthographic projection, negative for a view down
                // negative z, so the product turns the bias from world units into clip depth. It
                // is read from the device and so must follow SetDeviceCamera.
                device.GetBuiltinParamValues().SetVectorParam(params.shadowBias,
                                                              Vector4f(-p22 * light.GetShadowSettings().m_Bias, 1.0f, 0.0f, 0.0f));
                SetShadowProjectionParams(cascade.nearPlane, cascade.farPlane);
                // Squeezes 0..1 into this cascade's tile: cascade 3 of 4 has row 1 and column 1,
                // so x and y are halved and moved by 0.5, ending in 0.5..1.
                Matrix4x4f tile = Matrix4x4f::identity;
                tile.Get(0, 0) = 1.0f / (float)columns;
                tile.Get(1, 1) = 1.0f / (float)rows;
                tile.Get(0, 3) = (float)column / (float)columns;
                tile.Get(1, 3) = (float)row / (float)rows;
                outMatrices[i] = tile * cascade.worldToShadow;
                const int x = column * tileWidth;
                const int y = row * tileHeight;
                // A single map keeps a border of clear depth, so lookups outside it are lit.
                if (count == 1)
                    device.SetViewport(x + 1, y + 1, tileWidth - 2, tileHeight - 2);
                else
                    device.SetViewport(x, y, tileWidth, tileHeight);
                RenderShadowCasters(i, casters, parts, setup.cullData);
            }
        }
    }

    // One part to draw. The key holds the mesh ID from bit 16 up, the transform type in bits 14
    // and 15 and the quantized depth in the low 14 bits. The two indices lead back to the caster
    // and its part after sorting.
    struct ShadowCasterDrawItem
    {
        uint32_t key;
        uint32_t materialHash;
        uint32_t casterIndex;
        uint32_t partIndex;
    };

    // Material first, then mesh, transform type and depth, so items that can share a pass setup
    // end up next to each other.
    bool DrawsBefore(const ShadowCasterDrawItem& a, const ShadowCasterDrawItem& b)
    {
        if (a.materialHash != b.materialHash)
            return a.materialHash < b.materialHash;
        return a.key < b.key;
    }
}

// Meant for counts of 1, 2 and 4, the values GetShadowCascadeCountForDevice gives. With four, each
// slice is twice as deep as the one before: from 0 to 150 the splits fall at 10, 30 and 70.
// Entries past the count are left to the caller.
void CalculateSplitDistances(float nearPlane, float farPlane, int cascadeCount, float distances[kMaxShadowCascades + 1],
                             float fractions[kMaxShadowCascades + 1])
{
    cascadeCount = std::max(1, std::min(cascadeCount, (int)kMaxShadowCascades));
    distances[0] = nearPlane;
    distances[cascadeCount] = farPlane;
    fractions[0] = 0.0f;
    fractions[cascadeCount] = 1.0f;
    if (cascadeCount == 4)
    {
        fractions[1] = 1.0f / 15.0f;
        fractions[2] = 3.0f / 15.0f;
        fractions[3] = 7.0f / 15.0f;
    }
    else if (cascadeCount == 2)
        fractions[1] = 1.0f / 3.0f;
    else if (cascadeCount < 2)
        return;
    for (int i = 1; i < cascadeCount; i++)
        distances[i] = nearPlane + (farPlane - nearPlane) * fractions[i];
}

// How far ahead of the camera the shadow sphere's centre lies, as a share of the shadow distance:
// 0 at a field of view of 180 degrees, 0.2 at 90 and close to 0.4 for a very narrow view.
float GetShadowStableFitOffset(const Camera& camera)
{
    const float k = 1.0f - camera.GetFov() / 180.0f;
    if (k < 0.0f)
        return 0.0f;
    if (k > 1.0f)
        return 0.4f;
    return 0.4f * k;
}

// The centre moves forward by as much as the radius shrinks, so straight ahead the sphere still
// ends at the shadow distance: distance 100 at 90 degrees gives a centre 20 ahead and a radius of
// 80. For close fit it returns false and leaves both outputs alone, and CalculateShadowFadeParams
// relies on that to keep its defaults.
bool GetShadowFadeSphere(const Camera& camera, Vector3f& center, float& radius)
{
    if (ShadowMapsDetail::CurrentQuality().shadowProjection == kShadowProjCloseFit)
        return false;
    const float distance = std::min(camera.GetFar(), ShadowMapsDetail::CurrentQuality().shadowDistance);
    const float k = GetShadowStableFitOffset(camera);
    center = camera.GetPosition() + camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0.0f, 0.0f, -k * distance));
    radius = distance * (1.0f - k);
    return true;
}

int CalculateShadowFadeParams(const Camera& camera, float strength, Vector4f& fade, Vector4f& fadeCenterAndType)
{
    const float range = std::min(camera.GetFar(), ShadowMapsDetail::CurrentQuality().shadowDistance);
    Vector3f center = camera.GetPosition();
    float distance = range;
    const int type = GetShadowFadeSphere(camera, center, distance) ? 1 : 0;
    fade.x = 1.0f - strength;
    if (distance > 0.0f)
    {
        fade.y = camera.GetFar() / range;
        // z and w form a ramp, d * z + w, that is 0 at start and 1 at distance, over a fifth of
        // the range. Range 100 without a sphere gives start 80, z 0.05 and w -4, so a point at 90
        // gets 0.5.
        const float start = distance - 0.2f * range;
        fade.z = 1.0f / (distance - start);
        fade.w = -start * fade.z;
    }
    else
    {
        // Without a shadow distance the ramp is a constant 1, the value it otherwise reaches at
        // the end of the shadows, and the divisions by zero are avoided.
        fade.y = INFINITY;
        fade.z = 0.0f;
        fade.w = 1.0f;
    }
    fadeCenterAndType = Vector4f(center.x, center.y, center.z, (float)type);
    return type;
}

// Expects full arrays even for a single cascade. The near and far vectors are the same five
// distances shifted by one, so each cascade ends where the next begins. Matrix 0 is not sent here.
// The w of a sphere is its squared radius.
void SetCascadeShaderParams(const Matrix4x4f matrices[kMaxShadowCascades], const float distances[kMaxShadowCascades + 1],
                            const Vector4f spheres[kMaxShadowCascades])
{
    using namespace ShadowMapsDetail;
    const ShadowParams& params = GetShadowParams();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int i = 1; i < kMaxShadowCascades; i++)
        values.SetMatrixParam(params.world2Shadow[i], matrices[i]);
    values.SetVectorParam(params.splitsNear, Vector4f(distances[0], distances[1], distances[2], distances[3]));
    values.SetVectorParam(params.splitsFar, Vector4f(distances[1], distances[2], distances[3], distances[4]));
    for (int i = 0; i < kMaxShadowCascades; i++)
        values.SetVectorParam(params.splitSpheres[i], spheres[i]);
    values.SetVectorParam(params.splitSqRadii, Vector4f(spheres[0].w, spheres[1].w, spheres[2].w, spheres[3].w));
}

// A setting such as 3 falls back to one map, so the tile layout has only 1, 2 and 4 to deal with.
int GetShadowCascadeCountForDevice(int renderer, int qualityCascades)
{
    if (renderer == 8 || renderer == 11 || renderer == 12)
        return 1;
    return qualityCascades == 2 || qualityCascades == 4 ? qualityCascades : 1;
}

// The wanted size is rounded up to a power of two, lowered by the resolution shift and only then
// capped. A directional light in a 1920 wide view asks for 7296, so 8192; with a cap of 4096,
// shifts 0 and 1 both end at 4096 and shift 2 gives 2048. Spot and point lights scale with the
// share of the screen they cover. Two cascades halve the height, which keeps their side by side
// tiles square.
void CalculateShadowMapSize(const ShadowMapSizeInput& input, const GraphicsCapabilities& caps, int& width, int& height)
{
    using ShadowMapsDetail::NextPowerOfTwo;
    const float memory = caps.videoMemoryMB;
    const int shift = input.resolutionShift;
    int size;
    if (input.lightType == kLightDirectional)
    {
        const int s = NextPowerOfTwo((int)((float)(int)std::max(input.viewWidth, input.viewHeight) * 3.8f)) >> shift;
        const int limit = std::min(memory >= 480.0f ? 4096 : 2048, caps.maxRenderTextureSize);
        size = s < 32 ? 32 : std::min(s, limit);
    }
    else if (input.lightType == kLightSpot)
    {
        const int s = NextPowerOfTwo((int)(2.0f * std::max(input.viewWidth * input.lightScreenRect.width, input.viewHeight * input.lightScreenRect.height))) >> shift;
        const int limit = std::min(memory >= 480.0f ? 2048 : 1024, caps.maxRenderTextureSize);
        size = s < 16 ? 16 : std::min(s, limit);
    }
    else if (input.lightType == kLightPoint)
    {
        const int s = NextPowerOfTwo((int)std::max(input.viewWidth * input.lightScreenRect.width, input.viewHeight * input.lightScreenRect.height)) >> shift;
        const int limit = std::min(memory >= 480.0f ? 1024 : 512, caps.maxCubeMapSize);
        size = s < 16 ? 16 : std::min(s, limit);
    }
    else
        size = 128;
    width = size;
    height = input.cascadeCount == 2 ? size / 2 : size;
}

// Halves both sides until the map costs less than 30 percent of the free video memory, in
// kilobytes: 512 MB with 200 MB in use leaves a budget of 95846. The loop gives up only after a
// halving that leaves a side under 5, so that exit returns false. It also ends there when more
// memory is in use than the device reports, as no size is below a negative budget.
bool FitShadowMapToMemory(const GraphicsCapabilities& caps, int64_t bytesInUse, int format, bool cube, int& width, int& height)
{
    const int budget = (int)(((double)caps.videoMemoryMB * 1024.0 - (double)(bytesInUse / 1024)) * 0.3);
    for (;;)
    {
        const int64_t kilobytes = GetRenderTextureMemorySize(width, height, 1, format, 1, cube ? kTexDimCUBE : kTexDim2D, false) / 1024;
        if (kilobytes < budget)
            break;
        const int oldWidth = width;
        const int oldHeight = height;
        width /= 2;
        height /= 2;
        if (oldWidth < 10 || oldHeight <= 9)
            break;
    }
    return width >= 5 && height >= 5;
}

int GetShadowMapFormat(int lightType, const GraphicsCapabilities& caps)
{
    if (lightType == kLightPoint)
        return kRTFormatARGB32;
    if (!caps.hasNativeShadowMap || (lightType == kLightSpot && caps.buggySpotNativeShadowMap))
        return kRTFormatDepthTexture;
    return kRTFormatShadowMapTexture;
}

// Gives 14 bits, the room the sort key has for depth: 0.5 becomes 8191. The negated comparison
// also sends NaN to 0, which a clip position with z and w of 0 would produce.
uint32_t QuantizeShadowCasterDepth(float depth)
{
    if (!(depth > 0.0f))
        return 0;
    if (depth >= 1.0f)
        return 16383;
    return (uint32_t)(int)(16383.0f * depth) & 0x3FFFu;
}

// Fills the split fields of setup and returns a temporary texture that the caller must give back
// to the pool. Null means the light gets no map, for example because nothing receives or casts a
// shadow or memory is short; a texture already taken has then been released. On success the map is
// still the active render target, so the caller has to set its own. A point light writes no matrix
// into slot 0.
RenderTexture* RenderShadowMap(ShadowMapSetup& setup, const ActiveLight& activeLight, const MinMaxBox& receiverBounds,
                               Matrix4x4f outShadowMatrices[kMaxShadowCascades])
{
    using namespace ShadowMapsDetail;
    if (receiverBounds.IsEmpty() || activeLight.light == nullptr || setup.cullData.camera == nullptr)
        return nullptr;
    const Light& light = *activeLight.light;
    const ShadowCullData& data = setup.cullData;
    const Camera& camera = *data.camera;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    const int lightType = light.GetType();

    setup.resolutionShift = 3 - light.GetShadowResolution();
    if (lightType == kLightDirectional && !camera.GetOrthographic())
    {
        setup.cascadeCount = GetShadowCascadeCountForDevice(device.GetRenderer(), CurrentQuality().shadowCascades);
        CalculateSplitDistances(camera.GetNear(), data.shadowDistance, setup.cascadeCount, setup.splitDistances, setup.splitFractions);
        // SetCascadeShaderParams sends all five distances, so the unused ones keep rising past the
        // end: 100 is followed by 110, 121 and so on.
        for (int i = setup.cascadeCount + 1; i <= kMaxShadowCascades; i++)
        {
            setup.splitDistances[i] = setup.splitDistances[i - 1] * 1.1f;
            setup.splitFractions[i] = setup.splitFractions[i - 1] * 1.1f;
        }
    }
    else
    {
        setup.cascadeCount = 1;
        setup.splitDistances[0] = camera.GetNear();
        setup.splitDistances[1] = data.shadowDistance;
        setup.splitFractions[0] = 0.0f;
        setup.splitFractions[1] = 1.0f;
        for (int i = 2; i <= kMaxShadowCascades; i++)
        {
            setup.splitDistances[i] = setup.splitDistances[i - 1] * 1.1f;
            setup.splitFractions[i] = setup.splitFractions[i - 1] * 1.1f;
        }
    }
    // A squared radius of minus infinity makes an inside test against an unused sphere fail at any
    // distance.
    for (int i = 0; i < kMaxShadowCascades; i++)
        setup.splitSpheres[i] = Vector4f(0.0f, 0.0f, 0.0f, -INFINITY);
    for (int i = setup.cascadeCount; i < kMaxShadowCascades; i++)
        outShadowMatrices[i].SetZero();

    ShadowMapSizeInput sizeInput = { lightType, data.viewWidth, data.viewHeight, activeLight.screenRect, setup.resolutionShift, setup.cascadeCount };
    int width, height;
    CalculateShadowMapSize(sizeInput, caps, width, height);
    if (lightType == kLightPoint && !caps.hasRenderToCubemap)
        return nullptr;
    const int format = GetShadowMapFormat(lightType, caps);
    const bool cube = lightType == kLightPoint;
    if (!FitShadowMapToMemory(caps, device.GetFrameStats().renderTextureBytes, format, cube, width, height))
        return nullptr;

    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* texture = pool.GetTemporary(width, height, 1, format, cube ? kTempTextureCube : 0, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    // Filtering suits only the native format, where depths are compared before the results are
    // averaged; blending raw depths would give values that belong to no surface.
    const bool filtered = format == kRTFormatShadowMapTexture && (caps.hasShadowFilteringHW || light.GetShadows() == 2) && !caps.buggyNoShadowFiltering;
    texture->SetFilterMode(filtered ? 1 : 0);
    texture->ApplySettings();
    if (!texture->IsCreated() && !texture->Create())
    {
        pool.ReleaseTemporary(texture);
        return nullptr;
    }

    ShadowCasters casters(kMemTempAlloc);
    ShadowCasterParts parts(kMemTempAlloc);
    MinMaxBox casterBounds;
    {
        // The index lists are needed only until the caster list is built. The casters keep
        // pointers to scene nodes and their bounds, so those must stay valid until the draws are
        // done.
        ShadowCasterIndexLists lists(*data.sceneCullParameters);
        CullShadowCasters(light, data, data.sceneCullParameters->useLightmapsInForward, lists.lists);
        GetRendererScene().UpdateVisibility(lists.lists[kStaticRenderers].indices, lists.lists[kStaticRenderers].size,
                                            lists.lists[kDynamicRenderers].indices, lists.lists[kDynamicRenderers].size);
        casters.reserve(64);
        parts.reserve(64);
        BuildShadowCasterList(light, data, lists.lists, casterBounds, casters, parts);
    }
    if (casters.empty())
    {
        pool.ReleaseTemporary(texture);
        return nullptr;
    }

    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // Only casters the camera sees widen the bounds, so these can be empty although there are
    // casters; the cascade fit needs a real box.
    if (casterBounds.IsEmpty())
        casterBounds = receiverBounds;
    if (lightType == kLightPoint)
        RenderPointShadowMap(*texture, light, casters, parts, data);
    else if (lightType == kLightSpot)
        RenderSpotShadowMap(*texture, light, casters, parts, data, outShadowMatrices[0]);
    else
        RenderDirectionalShadowMap(*texture, setup, light, casters, parts, casterBounds, receiverBounds, outShadowMatrices);
    device.SetWireframe(wireframe);
    return texture;
}

// Gathers the parts of the casters whose cascade bit is set, then draws them in sorted order and
// sets a pass only when something changes. The target, viewport and light camera must be set
// beforehand. An index outside 0..31 yields no bit and draws nothing.
void RenderShadowCasters(int cascadeIndex, const ShadowCasters& casters, const ShadowCasterParts& parts, const ShadowCullData& data)
{
    using namespace ShadowMapsDetail;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    device.SetInverseScale(1.0f);

    dynamic_array<ShadowCasterDrawItem> items(kMemTempAlloc);
    items.reserve(parts.size());
    const uint32_t bit = cascadeIndex >= 0 && cascadeIndex < 32 ? 1u << cascadeIndex : 0u;
    for (uint32_t c = 0; c < casters.size(); c++)
    {
        const ShadowCasterInfo& caster = casters[c];
        if ((caster.visibleCascades & bit) == 0 || caster.node->renderer == nullptr)
            continue;
        BaseRenderer& renderer = *caster.node->renderer;
        renderer.GetUpdatedTransformInfo();
        // The depth comes from the culling record's matrix, not the light's, so a caster has the
        // same key in each cascade.
        const Vector4f clip = data.worldToClip.MultiplyVector4(Vector4f(caster.worldAABB->m_Center.x, caster.worldAABB->m_Center.y,
                                                                        caster.worldAABB->m_Center.z, 1.0f));
        const uint32_t depth = QuantizeShadowCasterDepth(clip.z / clip.w);
        // Mesh 5, transform type 1 and depth 0.5 give 5 * 65536 + 1 * 16384 + 8191 = 352255. Only
        // the low 16 bits of the mesh ID survive the shift.
        const uint32_t key = ((uint32_t)renderer.GetMeshInternalID() << 16) | (((uint32_t)renderer.GetTransformType() & 3u) << 14) | depth;
        for (int p = caster.firstPart; p < caster.endPart; p++)
        {
            Duroz::Material* material = parts[(uint32_t)p].material;
            if (material->GetPropertySheet() == nullptr)
                material->BuildPropertySheet();
            items.push_back(ShadowCasterDrawItem{ key, material->GetShadowCasterKey(), c, (uint32_t)p });
        }
    }
    std::sort(items.begin(), items.end(), DrawsBefore);
    device.GetFrameStats().AddShadowCasters((int)items.size());

    const VertexChannelBindings* channels = nullptr;
    uint32_t previousKey = 0, previousHash = 0;
    int previousProperties = 0;
    bool first = true;
    for (const ShadowCasterDrawItem& item : items)
    {
        const ShadowCasterInfo& caster = casters[item.casterIndex];
        const ShadowCasterPart& part = parts[item.partIndex];
        BaseRenderer& renderer = *caster.node->renderer;
        const BaseRenderer::TransformInfo& info = renderer.GetUpdatedTransformInfo();
        BaseRenderer::ApplyCustomProperties(renderer, *part.material, part.shader, part.subShaderIndex);
        const int properties = renderer.GetCustomPropertiesHash();
        // The shift drops the depth, so neighbours that differ only in depth reuse the pass. first
        // is needed because a real item can have a key and hash of 0, like the starting values.
        if (first || (item.key >> 14) != (previousKey >> 14) || item.materialHash != previousHash || properties != previousProperties)
        {
            channels = part.material->ApplyShadowCasterPassOfShader(part.shader, part.subShaderIndex);
            first = false;
        }
        previousKey = item.key;
        previousHash = item.materialHash;
        previousProperties = properties;
        // The previous values are already stored, so following items with the same state are
        // skipped too, without trying the pass again.
        if (channels == nullptr)
            continue;
        // Draws go out one by one; no batcher gathers them on this platform yet.
        SetWorldTransform(device, info.worldMatrix, info.transformType);
        renderer.Render(part.subsetIndex, *channels);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
