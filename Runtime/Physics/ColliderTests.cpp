#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <nlohmann/json.hpp>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/SceneQueries.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/Primitives.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"

namespace
{
    const char* const kIllegalParameters = "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
    const char* const kActorRefused = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

    void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }

    // A rotation equals its negation.
    void ExpectRotation(const Quaternionf& expected, const Quaternionf& actual, float tolerance, const std::string& what)
    {
        const float sign = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(expected.x, sign * actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, sign * actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, sign * actual.z, tolerance) << what;
        EXPECT_NEAR(expected.w, sign * actual.w, tolerance) << what;
    }

    Quaternionf AboutZ(float degrees)
    {
        const float half = degrees * 3.14159265f / 360.0f;
        return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
    }

    class ColliderTest : public PhysicsTest
    {
    protected:
        template<class T>
        static T* Add(GameObject* gameObject)
        {
            return static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr));
        }
        static GameObject* Placed(const char* name, const Vector3f& position, const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f), bool active = true)
        {
            GameObject* gameObject = MakeGameObject(name, active);
            TransformOf(gameObject)->SetPosition(position);
            TransformOf(gameObject)->SetLocalScale(scale);
            return gameObject;
        }
        // A mesh filter on the object showing a mesh of these local bounds.
        static void GiveMesh(GameObject* gameObject, const AABB& bounds)
        {
            Mesh* mesh = Create<Mesh>();
            mesh->SetBounds(bounds);
            MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
            filter->SetSharedMesh(mesh);
        }
        static PhysicsKit::ShapeDescription Kit(const Collider* collider) { return PhysicsKit::GetShapeDescription(collider->GetShape()); }
        static PhysicsKit::Pose ActorPose(const Collider* collider) { return PhysicsKit::GetGlobalPose(PhysicsKit::GetActor(collider->GetShape())); }
    };
}

TEST_F(ColliderTest, KitDimensionsFollowTheLossyScaleAndAScaleChangeReappliesThem)
{
    BoxCollider* box = Add<BoxCollider>(Placed("box", Vector3f(), Vector3f(-1.0f, 0.5f, 2.0f)));
    box->SetSize(Vector3f(2.0f, 4.0f, 6.0f));
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 6.0f), Kit(box).halfExtents);
    EXPECT_EQ(PhysicsKit::kShapeBox, Kit(box).type);
    TransformOf(box->GetGameObject())->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_NE(nullptr, box->GetShape()) << "a box of no size is still a shape";
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), Kit(box).halfExtents);

    SphereCollider* sphere = Add<SphereCollider>(Placed("sphere", Vector3f(10.0f, 0.0f, 0.0f), Vector3f(1.0f, 3.0f, 2.0f)));
    EXPECT_EQ(1.5f, Kit(sphere).radius);
    TransformOf(sphere->GetGameObject())->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(0.00001f, Kit(sphere).radius);

    for (int direction : { 0, 1, 2 })
    {
        CapsuleCollider* capsule = Add<CapsuleCollider>(Placed("capsule", Vector3f(20.0f + 5.0f * direction, 0.0f, 0.0f), Vector3f(2.0f, 1.0f, 1.0f)));
        capsule->SetDirection(direction);
        capsule->SetHeight(2.0f);
        EXPECT_EQ(1.0f, Kit(capsule).radius) << direction;
        EXPECT_EQ(0.00001f, Kit(capsule).height) << direction << ": the core is the height less the unclamped diameter";
        TransformOf(capsule->GetGameObject())->SetLocalScale(Vector3f(1.0f, 3.0f, 0.5f));
        EXPECT_EQ(0.5f, Kit(capsule).radius) << direction << ": the larger of x and z";
        EXPECT_EQ(5.0f, Kit(capsule).height) << direction << ": the y scale, whatever the direction";
    }

    RaycastCollider* ray = Add<RaycastCollider>(Placed("ray", Vector3f(40.0f, 0.0f, 0.0f), Vector3f(1.0f, 3.0f, 1.0f)));
    EXPECT_EQ(PhysicsKit::kShapeCapsule, Kit(ray).type);
    EXPECT_EQ((uint32_t)PhysicsKit::kCapsuleSwept, Kit(ray).capsuleFlags);
    EXPECT_EQ(3.0f, Kit(ray).height);
    EXPECT_EQ(0.00001f, Kit(ray).radius);
    ray->SetIsTrigger(true);
    ray->ReCreate();
    EXPECT_EQ(0.05f, Kit(ray).radius) << "a trigger probe is thicker";
    TransformOf(ray->GetGameObject())->SetLocalScale(Vector3f(1.0f, -0.5f, 1.0f));
    EXPECT_EQ(0.5f, Kit(ray).height);
    ray->SetLength(4.0f);
    EXPECT_EQ(2.0f, Kit(ray).height);
}

TEST_F(ColliderTest, FittingTakesTheObjectsMeshBoundsOrTheDefaults)
{
    GameObject* bare = Placed("bare", Vector3f());
    BoxCollider* box = Add<BoxCollider>(bare);
    SphereCollider* sphere = Add<SphereCollider>(bare);
    CapsuleCollider* capsule = Add<CapsuleCollider>(bare);
    RaycastCollider* ray = Add<RaycastCollider>(bare);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), box->GetSize());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), box->GetCenter());
    EXPECT_EQ(0.5f, sphere->GetRadius());
    EXPECT_EQ(0.5f, capsule->GetRadius());
    EXPECT_EQ(1.0f, capsule->GetHeight());
    EXPECT_EQ(1, capsule->GetDirection());
    EXPECT_EQ(1.0f, ray->GetLength());
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), Kit(box).halfExtents);

    GameObject* meshed = Placed("meshed", Vector3f(0.0f, 0.0f, 50.0f));
    GiveMesh(meshed, AABB(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f)));
    BoxCollider* fittedBox = Add<BoxCollider>(meshed);
    SphereCollider* fittedSphere = Add<SphereCollider>(meshed);
    CapsuleCollider* fittedCapsule = Add<CapsuleCollider>(meshed);
    RaycastCollider* fittedRay = Add<RaycastCollider>(meshed);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), fittedBox->GetCenter());
    EXPECT_EQ(Vector3f(2.0f, 4.0f, 6.0f), fittedBox->GetSize());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), Kit(fittedBox).halfExtents) << "the live shape follows at once";
    ExpectNear(Vector3f(0.0f, 1.0f, 50.0f), PhysicsKit::GetShapeGlobalPose(fittedBox->GetShape()).position, 1e-5f, "box centre");
    EXPECT_EQ(3.0f, fittedSphere->GetRadius());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), fittedSphere->GetCenter());
    EXPECT_EQ(3.0f, fittedCapsule->GetRadius());
    EXPECT_EQ(4.0f, fittedCapsule->GetHeight());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), fittedCapsule->GetCenter());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), fittedRay->GetCenter());
    EXPECT_EQ(2.0f, fittedRay->GetLength());

    fittedCapsule->SetDirection(2);
    fittedCapsule->Reset();
    fittedCapsule->SetDirection(0);
    fittedCapsule->PostReset();
    EXPECT_EQ(0, fittedCapsule->GetDirection()) << "fitting leaves the direction";
    EXPECT_EQ(3.0f, Kit(fittedCapsule).radius);
    EXPECT_EQ(0.00001f, Kit(fittedCapsule).height);
}

TEST_F(ColliderTest, ShapesStandWhereTransformCentreAndDirectionPutThemWithoutBeingRebuilt)
{
    CapsuleCollider* capsule = Add<CapsuleCollider>(Placed("capsule", Vector3f(1.0f, 2.0f, 3.0f)));
    PhysicsKit::Shape* shape = capsule->GetShape();
    ASSERT_NE(nullptr, shape);
    const struct
    {
        int direction;
        Quaternionf rotation;
    } directions[] = { { 0, Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f) },
                       { 2, Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f) },
                       { 1, Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-08f) },
                       { 0, Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f) },
                       { 7, Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-08f) } };
    for (const auto& d : directions)
    {
        capsule->SetDirection(d.direction);
        ASSERT_EQ(shape, capsule->GetShape()) << d.direction << ": turned, not rebuilt";
        const Quaternionf rotation = ActorPose(capsule).rotation;
        EXPECT_EQ(d.rotation.x, rotation.x) << d.direction;
        EXPECT_EQ(d.rotation.y, rotation.y) << d.direction;
        EXPECT_EQ(d.rotation.z, rotation.z) << d.direction;
        EXPECT_EQ(d.rotation.w, rotation.w) << d.direction;
    }
    capsule->SetCenter(Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(shape, capsule->GetShape());
    ExpectNear(Vector3f(1.0f, 2.0f, 4.0f), ActorPose(capsule).position, 1e-6f, "capsule centre");
    TransformOf(capsule->GetGameObject())->SetPosition(Vector3f(5.0f, 5.0f, 5.0f));
    ExpectNear(Vector3f(5.0f, 5.0f, 6.0f), PhysicsKit::GetShapeGlobalPose(shape).position, 1e-6f, "a static shape follows its transform");

    GameObject* turned = Placed("turned", Vector3f(5.0f, 0.0f, 0.0f));
    TransformOf(turned)->SetRotation(AboutZ(90.0f));
    BoxCollider* box = Add<BoxCollider>(turned);
    PhysicsKit::Shape* boxShape = box->GetShape();
    box->SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(boxShape, box->GetShape());
    const PhysicsKit::Pose boxPose = PhysicsKit::GetShapeGlobalPose(boxShape);
    ExpectNear(Vector3f(4.0f, 0.0f, 0.0f), boxPose.position, 1e-5f, "the centre turns with the object");
    ExpectRotation(AboutZ(90.0f), boxPose.rotation, 1e-6f, "box rotation");

    GameObject* probe = Placed("probe", Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 3.0f, 1.0f));
    RaycastCollider* ray = Add<RaycastCollider>(probe);
    PhysicsKit::Shape* rayShape = ray->GetShape();
    ray->SetLength(2.0f);
    ray->SetCenter(Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(rayShape, ray->GetShape());
    ExpectNear(Vector3f(1.0f, 5.0f, 3.0f), ActorPose(ray).position, 1e-5f, "half the length below the centre, scaled");
    ExpectRotation(Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-08f), ActorPose(ray).rotation, 1e-7f, "the probe points down");
}

TEST_F(ColliderTest, BoundsComeFromTheKitShapeOrTheTransformAndClosestPointsFromTheBounds)
{
    SphereCollider* sphere = Add<SphereCollider>(Placed("sphere", Vector3f(2.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f)));
    sphere->SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    AABB bounds = sphere->GetBounds();
    ExpectNear(Vector3f(2.0f, 2.0f, 0.0f), bounds.m_Center, 1e-6f, "sphere centre");
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), bounds.m_Extent);

    CapsuleCollider* capsule = Add<CapsuleCollider>(Placed("capsule", Vector3f(0.0f, 0.0f, 20.0f)));
    capsule->SetDirection(0);
    capsule->SetHeight(3.0f);
    bounds = capsule->GetBounds();
    ExpectNear(Vector3f(0.0f, 0.0f, 20.0f), bounds.m_Center, 1e-6f, "capsule centre");
    ExpectNear(Vector3f(1.5f, 0.5f, 0.5f), bounds.m_Extent, 1e-6f, "the end points grown by the radius");

    GameObject* turned = Placed("box", Vector3f(0.0f, 0.0f, -20.0f));
    TransformOf(turned)->SetRotation(AboutZ(45.0f));
    BoxCollider* box = Add<BoxCollider>(turned);
    box->SetSize(Vector3f(2.0f, 2.0f, 2.0f));
    bounds = box->GetBounds();
    ExpectNear(Vector3f(std::sqrt(2.0f), std::sqrt(2.0f), 1.0f), bounds.m_Extent, 1e-5f, "the kit's box around the turned box");

    Vector3f closest;
    float sqrDistance = -1.0f;
    box->ClosestPointOnBounds(Vector3f(0.1f, 0.1f, -20.0f), closest, sqrDistance);
    EXPECT_EQ(Vector3f(0.1f, 0.1f, -20.0f), closest);
    EXPECT_EQ(0.0f, sqrDistance);
    box->ClosestPointOnBounds(Vector3f(10.0f, 0.0f, -20.0f), closest, sqrDistance);
    ExpectNear(Vector3f(std::sqrt(2.0f), 0.0f, -20.0f), closest, 1e-5f, "clamped into the box");
    EXPECT_NEAR((10.0f - std::sqrt(2.0f)) * (10.0f - std::sqrt(2.0f)), sqrDistance, 1e-3f);

    RaycastHit hit;
    ASSERT_TRUE(sphere->Raycast(Ray(Vector3f(2.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)), std::numeric_limits<float>::infinity(), hit));
    EXPECT_EQ(sphere, hit.collider);
    EXPECT_NEAR(7.0f, hit.distance, 1e-5f) << "the top of the sphere of radius 1 around (2, 2, 0)";
    EXPECT_FALSE(sphere->Raycast(Ray(Vector3f(2.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)), 6.9f, hit));
    EXPECT_FALSE(capsule->Raycast(Ray(Vector3f(2.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)), 100.0f, hit)) << "only its own shape";

    for (Collider* collider : { (Collider*)sphere, (Collider*)capsule, (Collider*)box })
    {
        collider->SetEnabled(false);
        bounds = collider->GetBounds();
        EXPECT_EQ(TransformOf(collider->GetGameObject())->GetPosition(), bounds.m_Center);
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), bounds.m_Extent);
        EXPECT_FALSE(collider->Raycast(Ray(Vector3f(2.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)), 100.0f, hit)) << "no shape, no hit";
    }
}

TEST_F(ColliderTest, ContinuousCollisionSkeletonsAreTheShapesClosedMeshesAtTheScaleAsked)
{
    GameObject* gameObject = Placed("skeletons", Vector3f());
    BoxCollider* box = Add<BoxCollider>(gameObject);
    box->SetSize(Vector3f(2.0f, 4.0f, 6.0f));
    SphereCollider* sphere = Add<SphereCollider>(gameObject);
    CapsuleCollider* capsule = Add<CapsuleCollider>(gameObject);
    capsule->SetHeight(3.0f);
    RaycastCollider* ray = Add<RaycastCollider>(gameObject);

    PhysicsKit::CCDSkeleton* boxSkeleton = box->CreateCCDSkeleton(0.5f);
    ASSERT_NE(nullptr, boxSkeleton);
    EXPECT_EQ(8, PhysicsKit::GetCCDSkeletonVertexCount(boxSkeleton));
    EXPECT_EQ(Vector3f(0.5f, -1.0f, -1.5f), PhysicsKit::GetCCDSkeletonVertex(boxSkeleton, 0));
    EXPECT_EQ(Vector3f(-0.5f, 1.0f, 1.5f), PhysicsKit::GetCCDSkeletonVertex(boxSkeleton, 7));
    ASSERT_EQ(12, PhysicsKit::GetCCDSkeletonTriangleCount(boxSkeleton));
    uint32_t triangle[3];
    ASSERT_TRUE(PhysicsKit::GetCCDSkeletonTriangle(boxSkeleton, 0, triangle));
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 3 }), std::vector<uint32_t>(triangle, triangle + 3));
    ASSERT_TRUE(PhysicsKit::GetCCDSkeletonTriangle(boxSkeleton, 1, triangle));
    EXPECT_EQ((std::vector<uint32_t>{ 0, 3, 2 }), std::vector<uint32_t>(triangle, triangle + 3));

    PhysicsKit::CCDSkeleton* sphereSkeleton = sphere->CreateCCDSkeleton(0.5f);
    ASSERT_NE(nullptr, sphereSkeleton);
    EXPECT_EQ(6, PhysicsKit::GetCCDSkeletonVertexCount(sphereSkeleton));
    EXPECT_EQ(8, PhysicsKit::GetCCDSkeletonTriangleCount(sphereSkeleton));
    EXPECT_EQ(Vector3f(0.0f, -0.25f, 0.0f), PhysicsKit::GetCCDSkeletonVertex(sphereSkeleton, 0));

    // Kit radius 0.5 and core 2: a = 0.25, h = 1.
    PhysicsKit::CCDSkeleton* capsuleSkeleton = capsule->CreateCCDSkeleton(0.5f);
    ASSERT_NE(nullptr, capsuleSkeleton);
    EXPECT_EQ(10, PhysicsKit::GetCCDSkeletonVertexCount(capsuleSkeleton));
    EXPECT_EQ(16, PhysicsKit::GetCCDSkeletonTriangleCount(capsuleSkeleton));
    EXPECT_EQ(Vector3f(0.0f, -1.25f, 0.0f), PhysicsKit::GetCCDSkeletonVertex(capsuleSkeleton, 0));
    EXPECT_EQ(Vector3f(0.0f, 1.25f, 0.0f), PhysicsKit::GetCCDSkeletonVertex(capsuleSkeleton, 9));

    EXPECT_EQ(nullptr, ray->CreateCCDSkeleton(0.5f));
    EXPECT_EQ(3, PhysicsKit::GetCCDSkeletonCount(GetPhysicsSDK()));
    for (PhysicsKit::CCDSkeleton* skeleton : { boxSkeleton, sphereSkeleton, capsuleSkeleton })
        PhysicsKit::ReleaseCCDSkeleton(GetPhysicsSDK(), skeleton);
    EXPECT_EQ(0, PhysicsKit::GetCCDSkeletonCount(GetPhysicsSDK()));
}

TEST_F(ColliderTest, TriggerFlagsLayersAndMaterialsReachTheShape)
{
    GameObject* gameObject = Placed("flags", Vector3f());
    BoxCollider* box = Add<BoxCollider>(gameObject);
    EXPECT_EQ(0u, Kit(box).flags);
    box->SetIsTrigger(true);
    EXPECT_EQ(7u, Kit(box).flags);
    m_Manager->SetRaycastsHitTriggers(false);
    box->SetIsTrigger(true);
    EXPECT_EQ(71u, Kit(box).flags) << "rays pass triggers";
    box->SetIsTrigger(false);
    EXPECT_EQ(0u, Kit(box).flags);

    GameObject* other = Placed("created as a trigger", Vector3f(0.0f, 10.0f, 0.0f));
    other->SetLayer(9);
    SphereCollider* sphere = Add<SphereCollider>(other);
    sphere->SetIsTrigger(true);
    sphere->ReCreate();
    EXPECT_EQ(71u, Kit(sphere).flags);
    EXPECT_EQ(9, Kit(sphere).group) << "the layer at creation";

    gameObject->SetLayer(5);
    EXPECT_EQ(5, Kit(box).group) << "the layer after OnLayersChanged";

    EXPECT_EQ(0, Kit(box).materialIndex);
    EXPECT_EQ(0, box->GetMaterialIndex());
    PhysicMaterial* ice = MakeMaterial("ice");
    ASSERT_GT(ice->GetMaterialIndex(), 0);
    box->SetMaterial(ice);
    EXPECT_EQ(ice->GetMaterialIndex(), Kit(box).materialIndex);
    EXPECT_EQ(ice->GetMaterialIndex(), box->GetMaterialIndex());
    ASSERT_NE(nullptr, GetIPhysics());
    EXPECT_EQ(ice->GetInstanceID(), GetIPhysics()->GetColliderMaterial(*box));
    EXPECT_EQ(0, GetIPhysics()->GetColliderMaterial(*TransformOf(gameObject))) << "not a collider";
    box->ReCreate();
    EXPECT_EQ(ice->GetMaterialIndex(), Kit(box).materialIndex) << "taken again at creation";
    box->SetMaterial(PPtr<PhysicMaterial>());
    EXPECT_EQ(0, Kit(box).materialIndex);
}

TEST_F(ColliderTest, AShapeLivesWhileTheColliderIsEnabledOnAnActiveObject)
{
    PhysicsKit::Scene* scene = MainScene();
    const int before = PhysicsKit::GetActorCount(scene);
    GameObject* gameObject = Placed("life", Vector3f());
    BoxCollider* box = Add<BoxCollider>(gameObject);
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(before + 1, PhysicsKit::GetActorCount(scene)) << "a static actor of its own";
    EXPECT_EQ(box, PhysicsKit::GetShapeUserData(box->GetShape()));

    box->SetEnabled(false);
    EXPECT_EQ(nullptr, box->GetShape());
    EXPECT_EQ(before, PhysicsKit::GetActorCount(scene));
    box->SetEnabled(true);
    ASSERT_NE(nullptr, box->GetShape());

    gameObject->Deactivate(0);
    EXPECT_EQ(nullptr, box->GetShape());
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_EQ(nullptr, box->GetShape()) << "enabling on an inactive object builds nothing";
    gameObject->Activate();
    EXPECT_NE(nullptr, box->GetShape());

    SphereCollider* asleep = Add<SphereCollider>(Placed("asleep", Vector3f(), Vector3f(1.0f, 1.0f, 1.0f), false));
    EXPECT_EQ(nullptr, asleep->GetShape());

    DestroySingleObject(box);
    EXPECT_EQ(before, PhysicsKit::GetActorCount(scene));
}

TEST_F(ColliderTest, IllegalSizesRefusedActorsAndBrokenPosesAreReported)
{
    LogEntryCapture log;
    BoxCollider* box = Add<BoxCollider>(Placed("nan", Vector3f()));
    box->SetEnabled(false);
    box->SetSize(Vector3f(std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f));
    box->SetEnabled(true);
    EXPECT_EQ(nullptr, box->GetShape());
    EXPECT_EQ(1, log.Count(kIllegalParameters)) << log.Describe();

    GameObject* refused = Placed("refused", Vector3f(), Vector3f(1.0f, 1.0f, 1.0f), false);
    SphereCollider* sphere = Add<SphereCollider>(refused);
    PhysicsKit::TestControl::SetActorsRefused(true);
    refused->Activate();
    PhysicsKit::TestControl::SetActorsRefused(false);
    EXPECT_EQ(nullptr, sphere->GetShape());
    EXPECT_EQ(1, log.Count(kActorRefused)) << log.Describe();

    GameObject* far = Placed("far", Vector3f());
    TransformOf(far)->SetPosition(Vector3f(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    PhysicsKit::Pose pose;
    pose.position = Vector3f(7.0f, 7.0f, 7.0f);
    refused->Deactivate(0);
    refused->Activate();
    ASSERT_NE(nullptr, sphere->GetShape()) << "made once the kit takes actors again";
    EXPECT_FALSE(sphere->GetRelativePose(*TransformOf(sphere->GetGameObject()), *TransformOf(far), pose));
    EXPECT_EQ(1, log.Count("Invalid parameter because it was infinity or nan.")) << log.Describe();
    EXPECT_EQ(Vector3f(7.0f, 7.0f, 7.0f), pose.position) << "the pose is left";
    EXPECT_TRUE(sphere->GetRelativePose(*TransformOf(sphere->GetGameObject()), *TransformOf(sphere->GetGameObject()), pose));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), pose.position) << "the short cut for one transform";
}

TEST_F(ColliderTest, IgnoringCollisionsNeedsBothShapesAndEndsWhenEitherIsMadeAgain)
{
    BoxCollider* first = Add<BoxCollider>(Placed("first", Vector3f()));
    BoxCollider* second = Add<BoxCollider>(Placed("second", Vector3f(0.0f, 0.5f, 0.0f)));
    LogEntryCapture log;
    second->SetEnabled(false);
    m_Manager->IgnoreCollision(*first, *second, true);
    EXPECT_EQ(1, log.Count("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision")) << log.Describe();
    second->SetEnabled(true);

    m_Manager->IgnoreCollision(*first, *second, true);
    EXPECT_EQ((uint32_t)PhysicsKit::kIgnorePair, PhysicsKit::GetShapePairFlags(MainScene(), first->GetShape(), second->GetShape()));
    m_Manager->IgnoreCollision(*first, *second, false);
    EXPECT_EQ(0u, PhysicsKit::GetShapePairFlags(MainScene(), first->GetShape(), second->GetShape()));
    m_Manager->IgnoreCollision(*first, *second, true);
    first->ReCreate();
    EXPECT_EQ(0u, PhysicsKit::GetShapePairFlags(MainScene(), first->GetShape(), second->GetShape())) << "a new shape collides again";
    EXPECT_EQ(1u, log.Size());
}

TEST_F(ColliderTest, StoredFormsHaveTheirFieldsAndVersionsAndRoundTrip)
{
    const struct
    {
        int classID;
        int version;
        std::vector<std::pair<std::string, std::string>> own;
    } classes[] = {
        { kClassID_BoxCollider, 2, { { "m_Size", "Vector3f" }, { "m_Center", "Vector3f" } } },
        { kClassID_SphereCollider, 2, { { "m_Radius", "float" }, { "m_Center", "Vector3f" } } },
        { kClassID_CapsuleCollider, 1, { { "m_Radius", "float" }, { "m_Height", "float" }, { "m_Direction", "int" }, { "m_Center", "Vector3f" } } },
        { kClassID_RaycastCollider, 1, { { "m_Center", "Vector3f" }, { "m_Length", "float" } } },
    };
    const int ownFlags[4][4] = { { 0x800, 0 }, { 0x800, 0 }, { 0x800, 0x800, 0, 0 }, { 0x800, 0x800 } };
    for (size_t c = 0; c < sizeof(classes) / sizeof(classes[0]); c++)
    {
        Object* collider = CreateObjectFromClassID(classes[c].classID, 0, kMemBaseObject, kCreateObjectDefault);
        collider->Reset();
        TypeTree tree;
        GenerateTypeTree(*collider, tree);
        EXPECT_EQ(classes[c].version, tree.m_Version) << tree.m_Type;
        std::vector<std::pair<std::string, std::string>> fields;
        std::vector<int> flags;
        for (const TypeTree& child : tree.m_Children)
        {
            fields.emplace_back(child.m_Name.c_str(), child.m_Type.c_str());
            flags.push_back(child.m_MetaFlag & ~(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag));
        }
        std::vector<std::pair<std::string, std::string>> expected = { { "m_GameObject", "PPtr<GameObject>" },
                                                                      { "m_Material", "PPtr<PhysicMaterial>" },
                                                                      { "m_IsTrigger", "bool" },
                                                                      { "m_Enabled", "bool" } };
        expected.insert(expected.end(), classes[c].own.begin(), classes[c].own.end());
        EXPECT_EQ(expected, fields) << tree.m_Type;
        ASSERT_EQ(expected.size(), flags.size());
        EXPECT_EQ(0x800, flags[1]) << tree.m_Type;
        EXPECT_EQ(0x800, flags[2]) << tree.m_Type;
        EXPECT_EQ(0x101, flags[3]) << tree.m_Type;
        for (size_t i = 0; i < classes[c].own.size(); i++)
            EXPECT_EQ(ownFlags[c][i], flags[4 + i]) << tree.m_Type << " " << classes[c].own[i].first;
    }

    const struct
    {
        const char* note;
        int classID;
    } stored[] = { { "reset box", kClassID_BoxCollider },       { "box with every field set", kClassID_BoxCollider },
                   { "reset sphere", kClassID_SphereCollider }, { "reset capsule", kClassID_CapsuleCollider },
                   { "capsule along z", kClassID_CapsuleCollider }, { "reset raycast", kClassID_RaycastCollider } };
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_colliders", objects, error)) << error;
    auto storedObject = [&](const char* note) -> const SerializedFixtureObject& {
        for (const SerializedFixtureObject& object : objects)
        {
            if (object.note == note)
                return object;
        }
        ADD_FAILURE() << "no stored object " << note;
        return objects.front();
    };
    for (const auto& s : stored)
    {
        const SerializedFixtureObject& object = storedObject(s.note);
        Object* loaded = CreateObjectFromClassID(s.classID, 0, kMemBaseObject, kCreateObjectDefault);
        ReadObjectFromBuffer(*loaded, object.bytes);
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*loaded, written);
        ASSERT_EQ(object.bytes.size(), written.size()) << s.note;
        EXPECT_EQ(0, memcmp(object.bytes.data(), written.data(), written.size())) << s.note;
        if (std::strncmp(s.note, "reset", 5) == 0)
        {
            Object* reset = CreateObjectFromClassID(s.classID, 0, kMemBaseObject, kCreateObjectDefault);
            reset->Reset();
            dynamic_array<uint8_t> fresh(kMemTempAlloc);
            WriteObjectToBuffer(*reset, fresh);
            ASSERT_EQ(object.bytes.size(), fresh.size()) << s.note;
            EXPECT_EQ(0, memcmp(object.bytes.data(), fresh.data(), fresh.size())) << s.note << ": what Reset makes";
        }
    }

    const nlohmann::json set = nlohmann::json::parse(storedObject("box with every field set").entry)["physics"];
    BoxCollider* box = Create<BoxCollider>();
    ReadObjectFromBuffer(*box, storedObject("box with every field set").bytes);
    EXPECT_EQ(set["trigger"].get<bool>(), box->GetIsTrigger());
    EXPECT_EQ(set["enabled"].get<bool>(), box->GetEnabled());
    EXPECT_EQ(Vector3f(2.0f, 4.0f, 6.0f), box->GetSize());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, -2.5f), box->GetCenter());
    const nlohmann::json along = nlohmann::json::parse(storedObject("capsule along z").entry)["physics"];
    CapsuleCollider* capsule = Create<CapsuleCollider>();
    ReadObjectFromBuffer(*capsule, storedObject("capsule along z").bytes);
    EXPECT_EQ(along["radius"].get<float>(), capsule->GetRadius());
    EXPECT_EQ(along["height"].get<float>(), capsule->GetHeight());
    EXPECT_EQ(along["direction"].get<int>(), capsule->GetDirection());
    EXPECT_TRUE(capsule->GetIsTrigger());
}

TEST_F(ColliderTest, PrimitivesMadeFromCodeStandInTheSceneWithFittedScaledShapes)
{
    GameObject* cube = CreatePrimitive(kPrimitiveCube);
    GameObject* sphere = CreatePrimitive(kPrimitiveSphere);
    GameObject* capsule = CreatePrimitive(kPrimitiveCapsule);
    ASSERT_TRUE(cube != nullptr && sphere != nullptr && capsule != nullptr);
    const BoxCollider* box = static_cast<BoxCollider*>(cube->QueryComponentImplementation(kClassID_BoxCollider));
    const SphereCollider* ball = static_cast<SphereCollider*>(sphere->QueryComponentImplementation(kClassID_SphereCollider));
    const CapsuleCollider* pill = static_cast<CapsuleCollider*>(capsule->QueryComponentImplementation(kClassID_CapsuleCollider));
    ASSERT_TRUE(box != nullptr && box->GetShape() != nullptr);
    ASSERT_TRUE(ball != nullptr && ball->GetShape() != nullptr);
    ASSERT_TRUE(pill != nullptr && pill->GetShape() != nullptr);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), Kit(box).halfExtents);
    EXPECT_EQ(0.5f, Kit(ball).radius);
    EXPECT_EQ(2.0f, pill->GetHeight()) << "set through the physics module";
    EXPECT_EQ(1.0f, Kit(pill).height);

    TransformOf(cube)->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    TransformOf(cube)->SetLocalScale(Vector3f(2.0f, 4.0f, 2.0f));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 1.0f), Kit(box).halfExtents);
    TransformOf(sphere)->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    cube->SetLayer(8);

    RaycastHit hit;
    ASSERT_TRUE(SceneQueries::Raycast(Ray(Vector3f(0.0f, 10.0f, 10.0f), Vector3f(0.0f, -1.0f, 0.0f)), hit, std::numeric_limits<float>::infinity(), 1u << 8));
    EXPECT_EQ(box, hit.collider);
    EXPECT_NEAR(8.0f, hit.distance, 1e-5f);
    EXPECT_FALSE(SceneQueries::Raycast(Ray(Vector3f(0.0f, 10.0f, 10.0f), Vector3f(0.0f, -1.0f, 0.0f)), hit, std::numeric_limits<float>::infinity(), ~(1u << 8)));
    ASSERT_TRUE(SceneQueries::Raycast(Ray(Vector3f(0.0f, 10.0f, -10.0f), Vector3f(0.0f, -1.0f, 0.0f)), hit, std::numeric_limits<float>::infinity(), 1u));
    EXPECT_EQ(ball, hit.collider);
}
