/*
 * Checks PhysicsKit through its public calls and, where those can't show enough, through the
 * Bullet objects and pair table behind them. Each fixture test starts from a fresh SDK and scene,
 * builds actors with the fixture's helpers, steps the scene, then compares heights, velocities,
 * query answers or recorded reports with values worked out by hand. Refusals are checked twice: by
 * the null or false result and by the number of errors in the recording stream. Those counts add
 * up until the reports are cleared, so the order of calls inside a test matters. The recording
 * listeners work the same way and are cleared before the step whose reports are to be examined.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include "Tests/Support/PhysicsKitTestFixture.h"

// Creation is tried while an SDK lives, then with a wrong version, without an allocator and with
// the forced failure on. Each refusal must return null and report to the stream passed to that
// call, not to the fixture's.
TEST_F(PhysicsKitTest, TheSDKChecksItsVersionStandsAloneAndReportsItsSoftwareSimulation)
{
    EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kWarningNoHardwareSimulation)) << "the description asked for hardware pages";
    RecordingStream other;
    EXPECT_EQ(nullptr, PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion, &KitMemory(), &other, PhysicsKit::SDKDescription()));
    EXPECT_EQ(1, other.Count(PhysicsKit::kErrorInvalidOperation)) << "one SDK at a time";
    // The three attempts below must fail for their own reasons, so the living SDK has to go first;
    // otherwise each would be refused for being the second one.
    PhysicsKit::ReleaseSDK(m_SDK);
    EXPECT_EQ(nullptr, PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion + 1, &KitMemory(), &other, PhysicsKit::SDKDescription()));
    EXPECT_EQ(nullptr, PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion, nullptr, &other, PhysicsKit::SDKDescription()));
    PhysicsKit::TestControl::SetSDKCreationFails(true);
    EXPECT_EQ(nullptr, PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion, &KitMemory(), &other, PhysicsKit::SDKDescription()));
    PhysicsKit::TestControl::SetSDKCreationFails(false);
    PhysicsKit::SDKDescription software;
    software.hardwarePageCount = 0;
    // The new SDK goes into the fixture's member, so that the member again names a living one.
    // Asking for no hardware pages is what keeps the warning away this time.
    m_SDK = PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion, &KitMemory(), &other, software);
    ASSERT_NE(nullptr, m_SDK);
    // The stream is never cleared here: one refusal for the second SDK, then one each for the
    // version, the missing allocator and the forced failure, makes 4. The successful creation adds
    // none.
    EXPECT_EQ(4, other.Count(PhysicsKit::kErrorInvalidOperation));
    EXPECT_EQ(0, other.Count(PhysicsKit::kWarningNoHardwareSimulation));
}

TEST_F(PhysicsKitTest, ParametersStartAtTheKitDefaultsAndRefuseWhatTheyCannotHold)
{
    // The parameters are given as plain numbers on purpose of the check: it ties each number to
    // its default, so renumbering the named constants would show up here.
    const struct
    {
        int parameter;
        float value;
    } defaults[] = { { 1, 0.025f }, { 2, 0.0225f }, { 3, 0.0196f }, { 4, -2.0f }, { 7, 7.0f }, { 8, 0.0f }, { 73, 0.01f }, { 98, 1.0f } };
    for (const auto& d : defaults)
        EXPECT_FLOAT_EQ(d.value, PhysicsKit::GetParameter(m_SDK, d.parameter)) << d.parameter;

    EXPECT_TRUE(PhysicsKit::SetParameter(m_SDK, PhysicsKit::kParameterSkinWidth, 0.5f));
    EXPECT_EQ(0.5f, PhysicsKit::GetParameter(m_SDK, PhysicsKit::kParameterSkinWidth));
    // Cleared so that the count of 3 below covers just the refused calls: a NaN value, the index
    // one past the last, and index 0, which is no parameter.
    m_Stream.reports.clear();
    EXPECT_FALSE(PhysicsKit::SetParameter(m_SDK, PhysicsKit::kParameterSkinWidth, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(PhysicsKit::SetParameter(m_SDK, PhysicsKit::kParameterCount, 1.0f));
    EXPECT_FALSE(PhysicsKit::SetParameter(m_SDK, 0, 1.0f));
    EXPECT_EQ(3, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));
    // The NaN was refused before it was stored, so the 0.5 set earlier is still there. Reading an
    // index that doesn't exist gives 0 instead of failing.
    EXPECT_EQ(0.5f, PhysicsKit::GetParameter(m_SDK, PhysicsKit::kParameterSkinWidth));
    EXPECT_EQ(0.0f, PhysicsKit::GetParameter(m_SDK, 500));
}

TEST_F(PhysicsKitTest, TestControlFailsCookingAndRefusesDescriptionsAndCallsAreCounted)
{
    EXPECT_TRUE(PhysicsKit::InitCooking(&m_Stream));
    EXPECT_TRUE(PhysicsKit::IsCookingInitialized());
    // Cooking has to be closed before the forced failure is tried, or the later check that it is
    // not initialized would see the first, successful start.
    PhysicsKit::CloseCooking();
    PhysicsKit::TestControl::SetCookingStartFails(true);
    EXPECT_FALSE(PhysicsKit::InitCooking(&m_Stream));
    EXPECT_FALSE(PhysicsKit::IsCookingInitialized());

    PhysicsKit::TestControl::SetMaterialsRefused(true);
    EXPECT_EQ(nullptr, PhysicsKit::CreateMaterial(m_Scene, PhysicsKit::MaterialDescription()));
    // The number is how many more actors may be made: with 2, the two next calls succeed and the
    // third and fourth return null. A value of -1 lifts the limit, which the fifth call shows.
    PhysicsKit::TestControl::SetActorsRefusedAfter(2);
    EXPECT_NE(nullptr, MakeGround());
    EXPECT_NE(nullptr, MakeGround());
    EXPECT_EQ(nullptr, MakeGround());
    EXPECT_EQ(nullptr, MakeGround()) << "refusals last once they start";
    PhysicsKit::TestControl::SetActorsRefusedAfter(-1);
    EXPECT_NE(nullptr, MakeGround());
    PhysicsKit::TestControl::SetActorsRefused(true);
    EXPECT_EQ(nullptr, MakeGround());

    // The count is reset before the last test control call, not after it, so that this call falls
    // inside the counted stretch and must leave the count at 0.
    PhysicsKit::TestControl::ResetCallCount();
    PhysicsKit::TestControl::SetActorsRefused(false);
    EXPECT_EQ(0u, PhysicsKit::TestControl::GetCallCount()) << "test control is not the kit";
    PhysicsKit::GetGravity(m_Scene);
    PhysicsKit::Simulate(m_Scene, kKitStep);
    // GetGravity and Simulate make 2. Whatever Simulate does inside must not add to the count,
    // since it counts calls made by the user of the kit.
    EXPECT_EQ(2u, PhysicsKit::TestControl::GetCallCount());
}

// Takes the allocator's outstanding amount before a second scene exists, and expects exactly that
// amount again after its release. The actors are never released one by one, so releasing the scene
// has to give back theirs as well.
TEST_F(PhysicsKitTest, BulletsMemoryComesFromTheKitsAllocatorAndGoesBackWithTheScene)
{
    const size_t before = KitMemory().Outstanding();
    PhysicsKit::Scene* scene = PhysicsKit::CreateScene(m_SDK, PhysicsKit::SceneDescription());
    const size_t withScene = KitMemory().Outstanding();
    EXPECT_GT(withScene, before + 1000) << "the world, its broadphase and its solver";
    // The fixture's helpers work on the scene in the member, so the new scene is swapped in while
    // it is filled and stepped. The second swap puts the fixture's own scene back, and the local
    // pointer again names the one to release.
    std::swap(scene, m_Scene);
    MakeGround();
    Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(0.0f, 0.5f, 0.0f), true);
    Run(0.1f);
    std::swap(scene, m_Scene);
    // Checked while the scene still lives: actors and the first steps must have drawn on the same
    // allocator, otherwise the final equality would prove nothing about them.
    EXPECT_GT(KitMemory().Outstanding(), withScene);
    PhysicsKit::ReleaseScene(scene);
    EXPECT_EQ(before, KitMemory().Outstanding());
}

// Each row of the table has a single thing wrong with it, so a refusal can be put down to that
// one. The scene must stay empty throughout, as a refused actor may not be left half added.
TEST_F(PhysicsKitTest, InvalidActorDescriptionsAreRefusedWithAnError)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        PhysicsKit::ShapeDescription shape;
        Vector3f position;
        bool dynamic;
        int group;
        float mass;
        int shapeCount;
    };
    PhysicsKit::ShapeDescription negativeBox = Box(Vector3f(-1.0f, 1.0f, 1.0f));
    PhysicsKit::ShapeDescription nanSphere = Sphere(nan);
    PhysicsKit::ShapeDescription groupedBox = Box(Vector3f(1.0f, 1.0f, 1.0f), 32);
    PhysicsKit::ShapeDescription box = Box(Vector3f(1.0f, 1.0f, 1.0f));
    // Copied from the valid box and spoiled in one component only, so the row tests the local pose
    // and not the shape's size.
    PhysicsKit::ShapeDescription nanPose = box;
    nanPose.localPose.rotation.w = nan;
    const Case cases[] = {
        { "negative half extent", negativeBox, Vector3f(), false, 0, 1.0f, 1 },
        { "NaN radius", nanSphere, Vector3f(), false, 0, 1.0f, 1 },
        { "shape group 32", groupedBox, Vector3f(), false, 0, 1.0f, 1 },
        { "NaN local rotation", nanPose, Vector3f(), false, 0, 1.0f, 1 },
        { "infinite position", box, Vector3f(std::numeric_limits<float>::infinity(), 0.0f, 0.0f), false, 0, 1.0f, 1 },
        { "actor group 40", box, Vector3f(), false, 40, 1.0f, 1 },
        { "dynamic without shapes", box, Vector3f(), true, 0, 1.0f, 0 },
        { "dynamic without mass", box, Vector3f(), true, 0, 0.0f, 1 },
    };
    for (const Case& c : cases)
    {
        // Cleared each turn, so the count of 1 means one error for this description: neither
        // silence nor the same fault told twice.
        m_Stream.reports.clear();
        PhysicsKit::ActorDescription actor;
        actor.globalPose.position = c.position;
        actor.dynamic = c.dynamic;
        actor.group = c.group;
        actor.mass = c.mass;
        actor.shapes = &c.shape;
        actor.shapeCount = c.shapeCount;
        EXPECT_EQ(nullptr, PhysicsKit::CreateActor(m_Scene, actor)) << c.what;
        EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidParameter)) << c.what;
    }
    EXPECT_TRUE(PhysicsKit::IsSceneEmpty(m_Scene));
    // The border of what is valid: a half extent of -1 is refused above, one of 0 is accepted.
    // Making and releasing it also shows that the empty check follows the actor list both ways.
    PhysicsKit::Actor* zero = Make(Box(Vector3f(0.0f, 0.0f, 0.0f)), Vector3f(), false);
    EXPECT_NE(nullptr, zero) << "a box of no size is a valid shape";
    EXPECT_FALSE(PhysicsKit::IsSceneEmpty(m_Scene));
    PhysicsKit::ReleaseActor(zero);
    EXPECT_TRUE(PhysicsKit::IsSceneEmpty(m_Scene));
}

// After each release the scene's list is read back in full and compared with the actors that
// should remain. Every third actor is dynamic, so both kinds leave from the ends and from the
// middle.
TEST_F(PhysicsKitTest, ActorsReleasedInAnyOrderLeaveEveryOtherOneInTheSceneOnce)
{
    std::vector<PhysicsKit::Actor*> live;
    for (int i = 0; i < 12; i++)
        live.push_back(Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(3.0f * i, 0.5f, 0.0f), i % 3 == 0));
    // A null in the list means released from here on, so no actor may start out as one.
    ASSERT_EQ(0, std::count(live.begin(), live.end(), nullptr));
    // The last, the first, one from the middle, and so on.
    const int order[] = { 11, 0, 5, 6, 1, 10, 3, 2, 9, 4, 8, 7 };
    for (int index : order)
    {
        PhysicsKit::ReleaseActor(live[index]);
        live[index] = nullptr;
        std::vector<PhysicsKit::Actor*> expected;
        for (PhysicsKit::Actor* actor : live)
            if (actor != nullptr)
                expected.push_back(actor);
        std::vector<PhysicsKit::Actor*> inScene;
        for (int i = 0; i < PhysicsKit::GetActorCount(m_Scene); i++)
            inScene.push_back(PhysicsKit::GetActor(m_Scene, i));
        // Both lists are sorted because the order in which the scene hands out its actors is not
        // part of the check. They are vectors and not sets, so an actor listed twice would make
        // them differ.
        std::sort(expected.begin(), expected.end());
        std::sort(inScene.begin(), inScene.end());
        EXPECT_EQ(expected, inScene) << "after releasing actor " << index;
    }
    EXPECT_TRUE(PhysicsKit::IsSceneEmpty(m_Scene));
}

// A level's colliders come one after another in the order they lie, with no step between: each
// goes next to the last one, and the broadphase's trees, balanced only a little each step, must
// still stay shallow (every insert walks one from its root) and answer as before.
TEST_F(PhysicsKitTest, ManyStaticActorsMadeInARowKeepShallowBroadphaseTreesAndAnswerEveryQuery)
{
    const int kRow = 64;
    const float kApart = 2.0f;
    std::vector<PhysicsKit::Actor*> actors;
    // Appends boxes where the last call stopped, since the place comes from the number already
    // made. Index 70, for example, is column 6 of row 1 and lies at x 12, z 2. A second call
    // therefore goes on with the next row.
    auto makeRows = [&](int count) {
        for (int i = 0; i < count; i++)
        {
            const int index = (int)actors.size();
            actors.push_back(Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f((index % kRow) * kApart, 0.5f, (index / kRow) * kApart), false));
            ASSERT_NE(nullptr, actors.back());
        }
    };
    // Looks at the trees themselves first, then asks three kinds of query whose answers follow
    // from the grid alone. It reads the current number of actors, so the same check fits every
    // stage of the test.
    auto check = [&](const char* when) {
        const btDbvtBroadphase& broadphase = *m_Scene->broadphase;
        // Bullet's broadphase keeps two trees, one for proxies that moved lately and one for those
        // that stayed put, and stepping shifts leaves from the first to the second. Only their sum
        // is fixed, so it must match the number of actors.
        const int leaves = broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves;
        EXPECT_EQ((int)actors.size(), leaves) << when;
        // The limit grows with the logarithm of the leaves, with room for imperfect balance. For
        // 4096 leaves the logarithm rounds up to 13, giving 34; a tree that had grown into a chain
        // would be thousands deep.
        const int shallow = 2 * (int)std::ceil(std::log2(leaves + 1.0)) + 8;
        for (int set = 0; set < 2; set++)
            EXPECT_LE(btDbvt::maxdepth(broadphase.m_sets[set].m_root), shallow) << when << ", set " << set << " of " << broadphase.m_sets[set].m_leaves;

        // Rounded up, so a last row that is only partly filled still counts: 65 actors would make
        // 2 rows.
        const int rows = ((int)actors.size() + kRow - 1) / kRow;
        for (int row = 0; row < rows; row++)
        {
            // The ray runs along a whole row of boxes and must name the nearest. It starts at x
            // -10 and the first box's face lies at -0.5, hence 9.5. The unlimited length must not
            // upset the distance.
            PhysicsKit::RaycastHit hit;
            ASSERT_TRUE(PhysicsKit::RaycastClosestShape(m_Scene, Vector3f(-10.0f, 0.5f, row * kApart), Vector3f(1.0f, 0.0f, 0.0f), std::numeric_limits<float>::infinity(),
                                                        PhysicsKit::kAllShapes, 0xffffffffu, &hit))
                << when << ", row " << row;
            EXPECT_EQ(actors[row * kRow], PhysicsKit::GetActor(hit.shape)) << when << ", row " << row;
            EXPECT_NEAR(9.5f, hit.distance, 1e-4f) << when << ", row " << row;
        }
        // A step of 37 shares no factor with the row length of 64, so the samples wander over the
        // columns: 0, 37, then 10 of the next row. From a height of 10 down to the top at 1 makes
        // 9.
        for (int i = 0; i < (int)actors.size(); i += 37)
        {
            const Vector3f above((i % kRow) * kApart, 10.0f, (i / kRow) * kApart);
            PhysicsKit::RaycastHit hit;
            ASSERT_TRUE(PhysicsKit::RaycastClosestShape(m_Scene, above, Vector3f(0.0f, -1.0f, 0.0f), std::numeric_limits<float>::infinity(), PhysicsKit::kAllShapes, 0xffffffffu, &hit))
                << when << ", box " << i;
            EXPECT_EQ(actors[i], PhysicsKit::GetActor(hit.shape)) << when << ", box " << i;
            EXPECT_NEAR(9.0f, hit.distance, 1e-4f) << when << ", box " << i;
        }
        // Columns 20 to 25 of rows 10 to 12 and of the last row: the box bounds reach 0.5 around
        // each centre, the query stops 0.4 short of the neighbours'.
        for (int row : { 10, rows - 1 })
        {
            std::vector<PhysicsKit::Actor*> expected;
            // For row 10 the query covers three rows of six columns, 18 boxes; for the last row
            // just its own six. Both fit well within the 64 places given for the results.
            const int lastRow = row == 10 ? 12 : row;
            for (int r = row; r <= lastRow; r++)
                for (int column = 20; column <= 25; column++)
                    if (r * kRow + column < (int)actors.size())
                        expected.push_back(actors[r * kRow + column]);
            PhysicsKit::Shape* found[64];
            const int count = PhysicsKit::OverlapBoxShapeBounds(m_Scene, Vector3f(20 * kApart - 0.9f, -1.0f, row * kApart - 0.9f),
                                                                 Vector3f(25 * kApart + 0.9f, 2.0f, lastRow * kApart + 0.9f), PhysicsKit::kAllShapes, 0xffffffffu, 64, found);
            std::vector<PhysicsKit::Actor*> inBox;
            for (int i = 0; i < count; i++)
                inBox.push_back(PhysicsKit::GetActor(found[i]));
            std::sort(expected.begin(), expected.end());
            std::sort(inBox.begin(), inBox.end());
            EXPECT_EQ(expected, inBox) << when << ", rows from " << row;
        }
    };

    // Checked both before and after stepping, as the trees must be shallow from the inserts alone
    // and must stay so once the steps move leaves about. The second batch is inserted into trees
    // that have already been through steps. 4096 boxes fill 64 rows, 2048 more make it 96.
    makeRows(4096);
    check("made in a row");
    Run(4 * kKitStep);
    check("after steps");
    makeRows(2048);
    check("made in a row after steps");
    Run(4 * kKitStep);
    check("after more steps");
    for (PhysicsKit::Actor* actor : actors)
        PhysicsKit::ReleaseActor(actor);
    EXPECT_TRUE(PhysicsKit::IsSceneEmpty(m_Scene));
}

// The box is already resting when its groups stop colliding, so the change has to reach a pair
// that exists, not just pairs formed later. Turning the flag on again must work in the same way.
TEST_F(PhysicsKitTest, TheGroupTableDecidesWhetherShapesCollideAlsoForPairsAlreadyTouching)
{
    EXPECT_TRUE(PhysicsKit::GetGroupCollisionFlag(m_Scene, 8, 9));
    MakeGround(9);
    PhysicsKit::Actor* box = Make(Box(Vector3f(0.5f, 0.5f, 0.5f), 8), Vector3f(0.0f, 1.0f, 0.0f), true);
    Run(1.0f);
    EXPECT_NEAR(0.5f, Height(box), 0.05f) << "resting on the ground";

    // Set with the groups in one order and read in the other, so a table that filled only one of
    // the two entries would fail here.
    PhysicsKit::SetGroupCollisionFlag(m_Scene, 9, 8, false);
    EXPECT_FALSE(PhysicsKit::GetGroupCollisionFlag(m_Scene, 8, 9)) << "the table is symmetric";
    Run(1.0f);
    EXPECT_LT(Height(box), -1.0f) << "fallen through";

    PhysicsKit::SetGlobalPose(box, PhysicsKit::Pose{ Vector3f(0.0f, 1.0f, 0.0f), Quaternionf() });
    // The box has been falling for a second. Moving it leaves its velocity alone, so that is
    // cleared for it to land gently and be at rest within the run.
    PhysicsKit::SetLinearVelocity(box, Vector3f());
    PhysicsKit::SetGroupCollisionFlag(m_Scene, 8, 9, true);
    Run(1.0f);
    EXPECT_NEAR(0.5f, Height(box), 0.05f);
}

// Remaking a proxy gives it a new unique id in Bullet, so comparing ids tells whether the kit
// rebuilt anything. The flag set in the empty scene must cost no rebuild, while one set among
// actors must.
TEST_F(PhysicsKitTest, AGroupTableSetBeforeAnyActorDecidesTheirPairsWithoutRemakingTheirProxies)
{
    PhysicsKit::SetGroupCollisionFlag(m_Scene, 8, 9, false);
    PhysicsKit::Actor* ground = MakeGround(9);
    PhysicsKit::Actor* ignoring = Make(Box(Vector3f(0.5f, 0.5f, 0.5f), 8), Vector3f(-3.0f, 1.0f, 0.0f), true);
    PhysicsKit::Actor* resting = Make(Box(Vector3f(0.5f, 0.5f, 0.5f), 7), Vector3f(3.0f, 1.0f, 0.0f), true);
    ASSERT_NE(nullptr, ignoring);
    ASSERT_NE(nullptr, resting);
    std::vector<int> proxies;
    // The ids are kept in the order ground, ignoring, resting, and the loop after the run walks
    // the same order, so the index matches. The last entry is used again at the end for the
    // resting box.
    for (const PhysicsKit::Actor* actor : { ground, ignoring, resting })
        proxies.push_back(actor->object->getBroadphaseHandle()->getUid());
    Run(1.0f);
    EXPECT_LT(Height(ignoring), -1.0f) << "group 8 does not meet the ground's 9";
    EXPECT_NEAR(0.5f, Height(resting), 0.05f);
    int index = 0;
    for (const PhysicsKit::Actor* actor : { ground, ignoring, resting })
        EXPECT_EQ(proxies[index++], actor->object->getBroadphaseHandle()->getUid()) << "made under the table of now already";

    // A change once actors stand in the scene still remakes their pairs.
    PhysicsKit::SetGroupCollisionFlag(m_Scene, 7, 9, false);
    Run(1.0f);
    EXPECT_LT(Height(resting), -1.0f);
    EXPECT_NE(proxies[2], resting->object->getBroadphaseHandle()->getUid());
}

namespace
{
    // A dynamic body of two unit boxes side by side at a height of 2, the first (of the group
    // given) a unit lower than the second (group 0).
    PhysicsKit::Actor* MakeStaggeredBoxes(PhysicsKit::Scene* scene, int lowerGroup)
    {
        PhysicsKit::ShapeDescription shapes[2];
        for (PhysicsKit::ShapeDescription& shape : shapes)
        {
            shape.type = PhysicsKit::kShapeBox;
            shape.halfExtents = Vector3f(0.5f, 0.5f, 0.5f);
        }
        shapes[0].group = lowerGroup;
        shapes[0].localPose.position = Vector3f(-0.5f, -1.0f, 0.0f);
        shapes[1].localPose.position = Vector3f(0.5f, 0.0f, 0.0f);
        PhysicsKit::ActorDescription actor;
        actor.globalPose.position = Vector3f(0.0f, 2.0f, 0.0f);
        actor.dynamic = true;
        actor.shapes = shapes;
        actor.shapeCount = 2;
        return PhysicsKit::CreateActor(scene, actor);
    }
}

// Both children belong to one body, so a filter that judged the body as a whole would either stop
// it at 1.5 or let it drop without end. A height between 0 and 1.5 is possible only if each child
// is judged by its own group.
TEST_F(PhysicsKitTest, ACompoundsChildrenAreFilteredOneByOne)
{
    MakeGround(9);
    PhysicsKit::SetGroupCollisionFlag(m_Scene, 8, 9, false);
    // Two boxes side by side: the lower one ignores the ground, the higher one rests on it.
    PhysicsKit::Actor* body = MakeStaggeredBoxes(m_Scene, 8);
    ASSERT_NE(nullptr, body);
    Run(2.0f);
    const PhysicsKit::Pose pose = PhysicsKit::GetGlobalPose(body);
    // The bounds are wide because the box that carries the body spans x from 0 to 1, to one side
    // of the origin, so the body may tip on it and not come to rest at exactly 0.5.
    EXPECT_GT(pose.position.y, 0.0f) << "held up by its second child";
    EXPECT_LT(pose.position.y, 1.5f) << "fell until the second child touched";
}

// Group and material are changed on shapes that exist already, and the result is read from the
// motion. The contacts have to use the new values, not those the shape was made with.
TEST_F(PhysicsKitTest, AShapesGroupAndMaterialChangedAfterItWasMadeDecideItsContacts)
{
    // A body of two children resting on its lower one; that child's group then stops meeting the
    // ground's, and the body sinks onto its other child.
    MakeGround(9);
    PhysicsKit::SetGroupCollisionFlag(m_Scene, 8, 9, false);
    PhysicsKit::Actor* body = MakeStaggeredBoxes(m_Scene, 0);
    ASSERT_NE(nullptr, body);
    Run(1.5f);
    EXPECT_NEAR(1.5f, Height(body), 0.1f) << "on its lower child";
    PhysicsKit::SetShapeGroup(PhysicsKit::GetShape(body, 0), 8);
    Run(1.5f);
    EXPECT_GT(Height(body), 0.0f);
    EXPECT_LT(Height(body), 1.0f) << "on its other child";
    // Taken away before the second half, because the ball below is dropped at the same place and
    // would otherwise land on it.
    PhysicsKit::ReleaseActor(body);

    // A ball made of a dead material bounces by the lively one it is given, and by the default
    // one for an index no material has, however large.
    PhysicsKit::MaterialDescription dead;
    PhysicsKit::MaterialDescription lively;
    // With the maximum mode the ball's 1 wins over the ground's restitution. The ball then rises
    // again nearly as far as it fell: its centre drops from 3 to 0.5, so a full rebound is 2.5,
    // inside the range of 2.2 to 2.6.
    lively.restitution = 1.0f;
    lively.restitutionCombine = PhysicsKit::kCombineMaximum;
    const int deadIndex = PhysicsKit::GetMaterialIndex(PhysicsKit::CreateMaterial(m_Scene, dead));
    const int livelyIndex = PhysicsKit::GetMaterialIndex(PhysicsKit::CreateMaterial(m_Scene, lively));
    const struct
    {
        int material;
        float lowest;
        float highest;
    } cases[] = { { livelyIndex, 2.2f, 2.6f }, { deadIndex, 0.0f, 0.1f }, { 1 << 27, 0.0f, 0.1f }, { (1 << 26) - 2, 0.0f, 0.1f } };
    for (const auto& c : cases)
    {
        PhysicsKit::Actor* ball = Make(Sphere(0.5f, 0, deadIndex), Vector3f(0.0f, 3.0f, 0.0f), true);
        // The ball is made with the dead material each time, so a bounce can only come from this
        // call. Unknown indices must neither fail nor bounce, which shows them falling back to the
        // default.
        PhysicsKit::SetShapeMaterial(PhysicsKit::GetShape(ball, 0), c.material);
        float rebound = 0.0f;
        bool landed = false;
        for (int i = 0; i < 150; i++)
        {
            PhysicsKit::Simulate(m_Scene, kKitStep);
            // Gravity makes the velocity negative from the first step, so the first value that
            // isn't negative marks the landing. The flag then stays set; without it the drop
            // height itself would be taken for the rebound.
            landed = landed || PhysicsKit::GetLinearVelocity(ball).y >= 0.0f;
            if (landed)
                rebound = std::max(rebound, Height(ball) - 0.5f);
        }
        EXPECT_GE(rebound, c.lowest) << c.material;
        EXPECT_LE(rebound, c.highest) << c.material;
        PhysicsKit::ReleaseActor(ball);
    }
}

// The flags belong to a pair of shapes, not to their actors. Replacing the box's shape on the same
// actor must therefore forget them and let the two collide again.
TEST_F(PhysicsKitTest, AnIgnoredShapePairPassesThroughUntilEitherShapeIsMadeAgain)
{
    PhysicsKit::Actor* ground = MakeGround();
    PhysicsKit::Actor* box = Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(0.0f, 1.0f, 0.0f), true);
    PhysicsKit::Shape* groundShape = PhysicsKit::GetShape(ground, 0);
    PhysicsKit::SetShapePairFlags(m_Scene, PhysicsKit::GetShape(box, 0), groundShape, PhysicsKit::kIgnorePair);
    // Asked with the shapes the other way round, so the order in which a pair is named must not
    // matter.
    EXPECT_EQ((uint32_t)PhysicsKit::kIgnorePair, PhysicsKit::GetShapePairFlags(m_Scene, groundShape, PhysicsKit::GetShape(box, 0)));
    Run(1.0f);
    EXPECT_LT(Height(box), -1.0f);

    PhysicsKit::SetGlobalPose(box, PhysicsKit::Pose{ Vector3f(0.0f, 2.0f, 0.0f), Quaternionf() });
    PhysicsKit::SetLinearVelocity(box, Vector3f());
    // The old shape goes before the new one is made, so the new one may be given the same address.
    // Flags found by pointer alone would then pass to it, unless the release had dropped them.
    PhysicsKit::ReleaseShape(PhysicsKit::GetShape(box, 0));
    PhysicsKit::Shape* again = PhysicsKit::CreateShape(box, Box(Vector3f(0.5f, 0.5f, 0.5f)));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0u, PhysicsKit::GetShapePairFlags(m_Scene, again, groundShape)) << "a new shape, wherever it lives";
    Run(2.0f);
    EXPECT_NEAR(0.5f, Height(box), 0.05f);
}

// Index 0 is taken by the default material from the start, so the first two made get 1 and 2. Once
// 1 is released it must be handed out again before 3.
TEST_F(PhysicsKitTest, MaterialsTakeTheLowestFreeIndexAndRefuseInvalidDescriptions)
{
    ASSERT_NE(nullptr, PhysicsKit::GetMaterialFromIndex(m_Scene, 0)) << "the default material";
    PhysicsKit::Material* a = PhysicsKit::CreateMaterial(m_Scene, PhysicsKit::MaterialDescription());
    PhysicsKit::Material* b = PhysicsKit::CreateMaterial(m_Scene, PhysicsKit::MaterialDescription());
    EXPECT_EQ(1, PhysicsKit::GetMaterialIndex(a));
    EXPECT_EQ(2, PhysicsKit::GetMaterialIndex(b));
    PhysicsKit::ReleaseMaterial(a);
    EXPECT_EQ(nullptr, PhysicsKit::GetMaterialFromIndex(m_Scene, 1));
    EXPECT_EQ(1, PhysicsKit::GetMaterialIndex(PhysicsKit::CreateMaterial(m_Scene, PhysicsKit::MaterialDescription())));

    m_Stream.reports.clear();
    // The default material is what unknown indices fall back to, so its release is refused with an
    // error and the material stays in place.
    PhysicsKit::ReleaseMaterial(PhysicsKit::GetMaterialFromIndex(m_Scene, 0));
    EXPECT_NE(nullptr, PhysicsKit::GetMaterialFromIndex(m_Scene, 0));
    EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidOperation));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each entry has one fault: a restitution above 1, a negative friction, a NaN friction, a mode
    // outside the enumeration and a NaN direction. The rest keeps its default value.
    PhysicsKit::MaterialDescription bad[5];
    bad[0].restitution = 1.5f;
    bad[1].dynamicFriction = -1.0f;
    bad[2].staticFrictionV = nan;
    bad[3].frictionCombine = (PhysicsKit::CombineMode)7;
    bad[4].anisotropyDirection = Vector3f(nan, 0.0f, 0.0f);
    for (const PhysicsKit::MaterialDescription& description : bad)
    {
        EXPECT_FALSE(description.IsValid());
        EXPECT_EQ(nullptr, PhysicsKit::CreateMaterial(m_Scene, description));
        EXPECT_FALSE(PhysicsKit::LoadMaterial(b, description));
    }
    // Five descriptions, each refused once on creation and once on loading, make 10. The release
    // refused above counts as another kind of error and is not among them.
    EXPECT_EQ(10, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));
    // The first bad description carried 1.5. Finding 0 shows that loading checks the whole
    // description before it writes any of it.
    EXPECT_EQ(0.0f, PhysicsKit::SaveMaterial(b).restitution) << "a refused description changes nothing";
}

TEST_F(PhysicsKitTest, ContactsBounceByTheLargerCombineModeOfTheirMaterials)
{
    // The ground never bounces, the ball fully; the modes count average, minimum, multiply, maximum.
    const struct
    {
        PhysicsKit::CombineMode ground;
        PhysicsKit::CombineMode ball;
        // The rebound goes with the square of the restitution. The ball drops 2.5, so the maximum
        // of 0 and 1 gives about 2.5, the average 0.5 gives about 0.625, and the minimum gives
        // none.
        float lowest;
        float highest;
    } cases[] = {
        { PhysicsKit::kCombineAverage, PhysicsKit::kCombineMaximum, 2.2f, 2.6f },
        { PhysicsKit::kCombineAverage, PhysicsKit::kCombineAverage, 0.4f, 0.9f },
        { PhysicsKit::kCombineMinimum, PhysicsKit::kCombineAverage, 0.0f, 0.1f },
    };
    for (const auto& c : cases)
    {
        PhysicsKit::MaterialDescription groundMaterial;
        groundMaterial.restitutionCombine = c.ground;
        PhysicsKit::MaterialDescription ballMaterial;
        ballMaterial.restitution = 1.0f;
        ballMaterial.restitutionCombine = c.ball;
        const int groundIndex = PhysicsKit::GetMaterialIndex(PhysicsKit::CreateMaterial(m_Scene, groundMaterial));
        const int ballIndex = PhysicsKit::GetMaterialIndex(PhysicsKit::CreateMaterial(m_Scene, ballMaterial));
        MakeGround(0, groundIndex);
        PhysicsKit::Actor* ball = Make(Sphere(0.5f, 0, ballIndex), Vector3f(0.0f, 3.0f, 0.0f), true);
        // Down to the ground, then the highest point of the rebound.
        float rebound = 0.0f;
        bool landed = false;
        for (int i = 0; i < 150; i++)
        {
            PhysicsKit::Simulate(m_Scene, kKitStep);
            landed = landed || PhysicsKit::GetLinearVelocity(ball).y >= 0.0f;
            if (landed)
                rebound = std::max(rebound, Height(ball) - 0.5f);
        }
        EXPECT_GE(rebound, c.lowest) << c.ground << " " << c.ball;
        EXPECT_LE(rebound, c.highest) << c.ground << " " << c.ball;
        // Releasing shortens the list, so the first actor is taken until none is left. The next
        // turn then has just its own ground and its own materials in play.
        while (PhysicsKit::GetActorCount(m_Scene) > 0)
            PhysicsKit::ReleaseActor(PhysicsKit::GetActor(m_Scene, 0));
    }
}

// A box is pushed at a speed of 4 and looked at a second later: with friction it must have
// stopped, without it must have kept nearly all its speed.
TEST_F(PhysicsKitTest, SlidingUsesTheDynamicFrictionsAndTheNoFrictionFlagAndUnknownIndicesTakeTheDefault)
{
    const struct
    {
        float friction;
        uint32_t flags;
        int index; // -1: the material made here
        bool stops;
    } cases[] = { { 1.0f, 0, -1, true }, { 1.0f, PhysicsKit::kMaterialNoFriction, -1, false }, { 0.0f, 0, -1, false }, { 0.0f, 0, 99, true } };
    PhysicsKit::MaterialDescription grip;
    grip.dynamicFriction = 1.0f;
    grip.staticFriction = 1.0f;
    // The default material is made to grip, so the row with index 99 can tell the fallback apart:
    // the material made in that turn has no friction, and only the default can stop the box.
    PhysicsKit::LoadMaterial(PhysicsKit::GetMaterialFromIndex(m_Scene, 0), grip);
    for (const auto& c : cases)
    {
        PhysicsKit::MaterialDescription description;
        description.dynamicFriction = c.friction;
        description.flags = c.flags;
        PhysicsKit::Material* material = PhysicsKit::CreateMaterial(m_Scene, description);
        const int index = c.index >= 0 ? c.index : PhysicsKit::GetMaterialIndex(material);
        MakeGround(0, index);
        // Ground and box share one index, so the way two frictions are combined plays no part:
        // average, minimum, product and maximum of two equal values of 0 or 1 all give the same
        // value.
        PhysicsKit::Actor* box = Make(Box(Vector3f(0.5f, 0.5f, 0.5f), 0, index), Vector3f(0.0f, 0.5f, 0.0f), true);
        // The box settles first, so that it is in firm contact with the ground when it gets its
        // push.
        Run(0.2f);
        PhysicsKit::SetLinearVelocity(box, Vector3f(4.0f, 0.0f, 0.0f));
        Run(1.0f);
        const float speed = PhysicsKit::GetLinearVelocity(box).x;
        if (c.stops)
            EXPECT_LT(speed, 0.1f) << c.friction << " " << c.flags << " " << c.index;
        else
            EXPECT_GT(speed, 3.9f) << c.friction << " " << c.flags << " " << c.index;
        while (PhysicsKit::GetActorCount(m_Scene) > 0)
            PhysicsKit::ReleaseActor(PhysicsKit::GetActor(m_Scene, 0));
        // Frees the index again, so the next turn's material takes the same low one and never
        // comes near 99.
        PhysicsKit::ReleaseMaterial(material);
    }
}

// Follows one box through touching, being lifted away and landing again, with other flags the
// second time. A second box, whose groups have no flags set, touches the ground all along and must
// never be reported.
TEST_F(PhysicsKitTest, ContactReportsFollowTheActorGroupsPairFlags)
{
    RecordingContacts contacts;
    PhysicsKit::SetContactReport(m_Scene, &contacts);
    PhysicsKit::SetActorGroupPairFlags(m_Scene, 1, 0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch | PhysicsKit::kNotifyOnTouch);
    // The sum of the three flags set above, read with the groups in the other order.
    EXPECT_EQ(14u, PhysicsKit::GetActorGroupPairFlags(m_Scene, 0, 1));
    PhysicsKit::Actor* ground = MakeGround();
    PhysicsKit::Actor* box = Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(0.0f, 0.6f, 0.0f), true, 1);
    PhysicsKit::Actor* quiet = Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(3.0f, 0.6f, 0.0f), true, 0);
    Run(0.5f);
    ASSERT_GE(contacts.events.size(), 3u);
    // The first touch comes as one report carrying both flags, not as two reports. The following
    // ones carry the touch flag alone.
    EXPECT_EQ(uint32_t(PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnTouch), contacts.events[0].events);
    for (size_t i = 1; i < contacts.events.size(); i++)
        EXPECT_EQ((uint32_t)PhysicsKit::kNotifyOnTouch, contacts.events[i].events) << i;
    for (const ContactEvent& event : contacts.events)
    {
        EXPECT_TRUE((event.first == box && event.second == ground) || (event.first == ground && event.second == box)) << "never the quiet box";
        EXPECT_GT(event.points, 0);
        EXPECT_TRUE(event.normalsApart) << "normals point from the second actor to the first";
    }
    (void)quiet;

    contacts.events.clear();
    // One step after the box is lifted, exactly one report must come. It tells of the end and has
    // no points, since nothing touches any more.
    PhysicsKit::SetGlobalPose(box, PhysicsKit::Pose{ Vector3f(0.0f, 5.0f, 0.0f), Quaternionf() });
    PhysicsKit::Simulate(m_Scene, kKitStep);
    ASSERT_EQ(1u, contacts.events.size());
    EXPECT_EQ((uint32_t)PhysicsKit::kNotifyOnEndTouch, contacts.events[0].events);
    EXPECT_EQ(0, contacts.events[0].points);

    // Only what the flags ask for.
    contacts.events.clear();
    // Changed while the box is in the air, so the landing is judged by the new flags. It then
    // rests for the remainder of the run, yet the count must stay at 1.
    PhysicsKit::SetActorGroupPairFlags(m_Scene, 0, 1, PhysicsKit::kNotifyOnStartTouch);
    Run(1.5f);
    ASSERT_EQ(1u, contacts.events.size());
    EXPECT_EQ((uint32_t)PhysicsKit::kNotifyOnStartTouch, contacts.events[0].events);
}

// The table is tested by itself, without SDK or scene. The values are chosen so that a lost, stale
// or mixed up entry shows as a wrong number and not just as a wrong size.
TEST(PhysicsKitPairTableTest, FindsEveryPairPastErasedSlotsAndTakesPairsAgain)
{
    PhysicsKit::Detail::PairTable<int> table;
    // Only the addresses matter. 2000 of them give 1000 pairs of neighbours with no pointer in two
    // keys.
    static char things[2000];
    auto key = [](int i) { return PhysicsKit::Detail::PairKey(&things[2 * i + 1], &things[2 * i]); };
    EXPECT_EQ(nullptr, table.Find(key(0)));
    for (int i = 0; i < 1000; i++)
        table.Add(key(i), i);
    EXPECT_EQ(1000u, table.Size());
    for (int i = 0; i < 1000; i++)
    {
        ASSERT_NE(nullptr, table.Find(key(i))) << i;
        EXPECT_EQ(i, *table.Find(key(i)));
    }
    // The first pointer belongs to key 0 and the second to key 1, so each is known to the table,
    // but this pair was never added.
    EXPECT_EQ(nullptr, table.Find(PhysicsKit::Detail::PairKey(&things[1], &things[2]))) << "pairs are of both pointers";

    // Drops the odd half. The search below must still reach the even keys whose way leads past an
    // erased slot, and must not find the odd ones.
    table.EraseIf([](const PhysicsKit::Detail::PairKey&, int value) { return value % 2 == 1; });
    EXPECT_EQ(500u, table.Size());
    for (int i = 0; i < 1000; i++)
    {
        const int* found = table.Find(key(i));
        if (i % 2 == 1)
            EXPECT_EQ(nullptr, found) << i;
        else if (found == nullptr)
            ADD_FAILURE() << i << " was lost behind an erased pair";
        else
            EXPECT_EQ(i, *found);
    }

    // Erased pairs come back; a table emptied and filled again holds only what it was given.
    for (int i = 1; i < 1000; i += 2)
        table.Add(key(i), -i);
    EXPECT_EQ(1000u, table.Size());
    for (int i = 0; i < 1000; i++)
    {
        ASSERT_NE(nullptr, table.Find(key(i))) << i;
        EXPECT_EQ(i % 2 == 1 ? -i : i, *table.Find(key(i)));
    }
    // The value shifts with the round, so an entry surviving from the round before would be seen:
    // key 299 gives 299, 300, then 301. Key 300 was in the table before the first round and must
    // not come back.
    for (int round = 0; round < 3; round++)
    {
        table.EraseIf([](const PhysicsKit::Detail::PairKey&, int) { return true; });
        EXPECT_EQ(0u, table.Size());
        EXPECT_EQ(nullptr, table.Find(key(round)));
        for (int i = 0; i < 300; i++)
            table.Add(key(i), i + round);
        EXPECT_EQ(300u, table.Size());
        EXPECT_EQ(299 + round, *table.Find(key(299)));
        EXPECT_EQ(nullptr, table.Find(key(300)));
    }
}

// Reports of an end must come in the order in which the touches began, and a release between two
// steps must leave no trace of its actor. Forty pairs are used so that the order has something to
// go wrong with.
TEST_F(PhysicsKitTest, ManyTouchingPairsEndInTheOrderTheyBeganAndStartAgainAfterAReleaseBetweenSteps)
{
    RecordingContacts contacts;
    PhysicsKit::SetContactReport(m_Scene, &contacts);
    PhysicsKit::SetActorGroupPairFlags(m_Scene, 1, 0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch | PhysicsKit::kNotifyOnTouch);
    PhysicsKit::Actor* ground = MakeGround();
    std::vector<PhysicsKit::Actor*> boxes;
    for (int i = 0; i < 40; i++)
    {
        // The boxes are 0.8 wide and 1 apart, so they touch the ground but never each other, and
        // each makes just one pair.
        boxes.push_back(Make(Box(Vector3f(0.4f, 0.4f, 0.4f)), Vector3f(-19.5f + (float)i, 0.4f, 0.0f), true, 1));
        // A wake counter far longer than the test keeps them all awake, so every box on the ground
        // goes on being simulated and can be counted below.
        PhysicsKit::WakeUp(boxes.back(), 1e9f);
    }
    // The ground may be named first or second in a report, so this picks the box whichever way
    // round it came.
    auto other = [&](const ContactEvent& event) { return event.first == ground ? event.second : event.first; };
    Run(0.25f);
    std::vector<PhysicsKit::Actor*> began;
    for (const ContactEvent& event : contacts.events)
    {
        if ((event.events & PhysicsKit::kNotifyOnStartTouch) != 0)
            began.push_back(other(event));
    }
    ASSERT_EQ(boxes.size(), began.size()) << "every box began touching once";

    // Every other box leaves the ground and the first is released: the lifted end as they began,
    // the rest keep touching, the released one is never told again.
    PhysicsKit::Actor* released = boxes[0];
    // Twenty boxes with odd places are lifted. Of the even ones the first is released, which
    // leaves 19 to report a continued touch.
    for (size_t i = 1; i < boxes.size(); i += 2)
        PhysicsKit::SetGlobalPose(boxes[i], PhysicsKit::Pose{ Vector3f(-19.5f + (float)i, 10.0f, 0.0f), Quaternionf() });
    PhysicsKit::ReleaseActor(released);
    contacts.events.clear();
    PhysicsKit::Simulate(m_Scene, kKitStep);
    std::vector<PhysicsKit::Actor*> ended;
    std::vector<PhysicsKit::Actor*> expectedEnds;
    // The expected ends are drawn from the order of beginning, not from the order in which the
    // boxes were made, as the two need not be the same. The released box is used only as a pointer
    // to compare with.
    for (PhysicsKit::Actor* box : began)
    {
        if (box != released && (std::find(boxes.begin(), boxes.end(), box) - boxes.begin()) % 2 == 1)
            expectedEnds.push_back(box);
    }
    int staying = 0;
    for (const ContactEvent& event : contacts.events)
    {
        EXPECT_NE(released, other(event));
        // Equality and not a mask: an end must come alone, without a touch or start flag beside
        // it.
        if (event.events == PhysicsKit::kNotifyOnEndTouch)
            ended.push_back(other(event));
        else
        {
            EXPECT_EQ((uint32_t)PhysicsKit::kNotifyOnTouch, event.events);
            staying++;
        }
    }
    EXPECT_EQ(expectedEnds, ended);
    EXPECT_EQ(19, staying);

    // Back on the ground, the lifted boxes begin again, once each.
    contacts.events.clear();
    for (size_t i = 1; i < boxes.size(); i += 2)
    {
        PhysicsKit::SetGlobalPose(boxes[i], PhysicsKit::Pose{ Vector3f(-19.5f + (float)i, 0.4f, 0.0f), Quaternionf() });
        // They fell for a step after being lifted, so that speed is cleared for them to stay down
        // and not to bounce off, which would show as an end or as a second start.
        PhysicsKit::SetLinearVelocity(boxes[i], Vector3f());
    }
    Run(0.25f);
    std::map<PhysicsKit::Actor*, int> starts;
    for (const ContactEvent& event : contacts.events)
    {
        EXPECT_NE((uint32_t)PhysicsKit::kNotifyOnEndTouch, event.events & PhysicsKit::kNotifyOnEndTouch);
        if ((event.events & PhysicsKit::kNotifyOnStartTouch) != 0)
            starts[other(event)]++;
    }
    EXPECT_EQ(20u, starts.size());
    for (size_t i = 1; i < boxes.size(); i += 2)
        EXPECT_EQ(1, starts[boxes[i]]) << i;
}

// A ball falls through a box that is only a trigger. The reports must form one passage: enter
// first, leave last, and nothing but stay between.
TEST_F(PhysicsKitTest, TriggersReportEnterStayAndLeaveAndStopNothing)
{
    RecordingTriggers triggers;
    PhysicsKit::SetTriggerReport(m_Scene, &triggers);
    PhysicsKit::ShapeDescription zone = Box(Vector3f(1.0f, 1.0f, 1.0f));
    zone.flags = PhysicsKit::kShapeTrigger;
    PhysicsKit::Actor* trigger = Make(zone, Vector3f(), false);
    PhysicsKit::Actor* ball = Make(Sphere(0.25f), Vector3f(0.0f, 2.0f, 0.0f), true);
    Run(1.5f);
    EXPECT_LT(Height(ball), -3.0f) << "a trigger stops nothing";
    ASSERT_GE(triggers.events.size(), 3u);
    EXPECT_EQ((uint32_t)PhysicsKit::kShapeTriggerOnEnter, triggers.events.front().status);
    EXPECT_EQ((uint32_t)PhysicsKit::kShapeTriggerOnLeave, triggers.events.back().status);
    // Written as i + 1 < size so that the first and the last report, checked above, are left out.
    for (size_t i = 1; i + 1 < triggers.events.size(); i++)
        EXPECT_EQ((uint32_t)PhysicsKit::kShapeTriggerOnStay, triggers.events[i].status) << i;
    for (const TriggerEvent& event : triggers.events)
    {
        EXPECT_EQ(PhysicsKit::GetShape(trigger, 0), event.trigger);
        EXPECT_EQ(PhysicsKit::GetShape(ball, 0), event.other);
    }

    // A trigger asking for enter only reports that.
    triggers.events.clear();
    // The new flags replace the old ones, so stay and leave are no longer asked for. The shape
    // must still act as a trigger and let the ball through, giving one report for the whole fall.
    PhysicsKit::SetShapeFlags(PhysicsKit::GetShape(trigger, 0), PhysicsKit::kShapeTriggerOnEnter);
    PhysicsKit::SetGlobalPose(ball, PhysicsKit::Pose{ Vector3f(0.0f, 2.0f, 0.0f), Quaternionf() });
    PhysicsKit::SetLinearVelocity(ball, Vector3f());
    Run(1.5f);
    ASSERT_EQ(1u, triggers.events.size());
    EXPECT_EQ((uint32_t)PhysicsKit::kShapeTriggerOnEnter, triggers.events[0].status);
}

// Lets a box fall asleep by itself, wakes it for half a second and follows the counter down. The
// ground is given the same call and must ignore it.
TEST_F(PhysicsKitTest, WakeCountersKeepDynamicActorsAwakeAndRunDown)
{
    PhysicsKit::Actor* ground = MakeGround();
    PhysicsKit::Actor* box = Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(0.0f, 0.5f, 0.0f), true);
    EXPECT_EQ(0.0f, PhysicsKit::GetWakeCounter(box));
    Run(4.0f);
    EXPECT_TRUE(PhysicsKit::IsSleeping(box)) << "at rest long enough";
    PhysicsKit::WakeUp(box, 0.5f);
    PhysicsKit::WakeUp(ground, 0.5f);
    EXPECT_EQ(0.5f, PhysicsKit::GetWakeCounter(box));
    EXPECT_EQ(0.0f, PhysicsKit::GetWakeCounter(ground)) << "static actors never sleep or wake";
    EXPECT_FALSE(PhysicsKit::IsSleeping(box));
    Run(0.25f);
    // The counter loses simulated time, so 0.5 less a run of 0.25 leaves 0.25. After another
    // second it must stand at exactly 0 and not go on below it.
    EXPECT_NEAR(0.25f, PhysicsKit::GetWakeCounter(box), 1e-4f);
    EXPECT_FALSE(PhysicsKit::IsSleeping(box));
    Run(1.0f);
    EXPECT_EQ(0.0f, PhysicsKit::GetWakeCounter(box));
}

TEST_F(PhysicsKitTest, GravityAndTimingAreKeptAndGravityReachesBodiesAlreadyThere)
{
    // Made before gravity is changed, so the new value has to reach a body that exists. From rest,
    // half of 5 times one second squared is 2.5 upwards; the tolerance allows for motion worked
    // out in steps.
    PhysicsKit::Actor* ball = Make(Sphere(0.5f), Vector3f(), true);
    PhysicsKit::SetGravity(m_Scene, Vector3f(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 0.0f), PhysicsKit::GetGravity(m_Scene));
    Run(1.0f);
    EXPECT_NEAR(2.5f, Height(ball), 0.1f);

    PhysicsKit::SetTiming(m_Scene, 1.0f, 8, PhysicsKit::kTimeStepVariable);
    // The three start with values other than those set above, so one that GetTiming failed to
    // write would be noticed.
    float step = 0.0f;
    int iterations = 0;
    PhysicsKit::TimeStepMethod method = PhysicsKit::kTimeStepFixed;
    PhysicsKit::GetTiming(m_Scene, step, iterations, method);
    EXPECT_EQ(1.0f, step);
    EXPECT_EQ(8, iterations);
    EXPECT_EQ(PhysicsKit::kTimeStepVariable, method);
    m_Stream.reports.clear();
    PhysicsKit::SetTiming(m_Scene, 0.0f, 8, PhysicsKit::kTimeStepVariable);
    PhysicsKit::Simulate(m_Scene, -1.0f);
    PhysicsKit::Simulate(m_Scene, std::numeric_limits<float>::quiet_NaN());
    // One error each for the step length of zero, the negative step and the NaN step.
    EXPECT_EQ(3, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));
}

namespace
{
    // Every point of every report as it came, with the pair's forces.
    class KeptContactPoints : public PhysicsKit::ContactReport
    {
    public:
        struct Pair
        {
            PhysicsKit::Actor* actors[2];
            Vector3f sumNormalForce;
            std::vector<PhysicsKit::ContactPoint> points;
        };
        void OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t) override
        {
            // The pair brings its points as a pointer and a count, so they are copied here for the
            // test to look at after the step is over.
            pairs.push_back(Pair{ { pair.actors[0], pair.actors[1] }, pair.sumNormalForce, std::vector<PhysicsKit::ContactPoint>(pair.points, pair.points + pair.pointCount) });
        }
        std::vector<Pair> pairs;
    };
}

// The points of all pairs come from one step. Each must lie under the box it is reported for, name
// that box's shape and point the right way, so points handed to the wrong pair would be caught.
TEST_F(PhysicsKitTest, TheReportedPointsOfManyRestingBoxesLieUnderEachBoxAndCarryItsWeight)
{
    // More pairs than the reports fetch ahead, each box's points under it and nowhere else.
    KeptContactPoints kept;
    PhysicsKit::SetContactReport(m_Scene, &kept);
    PhysicsKit::SetActorGroupPairFlags(m_Scene, 1, 0, PhysicsKit::kNotifyOnTouch);
    PhysicsKit::Actor* ground = MakeGround();
    std::vector<PhysicsKit::Actor*> boxes;
    for (int i = 0; i < 12; i++)
    {
        // The boxes are 2 apart and reach 0.4 to each side, so a neighbour's point is at least 1.6
        // from this box's centre, far outside the 0.45 allowed below.
        boxes.push_back(Make(Box(Vector3f(0.4f, 0.4f, 0.4f)), Vector3f(-11.0f + 2.0f * (float)i, 0.4f, 1.0f), true, 1));
        PhysicsKit::WakeUp(boxes.back(), 1e9f);
    }
    Run(0.5f);
    // The reports from landing and settling are thrown away. The single step after it must give
    // one report for each box, with forces that are steady by then.
    kept.pairs.clear();
    PhysicsKit::Simulate(m_Scene, kKitStep);
    ASSERT_EQ(boxes.size(), kept.pairs.size());
    std::vector<PhysicsKit::Actor*> met;
    for (const KeptContactPoints::Pair& pair : kept.pairs)
    {
        PhysicsKit::Actor* box = pair.actors[0] == ground ? pair.actors[1] : pair.actors[0];
        met.push_back(box);
        const Vector3f at = PhysicsKit::GetGlobalPose(box).position;
        EXPECT_GE(pair.points.size(), 3u);
        for (const PhysicsKit::ContactPoint& point : pair.points)
        {
            EXPECT_NEAR(0.0f, point.point.y, 0.05f);
            EXPECT_LE(std::fabs(point.point.x - at.x), 0.45f) << "under its own box";
            EXPECT_LE(std::fabs(point.point.z - at.z), 0.45f);
            EXPECT_NEAR(0.0f, point.separation, 0.05f);
            // The two shapes of a point follow the order of the pair's actors, so the box's shape
            // has the same place as the box.
            EXPECT_EQ(box, PhysicsKit::GetActor(point.shapes[pair.actors[0] == box ? 0 : 1]));
            EXPECT_NEAR(pair.actors[0] == box ? 1.0f : -1.0f, point.normal.y, 1e-3f) << "from the second actor to the first";
        }
        // The ground holds the box up: its weight along the normal, the second actor's way.
        const float weight = PhysicsKit::GetMass(box) * -PhysicsKit::GetGravity(m_Scene).y;
        EXPECT_NEAR(pair.actors[0] == box ? weight : -weight, pair.sumNormalForce.y, 0.1f * weight);
    }
    // Both lists are sorted because the order of the reports doesn't matter here. A box reported
    // twice in place of another would still make them differ.
    std::sort(met.begin(), met.end());
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, met) << "each box once";
}
