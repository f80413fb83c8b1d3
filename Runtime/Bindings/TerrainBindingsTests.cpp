/*
 * Drives the terrain scripting API from managed code: each case calls static methods of the
 * managed class TerrainCalls and compares the text, boxed value or object that comes back with
 * fixed expectations. Cases about terrain data mostly fetch a report of several lines and compare
 * it whole, so order and exact wording count. Cases about the terrain component build behaviours
 * with MakeTerrain, and several reach the native TerrainRuntime behind one through RuntimeOf, so
 * that managed and native views of the same state can be checked against each other.
 */
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRuntime.h"
#include "Runtime/Terrain/Tree.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class TerrainBindingsTest : public ScriptBehaviourTest
    {
    protected:
        // Splits at newlines without adding an empty last entry for a trailing one: "a\nb\n" gives
        // two lines. A blank line in the middle is kept as an empty string, and empty text gives
        // an empty vector.
        static std::vector<std::string> Lines(const std::string& text)
        {
            std::vector<std::string> lines;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines;
        }

        std::string Report(const char* method) { return ToText(CallTestStatic("TerrainCalls", method)); }

        // A behaviour of the engine's own terrain class on a new game object.
        // Disabled, it has no native instance until something asks for one.
        MonoObject* MakeTerrain(bool enabled = true)
        {
            MonoScript* script = MakeScript("Terrain", 0, "RivizAdudiv", "RivizAdudiv.dll");
            MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), script, enabled);
            return behaviour->GetInstance();
        }

        // Gets the native pointer by way of managed InstanceOf, which returns it as a boxed
        // pointer-sized value. Null means either that nothing was returned or that the terrain
        // holds a zero pointer.
        static TerrainRuntime* RuntimeOf(MonoObject* terrain)
        {
            void* arguments[1] = { terrain };
            MonoObject* boxed = CallTestStatic("TerrainCalls", "InstanceOf", arguments, 1);
            // Unboxing yields the address of the value inside the box, hence the pointer to a
            // pointer. The null check comes first because there is no box to look into otherwise.
            return boxed != nullptr ? *static_cast<TerrainRuntime**>(mono_object_unbox(boxed)) : nullptr;
        }
    };
}

TEST_F(TerrainBindingsTest, HeightsAreReadAndWrittenInsideTheMapOnly)
{
    // Setting errors name the far corner, base plus size, and not the base itself: 34x2 on a 33x33
    // map is one column too far. An empty read is no error, and a block of 9 values rejects an
    // array of 6.
    const std::vector<std::string> expected = {
        "size 33 33",
        "whole 33 33",
        "past the edge System.ArgumentException|Trying to access out-of-bounds terrain height information.",
        "negative width System.ArgumentException|Trying to access out-of-bounds terrain height information.",
        "empty 0",
        "set past the edge System.ArgumentException|X or Y base out of bounds. Setting up to 34x2 while map size is 33x33",
        "set before the start System.ArgumentException|X or Y base out of bounds. Setting up to 2x2 while map size is 33x33",
        "set none",
        "read 0.100 0.300 0.500",
        "internal block too small System.ArgumentException|The array holds 6 values where the block has 9.",
    };
    EXPECT_EQ(expected, Lines(Report("Heights")));
}

TEST_F(TerrainBindingsTest, AlphamapsSplatPrototypesAndUnusableReceivers)
{
    // Text after the bar is the exception's message, and "(null)" is distinct from an empty one.
    // The two destroyed lines pin the order of checks: with bad arguments the ArgumentException
    // wins over the NullReferenceException that a destroyed receiver otherwise raises.
    const std::vector<std::string> expected = {
        "splat defaults 15 15 0 0",
        "layers 2 tile 3 4",
        "maps square 2",
        "wrong layers System.Exception|Float array size wrong (layers should be 2)",
        "outside System.ArgumentException|The block lies outside the terrain's alphamaps.",
        "texture index System.ArgumentException|Alphamap texture 5 does not exist: the terrain has 1.",
        "null element System.NullReferenceException|(null)",
        "destroyed, bad arguments System.ArgumentException|Invalid argument for GetAlphaMaps",
        "destroyed System.NullReferenceException|",
    };
    EXPECT_EQ(expected, Lines(Report("Alphamaps")));
}

TEST_F(TerrainBindingsTest, PrototypesAndTreeInstancesRoundTripAndNullsRaise)
{
    // Has to exist before Report runs, since the count at the end covers what the managed calls
    // log in between.
    LogEntryCapture log;
    const std::vector<std::string> expected = {
        "detail defaults 2 1 2 1 2 0.1 0.1",
        "details 1 7 True",
        "after null 0",
        "null detail System.NullReferenceException|(null)",
        "trees 1 0.25",
        "null tree instances System.NullReferenceException|(null)",
        "instances 1 0.25 2 1 0",
        "remove none",
    };
    EXPECT_EQ(expected, Lines(Report("Prototypes")));
    EXPECT_EQ(1, log.Count("only implemented in editor")) << log.Describe();
}

TEST_F(TerrainBindingsTest, TreeInstancesAreTheStoredRecordWithQuantisedColours)
{
    // Half of the 255 steps of a colour byte is 127.5, so 127 and 128 are both accepted.
    // Everything else must match exactly; 51, for instance, is 0.2 of 255 with no rounding.
    const std::string values = Report("TreeInstanceValues");
    const std::vector<std::string> expected = { "1 0 0 1|127.0000 51.0000|36 32", "1 0 0 1|128.0000 51.0000|36 32" };
    EXPECT_TRUE(values == expected[0] || values == expected[1]) << values;
}

TEST_F(TerrainBindingsTest, TreeDataReadsNullAfterASet)
{
    GameObject* gameObject = MakeGameObject();
    // The tree is added natively and handed to managed code through its scripting object, so the
    // set and the read both act on this one component.
    Object* tree = AddComponent(*gameObject, kClassID_Tree, nullptr);
    void* arguments[1] = { GetScriptingObject(tree) };
    EXPECT_EQ("null", ToText(CallTestStatic("TerrainCalls", "TreeData", arguments, 1)));
}

TEST_F(TerrainBindingsTest, ATerrainCachesItsSettingsAndPushesThemIntoItsInstance)
{
    // Disabled on purpose: the expected text begins with "none", which holds only while nothing
    // has asked for the instance. FreshTerrain therefore runs before RuntimeOf.
    MonoObject* terrain = MakeTerrain(false);
    void* self[1] = { terrain };
    EXPECT_EQ("none 5000 made", ToText(CallTestStatic("TerrainCalls", "FreshTerrain", self, 1)));
    TerrainRuntime* runtime = RuntimeOf(terrain);
    ASSERT_NE(nullptr, runtime);
    // Every cached setting went in with the instance.
    EXPECT_EQ(5000.0f, runtime->GetTreeDistance());
    EXPECT_EQ(50.0f, runtime->GetTreeBillboardDistance());
    EXPECT_EQ(5.0f, runtime->GetTreeCrossFadeLength());
    EXPECT_EQ(50, runtime->GetTreeMaximumFullLODCount());
    EXPECT_EQ(80.0f, runtime->GetDetailObjectDistance());
    EXPECT_EQ(5.0f, runtime->GetHeightmapPixelError());
    EXPECT_EQ(1000.0f, runtime->GetBasemapDistance());
    EXPECT_EQ(-1, runtime->GetLightmapIndex());
    EXPECT_TRUE(runtime->GetCastShadows());

    // Changes the native value behind the managed cache. The managed read must still give 5000,
    // not 10, and must also write 5000 back to the instance.
    runtime->SetTreeDistance(10.0f);
    EXPECT_EQ(5000.0f, *static_cast<float*>(mono_object_unbox(CallTestStatic("TerrainCalls", "TreeDistance", self, 1))));
    EXPECT_EQ(5000.0f, runtime->GetTreeDistance()) << "the cached value is put back";

    int offset = 3;
    // An object is passed as its own pointer, while a value type such as the int is passed by its
    // address. The index starts at -1, so adding 3 gives 2, expected both in the managed result
    // and in the instance.
    void* shift[2] = { terrain, &offset };
    EXPECT_EQ(2, *static_cast<int*>(mono_object_unbox(CallTestStatic("TerrainCalls", "ShiftedLightmapIndex", shift, 2))));
    EXPECT_EQ(2, runtime->GetLightmapIndex());

    MonoObject* top = MakeTerrain();
    void* neighbours[2] = { terrain, top };
    CallTestStatic("TerrainCalls", "SetNeighbors", neighbours, 2);
    EXPECT_EQ(nullptr, runtime->GetLeftNeighbor()) << "a null neighbour passes zero";
    EXPECT_EQ(RuntimeOf(top), runtime->GetTopNeighbor());

    // Comes last because the instance goes away with it; the local runtime pointer must not be
    // used after this call.
    CallTestStatic("TerrainCalls", "Destroy", self, 1);
    EXPECT_EQ(nullptr, RuntimeOf(terrain)) << "destroying cleans up and zeroes the pointer";
}

TEST_F(TerrainBindingsTest, ActiveTerrainsListTerrainsInEnablingOrder)
{
    MonoObject* first = MakeTerrain();
    MonoObject* second = MakeTerrain();
    MonoArray* active = (MonoArray*)CallTestStatic("TerrainCalls", "ActiveTerrains");
    ASSERT_NE(nullptr, active);
    ASSERT_EQ(2u, GetScriptingArrayLength(active));
    EXPECT_EQ(first, ScriptingArrayGetObject(active, 0));
    EXPECT_EQ(second, ScriptingArrayGetObject(active, 1));
    // Destroying the first terrain must close the gap, so the second moves from index 1 to index 0
    // in a newly fetched array.
    void* self[1] = { first };
    CallTestStatic("TerrainCalls", "Destroy", self, 1);
    active = (MonoArray*)CallTestStatic("TerrainCalls", "ActiveTerrains");
    ASSERT_EQ(1u, GetScriptingArrayLength(active));
    EXPECT_EQ(second, ScriptingArrayGetObject(active, 0));
}

TEST_F(TerrainBindingsTest, ReconnectingReenablesOnlyTerrainsTheirDataForgot)
{
    MonoObject* first = MakeTerrain();
    MonoObject* second = MakeTerrain();
    // Both terrains start enabled, MakeTerrain's default, and are passed in the order they were
    // created.
    void* both[2] = { first, second };
    EXPECT_EQ("False True True first last", ToText(CallTestStatic("TerrainCalls", "Reconnect", both, 2)));
}

TEST_F(TerrainBindingsTest, CreateTerrainGameObjectAddsTheTerrainThenItsColliderWithTheData)
{
    MonoObject* data = CallTestStatic("TerrainCalls", "NewTerrainData");
    TerrainData* native = ScriptingObjectToObject<TerrainData>(data);
    ASSERT_NE(nullptr, native);
    void* arguments[1] = { data };
    MonoObject* gameObject = CallTestStatic("TerrainCalls", "CreateTerrainGameObject", arguments, 1);
    ASSERT_NE(nullptr, gameObject);
    void* object[1] = { gameObject };
    // The player keeps no static flags, so the one set reads false.
    EXPECT_EQ("Transform Terrain TerrainCollider", ToText(CallTestStatic("TerrainCalls", "ComponentOrder", object, 1)));
    // Compares managed references, so the collider must hand back the very object passed in; the
    // last check compares the native pointers.
    EXPECT_EQ(data, CallTestStatic("TerrainCalls", "ColliderData", object, 1));
    GameObject* made = ScriptingObjectToObject<GameObject>(gameObject);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(native->HasUser(*made)) << "the terrain was enabled with its data";
    EXPECT_EQ(native, made->QueryComponent<TerrainCollider>()->GetTerrainData());
}

// Terrain's calls that take the native instance by address answer an address that names no live
// instance (zero, released, another object's) with the frame's NullReferenceException; releasing
// such an address does nothing. Under AddressSanitizer a use of the released one fails the case.
TEST_F(TerrainBindingsTest, AnAddressThatNamesNoLiveInstanceRaisesTheNullReferenceException)
{
    MonoObject* released = MakeTerrain();
    // Makes sure a real instance exists before it is released; with a zero pointer the "released"
    // line would only repeat the "zero" one.
    ASSERT_NE(nullptr, RuntimeOf(released));
    void* arguments[2] = { released, GetScriptingObject(MakeGameObject()) };
    const std::string raised = "System.NullReferenceException|";
    std::string each;
    // Twelve calls raise with an empty message and the thirteenth entry, "none", is the release
    // that does nothing. All three kinds of address must give this same sequence, differing only
    // in the leading word.
    for (int i = 0; i < 12; i++)
        each += raised + ",";
    each += "none";
    const std::vector<std::string> expected = { "zero " + each, "released " + each, "foreign " + each };
    EXPECT_EQ(expected, Lines(ToText(CallTestStatic("TerrainCalls", "BadInstances", arguments, 2))));
}
