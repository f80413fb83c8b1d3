/*
 * Drives a trail by hand through dropping points, ageing them, drawing and destroying its object,
 * and checks the state after each step. A test sets the clock with At, moves the object with
 * MoveTo and then calls UpdateRenderer, since a point comes or goes only in an update. Render
 * follows the updates, and what it drew is read back from the fixture's recording device.
 * Destruction takes one step more: an update only queues it, and RunDelayedCalls carries it out.
 * The last tests cover the type tree, stored data and class registration.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/WorldPlayState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/StripRenderersTestFixture.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    // The one flag bit the type tree test expects on the time, the widths and the colours. It is
    // tested as a mask, so other flags on those fields do not matter.
    const int kTrailMeta = 0x800;

    class TrailRendererTest : public StripRendererTest
    {
    protected:
        void SetUp() override
        {
            StripRendererTest::SetUp();
            m_Time = Create<TimeManager>();
            m_Calls = Create<DelayedCallManager>();
            SetTimeManager(m_Time);
            SetDelayedCallManager(m_Calls);
            // Every test starts at time 100. With the default lifetime of 5, a point dropped
            // straight away is kept up to and including 105.
            At(100.0);
        }
        void TearDown() override
        {
            // The playing state is global and outlives the test, and one test switches it off.
            // Without this the tests that run afterwards would see a world that is not playing.
            SetWorldPlaying(true);
            StripRendererTest::TearDown();
        }

        // Each call counts as a new frame, so time and frame number move together. The updates
        // read the clock set here, so this has to come before the UpdateRenderer call it is meant
        // for.
        void At(double time)
        {
            m_Time->SetCurTime(time);
            m_Time->SetFrameCount(++m_Frame);
        }
        TrailRenderer* MakeTrail(const Vector3f& position = Vector3f(0, 0, 0))
        {
            TrailRenderer* trail = AddStripRendererObject<TrailRenderer>("Trail", position);
            m_TrailObject = trail->GetGameObject()->GetInstanceID();
            return trail;
        }
        // Changes only the transform. The point count stays as it is until the next
        // UpdateRenderer.
        static void MoveTo(TrailRenderer* trail, const Vector3f& position)
        {
            trail->GetGameObject()->QueryComponentExact<Transform>()->SetPosition(position);
        }
        // The update pass of the delayed calls, where delayed destruction happens.
        void RunDelayedCalls() { m_Calls->Update(kRunDynamicFrameRate); }
        // Looks the object up by its remembered ID instead of through the trail pointer, which
        // dangles once the object has been destroyed.
        bool TrailObjectExists() const { return FindObjectByInstanceID(m_TrailObject) != nullptr; }

        TimeManager* m_Time = nullptr;
        DelayedCallManager* m_Calls = nullptr;
        int m_Frame = 0;
        int m_TrailObject = 0;
    };
}

TEST_F(TrailRendererTest, ANewTrailDropsAPointAtItsObjectInItsFirstUpdate)
{
    TrailRenderer* trail = MakeTrail(Vector3f(1, 2, 3));
    EXPECT_EQ(kRendererTrail, trail->GetRendererType());
    EXPECT_EQ(5.0f, trail->GetTime());
    EXPECT_EQ(0.1f, trail->GetMinVertexDistance());
    EXPECT_FALSE(trail->GetAutodestruct());
    EXPECT_EQ(0, trail->GetPointCount());
    trail->UpdateRenderer();
    EXPECT_EQ(1, trail->GetPointCount());
    EXPECT_TRUE(trail->IsPendingUpdate()) << "the pending list calls it again next time";
    trail->UpdateRenderer();
    EXPECT_EQ(1, trail->GetPointCount()) << "a resting object drops nothing";
}

TEST_F(TrailRendererTest, APointNeedsMoreThanTheMinimumDistance)
{
    TrailRenderer* trail = MakeTrail();
    trail->UpdateRenderer();
    // 0.1 is the default minimum distance itself, so this step tests that the comparison is
    // strict.
    MoveTo(trail, Vector3f(0.1f, 0, 0));
    trail->UpdateRenderer();
    EXPECT_EQ(1, trail->GetPointCount()) << "exactly the minimum distance";
    // The distance is measured from the last dropped point at 0, not from where the object was in
    // the previous update. Measured from there, the step would be only 0.01 and nothing would be
    // dropped.
    MoveTo(trail, Vector3f(0.11f, 0, 0));
    trail->UpdateRenderer();
    EXPECT_EQ(2, trail->GetPointCount());
}

TEST_F(TrailRendererTest, APointGoesInTheFirstUpdateAfterItsLifetime)
{
    TrailRenderer* trail = MakeTrail();
    trail->UpdateRenderer();
    At(102.0);
    MoveTo(trail, Vector3f(1, 0, 0));
    trail->UpdateRenderer();
    ASSERT_EQ(2, trail->GetPointCount());
    // The two points were dropped at 100 and 102. At 105 the older has an age of exactly 5 and
    // stays, at 105.25 it goes, and at 107.25 the newer one follows with an age of 5.25. The
    // object rests meanwhile, so no new point takes their place.
    At(105.0);
    trail->UpdateRenderer();
    EXPECT_EQ(2, trail->GetPointCount()) << "not past 100 + 5 yet";
    At(105.25);
    trail->UpdateRenderer();
    EXPECT_EQ(1, trail->GetPointCount());
    At(107.25);
    trail->UpdateRenderer();
    EXPECT_EQ(0, trail->GetPointCount());
}

TEST_F(TrailRendererTest, OnePointIsNeitherDrawnNorDestroyed)
{
    TrailRenderer* trail = MakeTrail();
    trail->SetAutodestruct(true);
    trail->UpdateRenderer();
    ASSERT_EQ(1, trail->GetPointCount());
    trail->Render(0, channels);
    EXPECT_TRUE(NothingDrawn());
    // The single point is now 100 seconds old, far past its lifetime of 5. A trail that counted as
    // seen would have its object destroyed in the pass below.
    At(200.0);
    trail->UpdateRenderer();
    RunDelayedCalls();
    EXPECT_TRUE(TrailObjectExists()) << "it never held two points";
}

TEST_F(TrailRendererTest, HalfTheLargerWidthWidensTheBounds)
{
    TrailRenderer* trail = MakeTrail(Vector3f(5, 5, 5));
    trail->SetStartWidth(2.0f);
    trail->SetEndWidth(0.5f);
    trail->UpdateRenderer();
    MoveTo(trail, Vector3f(7, 5, 5));
    trail->UpdateRenderer();
    // Updates only grow the box, which starts at the origin.
    EXPECT_EQ(Vector3f(0, 0, 0), trail->GetBounds().m_Min);
    // Half the larger width is 1, and it is added on every axis: 7 + 1 = 8 for x, 5 + 1 = 6 for y
    // and z. The smaller end width has no say.
    EXPECT_EQ(Vector3f(8, 6, 6), trail->GetBounds().m_Max);

    trail->Render(0, channels);
    EXPECT_EQ(Vector3f(4, 4, 4), trail->GetBounds().m_Min) << "a draw takes the drawn points";
    EXPECT_EQ(Vector3f(8, 6, 6), trail->GetBounds().m_Max);
    AABB world;
    trail->GetWorldAABB(world);
    // The box now runs from 4 to 8 in x and from 4 to 6 in y and z, which gives the centre (6, 5,
    // 5) and the extent (2, 1, 1). The object stands at (7, 5, 5), so in its own space the centre
    // is 6 - 7 = -1 in x.
    EXPECT_EQ(Vector3f(6, 5, 5), world.m_Center);
    EXPECT_EQ(Vector3f(2, 1, 1), world.m_Extent);
    EXPECT_EQ(Vector3f(-1, 0, 0), trail->GetLocalAABB().m_Center) << "taken into the object's space";
}

TEST_F(TrailRendererTest, TheStripStartsAtTheObjectAndTakesItsColoursFromTheTable)
{
    TrailRenderer* trail = MakeTrail(Vector3f(-8, 0, 5));
    const ColorRGBA32 colors[5] = { ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255), ColorRGBA32(0, 100, 0, 255),
                                    ColorRGBA32(255, 0, 0, 0) };
    for (int i = 0; i < 5; i++)
        trail->SetColor(i, colors[i]);
    trail->UpdateRenderer();
    MoveTo(trail, Vector3f(8, 0, 5));
    trail->UpdateRenderer();
    // A step of 0.05 is below the minimum distance, so the count stays at 2. The newest point
    // still has to follow the object, or the ribbon would lag behind it by up to that distance.
    MoveTo(trail, Vector3f(8.05f, 0, 5));
    trail->UpdateRenderer();
    ASSERT_EQ(2, trail->GetPointCount());
    trail->Render(0, channels);

    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    const RecordedChunkVBO::Chunk& chunk = device.chunkVBO.chunks[0];
    // 13 is 1 + 4 + 8: the strip carries positions and colours, but neither normals nor tangents.
    EXPECT_EQ(13u, chunk.channelMask);
    EXPECT_EQ(kDrawTriangleStrip, chunk.mode);
    // Two vertices per point, one on each edge of the ribbon, already in strip order, so no
    // indices are needed. Vertex 0 belongs to the newest point and vertex 3 to the oldest.
    EXPECT_EQ(4u, chunk.vertices);
    EXPECT_EQ(0u, chunk.indices);
    EXPECT_EQ(1, chunk.draws);
    const std::vector<RecordedStripVertex> v = StripVerticesOf(chunk);
    EXPECT_FLOAT_EQ(8.05f, v[0].x) << "the newest point is where the object is now";
    // The vertices are in camera space, which looks along negative z, so a world z of 5 becomes
    // -5. That is why the world matrix checked at the end must be the camera-to-world matrix.
    EXPECT_FLOAT_EQ(-5.0f, v[0].z);
    EXPECT_FLOAT_EQ(-8.0f, v[3].x);
    EXPECT_EQ(colors[0], v[0].color);
    // The oldest point falls a hair short of entry 4, which is (255, 0, 0, 0). Red ends one lower,
    // and nothing of the green or alpha of entry 3 is left.
    EXPECT_EQ(ColorRGBA32(254, 0, 0, 0), v[3].color) << "entry 3 almost at entry 4";
    const Matrix4x4f cameraToWorld = CurrentCamera().GetCameraToWorldMatrix();
    for (int i = 0; i < 16; i++)
        EXPECT_FLOAT_EQ(cameraToWorld.m_Data[i], device.world.m_Data[i]) << i;
}

TEST_F(TrailRendererTest, ARefusedChunkDrawsNothingAndKeepsTheBounds)
{
    TrailRenderer* trail = MakeTrail(Vector3f(5, 5, 5));
    trail->UpdateRenderer();
    MoveTo(trail, Vector3f(6, 5, 5));
    trail->UpdateRenderer();
    device.chunkVBO.refuse = true;
    trail->Render(0, channels);
    EXPECT_EQ(1, device.chunkVBO.requests);
    // The minimum at the origin comes from the updates. A draw that went through would have
    // replaced the box with one around the points at 5 and 6.
    EXPECT_EQ(Vector3f(0, 0, 0), trail->GetBounds().m_Min);
}

TEST_F(TrailRendererTest, AnAutodestructingTrailGoesAtTheNextDelayedPassOnceItDiesOut)
{
    TrailRenderer* trail = MakeTrail();
    trail->SetAutodestruct(true);
    trail->UpdateRenderer();
    At(101.0);
    MoveTo(trail, Vector3f(1, 0, 0));
    trail->UpdateRenderer();
    ASSERT_EQ(2, trail->GetPointCount());
    At(105.0);
    trail->UpdateRenderer();
    RunDelayedCalls();
    ASSERT_TRUE(TrailObjectExists()) << "still within its time";
    // The points date from 100 and 101, so only the first has expired, at an age of 5.5. Dying out
    // therefore means falling below two points, not reaching zero: the count is still 1 when the
    // destruction is queued.
    At(105.5);
    trail->UpdateRenderer();
    EXPECT_EQ(1, trail->GetPointCount());
    EXPECT_TRUE(TrailObjectExists()) << "destroyed by the delayed calls, not at once";
    RunDelayedCalls();
    EXPECT_FALSE(TrailObjectExists());
}

TEST_F(TrailRendererTest, OutsidePlayAnAutodestructingTrailStays)
{
    TrailRenderer* trail = MakeTrail();
    trail->SetAutodestruct(true);
    trail->UpdateRenderer();
    MoveTo(trail, Vector3f(1, 0, 0));
    trail->UpdateRenderer();
    SetWorldPlaying(false);
    // Both points were dropped at 100 and are 10 seconds old here, so the trail dies out just as
    // it would in play.
    At(110.0);
    trail->UpdateRenderer();
    RunDelayedCalls();
    EXPECT_EQ(0, trail->GetPointCount());
    EXPECT_TRUE(TrailObjectExists());
    // Nothing is left waiting that could destroy the object once play resumes.
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}

TEST_F(TrailRendererTest, ReadingWithAutodestructOffForgetsThatTheTrailWasSeen)
{
    TrailRenderer* trail = MakeTrail();
    trail->UpdateRenderer();
    MoveTo(trail, Vector3f(1, 0, 0));
    trail->UpdateRenderer();
    ASSERT_EQ(2, trail->GetPointCount());
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    // Autodestruct is still off when the trail is written, so reading it back clears the seen
    // flag. It is switched on only afterwards. If the flag had survived, the update at 110 would
    // queue the destruction of the object.
    WriteObjectToBuffer(*trail, stored);
    ReadObjectFromBuffer(*trail, stored);
    trail->SetAutodestruct(true);
    At(110.0);
    trail->UpdateRenderer();
    EXPECT_EQ(0, trail->GetPointCount());
    // Checked before the delayed pass, while a queued call would still be in the count.
    EXPECT_EQ(0u, m_Calls->GetCallCount()) << "it must hold two points again first";
    RunDelayedCalls();
    EXPECT_TRUE(TrailObjectExists());
}

TEST_F(TrailRendererTest, TheTypeTreeNamesFiveColoursUnderTheGradient)
{
    TrailRenderer* trail = MakeTrail();
    TypeTree tree;
    GenerateTypeTree(*trail, tree);
    EXPECT_EQ("Base", std::string(tree.m_Name.c_str()));
    EXPECT_EQ("TrailRenderer", std::string(tree.m_Type.c_str()));
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // Guards the end() - 7 below. Only the last seven names are compared, so fields added further
    // up do not break the test. TrailRenderer declares no m_SortingOrder of its own, so that name
    // shows that the trail's fields follow straight after the inherited ones.
    ASSERT_LE(7u, names.size());
    const std::vector<std::string> own = { "m_SortingOrder", "m_Time", "m_StartWidth", "m_EndWidth", "m_Colors", "m_MinVertexDistance", "m_Autodestruct" };
    EXPECT_EQ(own, std::vector<std::string>(names.end() - 7, names.end()));
    for (const char* flagged : { "m_Time", "m_StartWidth", "m_EndWidth", "m_Colors" })
        EXPECT_EQ(kTrailMeta, FindTypeTreeByPath(tree, flagged)->m_MetaFlag & kTrailMeta) << flagged;
    EXPECT_EQ(0, FindTypeTreeByPath(tree, "m_MinVertexDistance")->m_MetaFlag);
    EXPECT_EQ(0, FindTypeTreeByPath(tree, "m_Autodestruct")->m_MetaFlag) << "no alignment after it";

    const TypeTree* colors = FindTypeTreeByPath(tree, "m_Colors");
    EXPECT_EQ("Gradient", std::string(colors->m_Type.c_str()));
    ASSERT_EQ(5u, colors->m_Children.size());
    int i = 0;
    for (const TypeTree& color : colors->m_Children)
    {
        // The brackets are part of the field name. The five colours are separate children, not
        // elements of an array node, so the layout has no stored count.
        EXPECT_EQ("m_Color[" + std::to_string(i) + "]", std::string(color.m_Name.c_str()));
        EXPECT_EQ("ColorRGBA", std::string(color.m_Type.c_str()));
        ASSERT_EQ(1u, color.m_Children.size());
        EXPECT_EQ("rgba", std::string(color.m_Children.front().m_Name.c_str()));
        EXPECT_EQ("unsigned int", std::string(color.m_Children.front().m_Type.c_str()));
        i++;
    }
    // The default ribbon is opaque white that fades out towards its oldest point.
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), trail->GetColor(c)) << c;
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 0), trail->GetColor(4));
}

TEST_F(TrailRendererTest, StoredTrailsReadAndWriteBack)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_strip_renderers", objects, error)) << error;
    int checked = 0;
    for (const SerializedFixtureObject& stored : objects)
    {
        // The stored set holds other objects too, so the notes pick out the two trails. The count
        // at the end makes the test fail if a note no longer matches, where the loop alone would
        // pass without checking anything.
        if (stored.note != "autodestruct, five colours" && stored.note != "a reset trail")
            continue;
        TrailRenderer* trail = Create<TrailRenderer>();
        ReadObjectFromBuffer(*trail, stored.bytes);
        if (stored.note == "autodestruct, five colours")
        {
            EXPECT_EQ(2.5f, trail->GetTime());
            EXPECT_EQ(3.0f, trail->GetStartWidth());
            EXPECT_EQ(0.25f, trail->GetEndWidth());
            EXPECT_EQ(0.5f, trail->GetMinVertexDistance());
            EXPECT_TRUE(trail->GetAutodestruct());
            EXPECT_EQ(ColorRGBA32(0, 255, 0, 255), trail->GetColor(1));
            EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), trail->GetColor(3));
            EXPECT_FALSE(trail->GetReceiveShadows());
        }
        else
        {
            EXPECT_EQ(5.0f, trail->GetTime());
            EXPECT_EQ(ColorRGBA32(255, 255, 255, 0), trail->GetColor(4));
        }
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*trail, written);
        // Equal sizes are required first, since the comparison below skips the first 8 bytes,
        // which hold the owner reference.
        ASSERT_EQ(stored.bytes.size(), written.size()) << stored.note;
        // The owner reference is written as an instance ID.
        EXPECT_EQ(std::vector<uint8_t>(stored.bytes.begin() + 8, stored.bytes.end()), std::vector<uint8_t>(written.begin() + 8, written.end()))
            << stored.note;
        checked++;
    }
    EXPECT_EQ(2, checked);
}

TEST_F(TrailRendererTest, TheStripRenderersRegisterTheirOwnSizesUnderTheRenderer)
{
    // The IDs are plain numbers, so a class registered under another ID fails here.
    const struct
    {
        int classID;
        const char* name;
        int size;
    } cases[] = {
        { 96, "TrailRenderer", (int)sizeof(TrailRenderer) },
        { 120, "LineRenderer", (int)sizeof(LineRenderer) },
    };
    for (const auto& c : cases)
    {
        const RTTI* rtti = ClassIDToRTTI(c.classID);
        // Stops the test when the class is not registered, since the checks below read through the
        // pointer.
        ASSERT_NE(nullptr, rtti) << c.name;
        EXPECT_STREQ(c.name, rtti->className);
        EXPECT_EQ(c.size, rtti->size) << c.name << ": this build's own size";
        EXPECT_EQ(kClassID_Renderer, rtti->base->classID) << c.name;
        EXPECT_FALSE(rtti->isAbstract) << c.name;
        EXPECT_NE(nullptr, rtti->factory) << c.name;
    }
    EXPECT_EQ(kRendererTrail, MakeTrail()->GetRendererType());
}
