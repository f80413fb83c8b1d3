/*
 * Checks path lookups, dependency walks and stored bytes of ResourceManager, and the contents of
 * the builtin resource table, on objects built in memory. The fixture makes a manager for each
 * test and puts it in the manager context, since the free loading functions are given no manager.
 * A test then fills the manager by adding paths or by reading stored bytes, and compares what
 * queries or a write give back. Afterwards the fixture searches for live objects and destroys
 * them. The two table tests leave the manager alone and fill the builtin table themselves.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    // Tests need no clean-up of their own: what they make is found again by a search over the live
    // objects, not through a list kept here.
    class ResourceManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Created before it is put in the context. LoadResource and LoadAllResources take only
            // a path and a class, so the context entry is the one link the fixture gives them to
            // this manager.
            m_Manager = Make<ResourceManager>();
            SetManagerPtrInContext(ManagerContext::kResourceManager, m_Manager);
        }
        void TearDown() override
        {
            // The live objects are gathered into a separate list first, because destroying them
            // while searching would change the set being searched.
            dynamic_array<Object*> live(kMemTempAlloc);
            FindObjectsOfType(kClassID_Object, &live, false);
            for (Object* object : live)
                DestroySingleObject(object);
        }

        // Makes an object by the class ID of T. The cast is unchecked, so T has to be the type
        // that its own kClassID produces. Without a name SetName is not called, which suits
        // components and the manager.
        template<class T>
        static T* Make(const char* name = nullptr)
        {
            T* object = static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            if (name != nullptr)
                object->SetName(name);
            return object;
        }

        // One path may be added more than once; the entries then share a key and stay separate.
        void AddResource(const char* path, Object* asset) { m_Manager->AddResource(path, PPtr<Object>(asset)); }

        // Keeps the order of the objects, so a comparison with an expected list checks the order
        // of the results as well as their content.
        static std::vector<std::string> Names(const dynamic_array<Object*>& objects)
        {
            std::vector<std::string> names;
            for (Object* object : objects)
                names.push_back(object->GetName());
            return names;
        }

        // Replaced in SetUp for each test and not destroyed separately.
        ResourceManager* m_Manager = nullptr;
    };
}

TEST_F(ResourceManagerTest, ReadingKeepsEqualKeysInOrderAndSortsTheDependencies)
{
    // The container comes first, as a count and then path and reference pairs. The dependencies
    // follow, as a count and then for each an object, its own count and its references. Here 30
    // depends on 10, and 12 depends on 14 and 16. Both lists are stored out of order on purpose.
    StoredBytes stored;
    stored.Int(3).String("textures/b").Reference(20).String("textures/a").Reference(10).String("textures/a").Reference(12);
    stored.Int(2).Reference(30).Int(1).Reference(10).Reference(12).Int(2).Reference(14).Reference(16);
    ReadObjectFromBuffer(*m_Manager, stored.Array());

    // The query is in mixed case while the stored keys are in lower case, so it finds something
    // only if the path is folded to lower case first. The range is half open: its second iterator
    // is one past the last match.
    ResourceManager::Range range = m_Manager->GetPathRange("Textures/A");
    std::vector<int> found;
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
        found.push_back(it->second.GetInstanceID());
    EXPECT_EQ((std::vector<int>{ 10, 12 }), found);
    ASSERT_EQ(2u, m_Manager->GetDependentAssets().size());
    // Stored as 30 then 12, the dependencies must come out ordered by instance ID.
    EXPECT_EQ(12, m_Manager->GetDependentAssets()[0].m_Object.GetInstanceID());
    EXPECT_EQ(30, m_Manager->GetDependentAssets()[1].m_Object.GetInstanceID());

    StoredBytes expected;
    // Writing gives the sorted form, not the bytes that were read: b, a, a becomes a, a, b. The
    // two equal keys keep 10 before 12, which an unstable sort would not promise.
    expected.Int(3).String("textures/a").Reference(10).String("textures/a").Reference(12).String("textures/b").Reference(20);
    expected.Int(2).Reference(12).Int(2).Reference(14).Reference(16).Reference(30).Int(1).Reference(10);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*m_Manager, written);
    // Must stop the test on a difference, since memcmp below reads that many bytes from both
    // buffers.
    ASSERT_EQ(expected.Bytes().size(), written.size());
    EXPECT_EQ(0, memcmp(expected.Bytes().data(), written.data(), written.size()));
}

TEST_F(ResourceManagerTest, ALoadTakesTheFirstEntryOfTheClassOrAGameObjectWithSuchAComponent)
{
    Texture2D* texture = Make<Texture2D>("texture");
    Duroz::GameObject* holder = Make<Duroz::GameObject>("holder");
    MeshFilter* filter = Make<MeshFilter>();
    // The filter is reachable only through its holder and has no path of its own. Getting it back
    // below shows that a game object entry also answers for its components.
    holder->AddComponentNoNotify(*filter);
    AddResource("things/x", texture);
    AddResource("things/x", holder);

    EXPECT_EQ(texture, LoadResource("Things/X", kClassID_Texture2D));
    // Texture is a base class of Texture2D, so a request for the base accepts the derived object.
    EXPECT_EQ(texture, LoadResource("things/x", kClassID_Texture));
    EXPECT_EQ(filter, LoadResource("things/x", kClassID_MeshFilter));
    EXPECT_EQ(holder, LoadResource("things/x", kClassID_GameObject));
    // The path exists here but neither the entries nor the components are of the class; in the
    // next check the path itself is missing. Both give null.
    EXPECT_EQ(nullptr, LoadResource("things/x", kClassID_Font));
    EXPECT_EQ(nullptr, LoadResource("things/y", kClassID_Texture2D));
}

TEST_F(ResourceManagerTest, LoadAllTakesTheKeysInsideTheFolder)
{
    // "spritesheet" begins with the same letters as "sprites" but is not inside it, so a plain
    // prefix match would wrongly take it.
    const char* keys[] = { "other", "sprites", "sprites/a", "sprites/sub/b", "spritesheet" };
    // Each texture is named after its path, so that Names returns the paths that were matched.
    for (const char* key : keys)
        AddResource(key, Make<Texture2D>(key));
    struct Case
    {
        const char* path;
        std::vector<std::string> expected;
    };
    // A folder without a trailing slash takes the key of that exact name and those below it; with
    // the slash only those below. "sprite" takes nothing, because a match has to end at a whole
    // path part.
    const Case cases[] = {
        { "Sprites", { "sprites", "sprites/a", "sprites/sub/b" } },
        { "sprites/", { "sprites/a", "sprites/sub/b" } },
        { "SPRITES/SUB", { "sprites/sub/b" } },
        { "", { "other", "sprites", "sprites/a", "sprites/sub/b", "spritesheet" } },
        { "sprite", {} },
    };
    for (const Case& c : cases)
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        LoadAllResources(c.path, kClassID_Texture2D, found);
        EXPECT_EQ(c.expected, Names(found)) << c.path;
    }
    // The class filter applies to folders too: the same path gives three textures above and no
    // font here.
    dynamic_array<Object*> none(kMemTempAlloc);
    LoadAllResources("sprites", kClassID_Font, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ResourceManagerTest, DependencyCyclesAreWalkedOnce)
{
    Texture2D* a = Make<Texture2D>("a");
    Texture2D* b = Make<Texture2D>("b");
    Texture2D* c = Make<Texture2D>("c");
    // The two calls make a cycle, a to b and b back to a, with c hanging off b. A walk that did
    // not remember what it had visited would never end.
    m_Manager->SetDependencies(PPtr<Object>(a), ResourceManager::References{ PPtr<Object>(b) });
    m_Manager->SetDependencies(PPtr<Object>(b), ResourceManager::References{ PPtr<Object>(a), PPtr<Object>(c) });
    // Nothing is compared after this call; it only has to return.
    m_Manager->LoadDependencies(a->GetInstanceID());

    ResourceManager::InstanceIDs collected;
    // The starting object is part of the result. From a the walk adds b, skips a when b leads back
    // to it, and adds c.
    m_Manager->CollectDependencies(a->GetInstanceID(), collected);
    EXPECT_EQ((ResourceManager::InstanceIDs{ a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID() }), collected);
    ResourceManager::InstanceIDs single;
    m_Manager->CollectDependencies(c->GetInstanceID(), single);
    EXPECT_EQ((ResourceManager::InstanceIDs{ c->GetInstanceID() }), single);
}

TEST_F(ResourceManagerTest, TheBuiltinTableListsEachResourceUnderItsClass)
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    // Has to come before the fill: the same name and class are listed afterwards.
    EXPECT_EQ(nullptr, table.GetResource(kClassID_Font, "Arial.ttf")) << "nothing answers before the table is filled";
    FillBuiltinResourceTable();
    ASSERT_TRUE(table.IsFilled());
    EXPECT_EQ(70u, table.GetEntries().size());
    std::vector<int> arial;
    for (const BuiltinResourceTable::Entry& entry : table.GetEntries())
    {
        if (strcmp(entry.name, "Arial.ttf") == 0)
            arial.push_back(entry.classID);
    }
    EXPECT_EQ((std::vector<int>{ kClassID_Material, kClassID_Texture2D, kClassID_Font }), arial);
    // Starts at 1 so that each entry is compared with the one before it. Equal neighbours are
    // allowed, as Arial.ttf is listed three times.
    for (uint32_t i = 1; i < table.GetEntries().size(); i++)
        EXPECT_LE(strcmp(table.GetEntries()[i - 1].name, table.GetEntries()[i].name), 0);

    // Capturing starts here, so only output of the two failed lookups is collected. The first name
    // is listed but not as a shader; the second is not listed at all.
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, table.GetResource(kClassID_Shader, "Arial.ttf"));
    EXPECT_EQ(nullptr, table.GetResource(kClassID_Font, "Missing.ttf"));
    EXPECT_EQ("", log.Text()) << "unlisted names are not an error";
}

TEST_F(ResourceManagerTest, TheBuiltinTableGivesEachResourceItsLocalIDInTheBuiltinFile)
{
    struct Row
    {
        int localID;
        const char* name;
        const char* className;
    };
    // A name alone does not identify a row: Arial.ttf is 10100 as a material, 10102 as a font and
    // 10103 as a texture. The rows need not be in the order of the table, since each one is
    // searched for.
    const Row expected[] = {
        { 17, "Internal-ErrorShader.shader", "Shader" },
        { 60, "Shadow-ScreenBlur.shader", "Shader" },
        { 61, "Camera-DepthTexture.shader", "Shader" },
        { 62, "Camera-DepthNormalTexture.shader", "Shader" },
        { 63, "Internal-PrePassLighting.shader", "Shader" },
        { 64, "Internal-PrePassCollectShadows.shader", "Shader" },
        { 65, "Internal-CombineDepthNormals.shader", "Shader" },
        { 66, "Internal-BlitCopy.shader", "Shader" },
        { 67, "Shadow-ScreenBlurRotated.shader", "Shader" },
        { 68, "Internal-Clear.shader", "Shader" },
        { 102, "Internal-Flare.shader", "Shader" },
        { 105, "Internal-Halo.shader", "Shader" },
        { 10001, "Soft.psd", "Texture2D" },
        { 9000, "Internal-GUITextureClip.shader", "Shader" },
        { 9001, "Internal-GUITextureClipText.shader", "Shader" },
        { 9002, "Internal-GUITexture.shader", "Shader" },
        { 9003, "Internal-GUITextureBlit.shader", "Shader" },
        { 10100, "Arial.ttf", "Material" },
        { 10101, "Font.shader", "Shader" },
        { 10102, "Arial.ttf", "Font" },
        { 10103, "Arial.ttf", "Texture2D" },
        { 10202, "Cube.fbx", "Mesh" },
        { 10206, "New-Cylinder.fbx", "Mesh" },
        { 10207, "New-Sphere.fbx", "Mesh" },
        { 10208, "New-Capsule.fbx", "Mesh" },
        { 10209, "New-Plane.fbx", "Mesh" },
        { 10210, "Quad.fbx", "Mesh" },
        { 10211, "icosphere.fbx", "Mesh" },
        { 10212, "icosahedron.fbx", "Mesh" },
        { 10213, "pyramid.fbx", "Mesh" },
        { 10200, "Sphere.fbx", "Mesh" },
        { 10203, "Cylinder.fbx", "Mesh" },
        { 10204, "Plane.fbx", "Mesh" },
        { 10205, "Capsule.fbx", "Mesh" },
        { 10401, "EscToExit_back.png", "Texture2D" },
        { 10402, "EscToExit_text.png", "Texture2D" },
        { 10411, "WarningSign.psd", "Texture2D" },
        { 10753, "Sprites-Default.shader", "Shader" },
        { 10754, "Sprites-Default.mat", "Material" },
        { 11000, "RiziVoru/RiziVoru.guiskin", "MonoBehaviour" },
        { 11001, "RiziVoru/box.png", "Texture2D" },
        { 11002, "RiziVoru/button active.png", "Texture2D" },
        { 11003, "RiziVoru/button hover.png", "Texture2D" },
        { 11004, "RiziVoru/button on hover.png", "Texture2D" },
        { 11005, "RiziVoru/button on.png", "Texture2D" },
        { 11006, "RiziVoru/button.png", "Texture2D" },
        { 11007, "RiziVoru/horizontal scrollbar thumb.png", "Texture2D" },
        { 11008, "RiziVoru/horizontal scrollbar.png", "Texture2D" },
        { 11009, "RiziVoru/horizontalslider.png", "Texture2D" },
        { 11010, "RiziVoru/slider thumb active.png", "Texture2D" },
        { 11011, "RiziVoru/slider thumb.png", "Texture2D" },
        { 11012, "RiziVoru/slidert humb hover.png", "Texture2D" },
        { 11013, "RiziVoru/toggle active.png", "Texture2D" },
        { 11014, "RiziVoru/toggle hover.png", "Texture2D" },
        { 11015, "RiziVoru/toggle on hover.png", "Texture2D" },
        { 11016, "RiziVoru/toggle on.png", "Texture2D" },
        { 11017, "RiziVoru/toggle on active.png", "Texture2D" },
        { 11018, "RiziVoru/toggle.png", "Texture2D" },
        { 11019, "RiziVoru/vertical scrollbar thumb.png", "Texture2D" },
        { 11020, "RiziVoru/vertical scrollbar.png", "Texture2D" },
        { 11021, "RiziVoru/verticalslider.png", "Texture2D" },
        { 11022, "RiziVoru/window on.png", "Texture2D" },
        { 11023, "RiziVoru/window.png", "Texture2D" },
        { 11024, "RiziVoru/textfield.png", "Texture2D" },
        { 11025, "RiziVoru/textfield on.png", "Texture2D" },
        { 11026, "RiziVoru/textfield hover.png", "Texture2D" },
        { 11998, "DeveloperConsole", "MonoScript" },
        { 11999, "UserAuthorizationDialog", "MonoScript" },
        { 12000, "Terrain", "MonoScript" },
        { 12001, "GUISkin", "MonoScript" },
    };
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    FillBuiltinResourceTable();
    // With the counts equal and each of the 70 distinct name and class pairs found exactly once
    // below, the table can hold no entry that is not in this list.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), table.GetEntries().size());
    for (const Row& row : expected)
    {
        const int classID = StringToClassID(row.className);
        int found = 0;
        for (const BuiltinResourceTable::Entry& entry : table.GetEntries())
        {
            if (strcmp(entry.name, row.name) != 0 || entry.classID != classID)
                continue;
            // Counts on after a match instead of stopping, so that a pair listed twice fails as
            // well as one that is absent.
            found++;
            EXPECT_EQ(row.localID, entry.localID) << row.name << " as " << row.className;
        }
        EXPECT_EQ(1, found) << row.name << " as " << row.className;
    }
}
