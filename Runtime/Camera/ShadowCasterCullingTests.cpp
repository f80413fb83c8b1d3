/*
 * Checks which renderers end up casting into a light's shadow map. The first three tests are pure
 * geometry: they pass a hand-built view frustum to the plane calculation and examine the planes
 * that come back. The rest build a small scene and follow the real path, where a camera cull gives
 * the shadow record, the record and a light give index lists, the lists give casters with their
 * parts, and the casters finally get cascade masks. Each stage reads what the one before it filled
 * in, so the order of the calls matters.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ShadowTestFixture.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"

namespace
{
    // Camera space is world space: the camera sits at the origin and looks down -z.
    struct ViewFrustum
    {
        // The planes and the inverse come from the same matrix, so the planes handed to the
        // calculation agree with the corners it can recover from clip space. In the tests below
        // planes[0] is the left plane and planes[2] the bottom one.
        ViewFrustum()
        {
            Matrix4x4f projection;
            projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
            worldToClip = projection;
            InvertMatrix4x4Full(worldToClip, clipToWorld);
            ExtractProjectionPlanes(worldToClip, planes);
        }
        Matrix4x4f worldToClip;
        Matrix4x4f clipToWorld;
        Plane planes[6];
    };

    const bool kNoSkip[6] = { false, false, false, false, false, false };

    // Compares orientation too: the same plane facing the other way does not match. The distance
    // gets a looser tolerance than the unit normal because its values are larger.
    bool SamePlane(const Plane& a, const Plane& b)
    {
        return std::fabs(a.normal.x - b.normal.x) < 1e-4f && std::fabs(a.normal.y - b.normal.y) < 1e-4f &&
               std::fabs(a.normal.z - b.normal.z) < 1e-4f && std::fabs(a.distance - b.distance) < 1e-3f;
    }

    // Plane normals point into the volume, so a negative distance means outside. A point exactly
    // on a plane counts as inside, and an empty set of planes contains every point.
    bool InsideAll(const ShadowCasterPlanes& planes, const Vector3f& point)
    {
        for (int i = 0; i < planes.count; i++)
        {
            if (planes.planes[i].GetDistanceToPoint(point) < 0.0f)
                return false;
        }
        return true;
    }

    // A point inside the frustum moved out through one plane by the distance.
    Vector3f OutsidePlane(const Plane& plane, float distance)
    {
        const Vector3f inside(0.0f, 0.0f, -10.0f);
        // Going against the normal by the point's own distance reaches the plane, and the extra
        // amount goes beyond it. A point 3 inside, moved for a distance of 0.02, travels 3.02 and
        // ends at -0.02.
        return inside - plane.normal * (plane.GetDistanceToPoint(inside) + distance);
    }
}

TEST(ShadowCasterPlanes, ALightStraightDownKeepsTheBottomPlaneAndItsSilhouetteEdges)
{
    const ViewFrustum frustum;
    const Vector3f down(0.0f, -1.0f, 0.0f);
    ShadowCasterPlanes out;
    CalculateShadowCasterPlanes(frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightDirectional, down, out, kNoSkip);
    // The top plane has no counterpart here: the volume stays open towards the light, so a caster
    // may be at any height above the view.
    ASSERT_EQ(5, out.count) << "bottom, then the silhouettes with left, right, near and far";
    EXPECT_TRUE(SamePlane(frustum.planes[2], out.planes[0]));
    // A silhouette plane holds a frustum edge and the light's direction, so its normal is at right
    // angles to the light.
    for (int i = 1; i < out.count; i++)
        EXPECT_NEAR(0.0f, Dot(out.planes[i].normal, down), 1e-4f) << "silhouette " << i << " runs along the light";
    // Casters above the view throw their shadow into it; those below it, or beside it, cannot.
    EXPECT_TRUE(InsideAll(out, Vector3f(0.0f, 40.0f, -20.0f)));
    // One point for each way out: below the bottom, beyond the left side, behind the camera, and
    // past the far plane at 100.
    EXPECT_FALSE(InsideAll(out, Vector3f(0.0f, -40.0f, -20.0f)));
    EXPECT_FALSE(InsideAll(out, Vector3f(-100.0f, 40.0f, -20.0f)));
    EXPECT_FALSE(InsideAll(out, Vector3f(0.0f, 40.0f, 20.0f)));
    EXPECT_FALSE(InsideAll(out, Vector3f(0.0f, 40.0f, -200.0f)));
}

TEST(ShadowCasterPlanes, ALocalLightMovesOrDropsThePlanesItIsOutside)
{
    // The light's distance to the left plane decides between three outcomes: the plane stays, it
    // is pushed out as far as the light, or it is replaced. In the last case 5 remaining planes
    // and 4 silhouettes make 9; the right plane shares no edge with the left one and adds none.
    const ViewFrustum frustum;
    const Plane& left = frustum.planes[0];
    const struct
    {
        const char* name;
        Vector3f light;
        int count;
        bool leftKept;
    } cases[] = {
        { "inside", Vector3f(0.0f, 0.0f, -10.0f), 6, true },
        { "0.005 outside the left plane", OutsidePlane(left, 0.005f), 6, true },
        // Left goes; its four edges with facing planes become silhouettes.
        { "0.02 outside the left plane", OutsidePlane(left, 0.02f), 9, false },
    };
    for (const auto& c : cases)
    {
        ShadowCasterPlanes out;
        CalculateShadowCasterPlanes(frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightPoint, c.light, out, kNoSkip);
        EXPECT_EQ(c.count, out.count) << c.name;
        // Borrowing the distance from the result makes this a comparison of normals alone, since a
        // kept plane may have been moved. If left was dropped, the first plane out is another one
        // and its normal differs.
        EXPECT_EQ(c.leftKept, SamePlane(Plane(left.normal, out.planes[0].distance), out.planes[0])) << c.name;
        if (c.leftKept)
        {
            // For the light at 0.005 the moved plane runs right through it, so the distance is
            // zero give or take rounding.
            EXPECT_GE(out.planes[0].GetDistanceToPoint(c.light), -1e-4f) << c.name << ": the light is not cut off";
        }
        // The other five planes stay as they are, in order.
        const int first = c.leftKept ? 1 : 0;
        // Without the left plane the others move down one place: frustum plane 1 is then at index
        // 0 instead of 1.
        for (int i = 1; i < 6; i++)
            EXPECT_TRUE(SamePlane(frustum.planes[i], out.planes[first + i - 1])) << c.name << ", plane " << i;
    }
    ShadowCasterPlanes moved;
    const Vector3f light = OutsidePlane(left, 0.005f);
    CalculateShadowCasterPlanes(frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightPoint, light, moved, kNoSkip);
    EXPECT_NEAR(0.0f, moved.planes[0].GetDistanceToPoint(light), 1e-4f) << "the left plane passes through the light";
}

TEST(ShadowCasterPlanes, SkippedPlanesAreLeftOut)
{
    const ViewFrustum frustum;
    const bool skip[6] = { false, false, false, false, true, true };
    ShadowCasterPlanes out;
    CalculateShadowCasterPlanes(frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightPoint, Vector3f(0, 0, -10), out, skip);
    // The light is inside the frustum, so all six planes would be kept; the two skipped ones leave
    // 4 and bring in no silhouettes.
    EXPECT_EQ(4, out.count);
}

TEST_F(ShadowTest, CastersAreChosenByFlagLightmapLayerDistanceAndLightVolume)
{
    // The scene's camera looks along +z, unlike the frustum of the plane tests, so casters at
    // positive z are ahead of it.
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    AddCaster("ahead", Vector3f(0, 0, 10));
    DrawRecordingRenderer& noShadows = AddCaster("no shadows", Vector3f(1, 0, 10));
    noShadows.SetCastShadows(false);
    DrawRecordingRenderer& lightmapped = AddCaster("lightmapped", Vector3f(-1, 0, 10));
    // Index 0 already counts as a lightmap, as the second expectation on the sun shows.
    lightmapped.SetLightmap(0);
    AddCaster("behind", Vector3f(0, 0, -10));
    EXPECT_EQ((std::vector<std::string>{ "ahead", "lightmapped" }), CastersOf(*sun));
    EXPECT_EQ((std::vector<std::string>{ "ahead" }), CastersOf(*sun, true)) << "single lightmaps in forward drop lightmapped casters";

    Light* point = MakeLight(kLightPoint, Vector3f(0, 2, 10));
    // The first caster is 2 from the light and the lightmapped one about 2.2, both within the
    // range of 3; the one added next is about 20 away.
    point->SetRange(3.0f);
    AddCaster("far from the point", Vector3f(0, 0, 30));
    EXPECT_EQ((std::vector<std::string>{ "ahead", "lightmapped" }), CastersOf(*point));

    Light* spot = MakeLight(kLightSpot, Vector3f(0, 5, 10));
    TransformOf(spot->GetGameObject())->SetRotation(LookRotation(Vector3f(0, -1, 0)));
    spot->SetRange(10.0f);
    spot->SetSpotAngle(30.0f);
    // Seen from the light this caster is about 50 degrees off the axis, while the lightmapped one
    // is about 11 degrees off and stays in the cone.
    AddCaster("beside the cone", Vector3f(6, 0, 10));
    EXPECT_EQ((std::vector<std::string>{ "ahead", "lightmapped" }), CastersOf(*spot));
}

TEST_F(ShadowTest, LayerCullDistancesLimitCastersWhateverTheLight)
{
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    float distances[32] = {};
    // Entries left at 0 set no limit of their own, which is why the caster at 55 on another layer
    // is kept.
    distances[3] = 50.0f;
    camera->SetLayerCullDistances(distances);
    AddCaster("at 40", Vector3f(0, 0, 40), nullptr, 3);
    AddCaster("at 55 on another layer", Vector3f(0, 0, 55));
    // Still within the shadow distance of 60, so the layer's limit of 50 is what drops it.
    AddCaster("at 58", Vector3f(0, 0, 58), nullptr, 3);
    // Its depth of 48 passes the limit of 50, but its distance from the camera is the root of 20²
    // + 48², about 52. The two ways of measuring therefore disagree about it.
    AddCaster("high at 48", Vector3f(0, 20, 48), nullptr, 3);
    EXPECT_EQ((std::vector<std::string>{ "at 40", "at 55 on another layer", "high at 48" }), CastersOf(*sun));
    camera->SetLayerCullSpherical(true);
    EXPECT_EQ((std::vector<std::string>{ "at 40", "at 55 on another layer" }), CastersOf(*sun)) << "spherical: 52 from the camera";
}

TEST_F(ShadowTest, TheCasterListKeepsMaterialsWithACasterPassAndSkipsRemovedNodes)
{
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    AddCaster("caster", Vector3f(0, 0, 10));
    AddCaster("no caster pass", Vector3f(2, 0, 10), CameraScene::MakeMaterial(plainShader));
    DrawRecordingRenderer& two = AddCaster("two parts", Vector3f(-2, 0, 10));
    // Material 0 stands for a missing one, placed between two usable ones so that part numbers and
    // material numbers drift apart.
    two.materials.push_back(0);
    two.materials.push_back(casterMaterial->GetInstanceID());
    const ShadowCullData& data = Cull();
    ShadowCasterIndexLists lists(*data.sceneCullParameters);
    CullShadowCasters(*sun, data, false, lists.lists);
    MinMaxBox bounds;
    ShadowCasters casters(kMemTempAlloc);
    ShadowCasterParts parts(kMemTempAlloc);
    BuildShadowCasterList(*sun, data, lists.lists, bounds, casters, parts);
    ASSERT_EQ(2u, casters.size());
    // Casters share one array of parts; each owns the range from firstPart up to, but not
    // including, endPart.
    EXPECT_EQ(1, casters[0].endPart - casters[0].firstPart);
    EXPECT_EQ(2, casters[1].endPart - casters[1].firstPart) << "the missing material is skipped";
    EXPECT_EQ(2, parts[(uint32_t)casters[1].firstPart + 1].subsetIndex) << "the third material, after the missing one";
    // Before cascades are assigned, a caster starts out in the first one.
    EXPECT_EQ(1u, casters[0].visibleCascades);
    EXPECT_FLOAT_EQ(-2.5f, bounds.m_Min.x);
    // The bounds cover the accepted casters alone. The renderer without a caster pass, at x = 2,
    // would have pushed the maximum to 2.5.
    EXPECT_FLOAT_EQ(0.5f, bounds.m_Max.x);

    // A node whose renderer went away while the lists were made is not a caster.
    const_cast<RendererSceneNode*>(casters[0].node)->pendingRemoval = 1;
    ShadowCasters again(kMemTempAlloc);
    ShadowCasterParts againParts(kMemTempAlloc);
    // The same index lists are used again and still name the node, so it is the building step that
    // must check for pending removal.
    BuildShadowCasterList(*sun, data, lists.lists, bounds, again, againParts);
    // The node belongs to the scene, so the forced flag is taken back.
    const_cast<RendererSceneNode*>(casters[0].node)->pendingRemoval = 0;
    EXPECT_EQ(1u, again.size());
}

TEST_F(ShadowTest, CascadeMasksFollowTheSlicesACasterCanReach)
{
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    AddCaster("near", Vector3f(0, 0, 3));
    AddCaster("far", Vector3f(0, 0, 40));
    // With half a unit on either side the box runs from 19.6 to 20.6 and lies across the boundary
    // between the two slices.
    AddCaster("across", Vector3f(0, 0, 20.1f));
    const ShadowCullData& data = Cull();
    ShadowCasterIndexLists lists(*data.sceneCullParameters);
    CullShadowCasters(*sun, data, false, lists.lists);
    MinMaxBox bounds;
    ShadowCasters casters(kMemTempAlloc);
    ShadowCasterParts parts(kMemTempAlloc);
    BuildShadowCasterList(*sun, data, lists.lists, bounds, casters, parts);
    ASSERT_EQ(3u, casters.size());

    // Slices need one boundary more than their number: two cascades use entries 0 to 2, and
    // neighbours share the one in the middle.
    float distances[5], fractions[5];
    CalculateSplitDistances(camera->GetNear(), data.shadowDistance, 2, distances, fractions);
    ShadowCascadeInfo cascades[2] = {};
    for (int i = 0; i < 2; i++)
    {
        cascades[i].enabled = true;
        cascades[i].minViewDistance = distances[i];
        cascades[i].maxViewDistance = distances[i + 1];
    }
    const Matrix4x4f rotation = sun->GetLocalToWorldMatrixNoScale();

    AssignCastersToCascades(casters, cascades, 1, rotation, sun->GetWorldForward(), data);
    for (const ShadowCasterInfo& caster : casters)
        EXPECT_EQ(1u, caster.visibleCascades) << "close fit with one cascade";

    // Masks are written anew and not added to: the far caster had bit 0 from the call above and
    // now has bit 1 alone, giving 2.
    AssignCastersToCascades(casters, cascades, 2, rotation, sun->GetWorldForward(), data);
    EXPECT_EQ(1u, casters[0].visibleCascades);
    EXPECT_EQ(2u, casters[1].visibleCascades);
    EXPECT_EQ(3u, casters[2].visibleCascades) << "a caster across the split reaches both";
}

TEST_F(ShadowTest, TheShadowRecordCutsTheViewAtTheShadowDistance)
{
    const ShadowCullData& data = Cull();
    EXPECT_FLOAT_EQ(60.0f, data.shadowDistance);
    // The shadow distance as a share of the camera's far plane: 60 / 100.
    EXPECT_FLOAT_EQ(0.6f, data.farPlaneScale);
    EXPECT_FALSE(data.useSphereCulling) << "close fit";
    // The box around 59 starts at 58.5, short of the limit of 60; the one around 61 starts at 60.5
    // and is wholly beyond it.
    EXPECT_TRUE(IsObjectWithinShadowRange(data, AABB(Vector3f(0, 0, 59), Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(IsObjectWithinShadowRange(data, AABB(Vector3f(0, 0, 61), Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FLOAT_EQ(960.0f, data.viewWidth);
    // The camera's own far plane stays at 100; the cut at 60 does not touch the cull planes.
    EXPECT_FLOAT_EQ(100.0f, data.cameraCullPlanes[5].distance - data.eyeDistance);

    quality->GetCurrent().shadowProjection = 1;
    const ShadowCullData& stable = Cull();
    EXPECT_TRUE(stable.useSphereCulling);
    // 60 degrees: offset 0.4 * (1 - 60/180); the sphere sits that far ahead, shrunk by as much.
    const float k = 0.4f * (1.0f - 60.0f / 180.0f);
    // Here k is 0.4 * 2/3, about 0.267, so the centre is 16 ahead and the radius is 44. The sphere
    // thus ends at 60, exactly the shadow distance, and the box below, centred at 61, misses it.
    EXPECT_NEAR(60.0f * k, stable.shadowCullCenter.z, 1e-3f);
    EXPECT_NEAR(60.0f * (1.0f - k), stable.shadowCullRadius, 1e-3f);
    EXPECT_FALSE(IsObjectWithinShadowRange(stable, AABB(Vector3f(0, 0, 60.0f * k + 60.0f * (1.0f - k) + 1.0f), Vector3f(0.5f, 0.5f, 0.5f))));
}

TEST_F(ShadowTest, SceneCullingGivesShadowedLightsASlot)
{
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    Light* unshadowed = MakeDirectionalLight(Vector3f(0, -1, 1));
    unshadowed->SetShadows(0);
    AddCaster("ahead", Vector3f(0, 0, 10));
    Cull();
    ASSERT_EQ(1u, results.shadowedLights.size());
    // The links run both ways: the shadowed entry holds the index of its active light, and the
    // active light points at that entry. The pointer refers to an array element, so it holds while
    // the array is not reallocated.
    const ActiveLight& entry = results.activeLights.lights[(uint32_t)results.shadowedLights[0]];
    EXPECT_EQ(sun, entry.light);
    EXPECT_EQ(&results.shadowedLights[0], entry.shadowedLight);

    quality->GetCurrent().shadows = 0;
    // The setting takes effect at the next cull, which also replaces the slot left by the previous
    // one.
    Cull();
    EXPECT_TRUE(results.shadowedLights.empty());
}
