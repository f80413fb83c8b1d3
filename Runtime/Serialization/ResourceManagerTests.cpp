#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/ScopedLogCapture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    class ResourceManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Manager = Make<ResourceManager>();
            SetManagerPtrInContext(ManagerContext::kResourceManager, m_Manager);
        }
        void TearDown() override
        {
            dynamic_array<Object*> live(kMemTempAlloc);
            FindObjectsOfType(kClassID_Object, &live, false);
            for (Object* object : live)
                DestroySingleObject(object);
        }

        template<class T>
        static T* Make(const char* name = nullptr)
        {
            T* object = static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            if (name != nullptr)
                object->SetName(name);
            return object;
        }

        void AddResource(const char* path, Object* asset) { m_Manager->AddResource(path, PPtr<Object>(asset)); }

        static std::vector<std::string> Names(const dynamic_array<Object*>& objects)
        {
            std::vector<std::string> names;
            for (Object* object : objects)
                names.push_back(object->GetName());
            return names;
        }

        ResourceManager* m_Manager = nullptr;
    };
}

TEST_F(ResourceManagerTest, ReadingKeepsEqualKeysInOrderAndSortsTheDependencies)
{
    StoredBytes stored;
    stored.Int(3).String("textures/b").Reference(20).String("textures/a").Reference(10).String("textures/a").Reference(12);
    stored.Int(2).Reference(30).Int(1).Reference(10).Reference(12).Int(2).Reference(14).Reference(16);
    ReadObjectFromBuffer(*m_Manager, stored.Array());

    ResourceManager::Range range = m_Manager->GetPathRange("Textures/A");
    std::vector<int> found;
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
        found.push_back(it->second.GetInstanceID());
    EXPECT_EQ((std::vector<int>{ 10, 12 }), found);
    ASSERT_EQ(2u, m_Manager->GetDependentAssets().size());
    EXPECT_EQ(12, m_Manager->GetDependentAssets()[0].m_Object.GetInstanceID());
    EXPECT_EQ(30, m_Manager->GetDependentAssets()[1].m_Object.GetInstanceID());

    StoredBytes expected;
    expected.Int(3).String("textures/a").Reference(10).String("textures/a").Reference(12).String("textures/b").Reference(20);
    expected.Int(2).Reference(12).Int(2).Reference(14).Reference(16).Reference(30).Int(1).Reference(10);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*m_Manager, written);
    ASSERT_EQ(expected.Bytes().size(), written.size());
    EXPECT_EQ(0, memcmp(expected.Bytes().data(), written.data(), written.size()));
}

TEST_F(ResourceManagerTest, ALoadTakesTheFirstEntryOfTheClassOrAGameObjectWithSuchAComponent)
{
    Texture2D* texture = Make<Texture2D>("texture");
    Duroz::GameObject* holder = Make<Duroz::GameObject>("holder");
    MeshFilter* filter = Make<MeshFilter>();
    holder->AddComponentNoNotify(*filter);
    AddResource("things/x", texture);
    AddResource("things/x", holder);

    EXPECT_EQ(texture, LoadResource("Things/X", kClassID_Texture2D));
    EXPECT_EQ(texture, LoadResource("things/x", kClassID_Texture));
    EXPECT_EQ(filter, LoadResource("things/x", kClassID_MeshFilter));
    EXPECT_EQ(holder, LoadResource("things/x", kClassID_GameObject));
    EXPECT_EQ(nullptr, LoadResource("things/x", kClassID_Font));
    EXPECT_EQ(nullptr, LoadResource("things/y", kClassID_Texture2D));
}

TEST_F(ResourceManagerTest, LoadAllTakesTheKeysInsideTheFolder)
{
    const char* keys[] = { "other", "sprites", "sprites/a", "sprites/sub/b", "spritesheet" };
    for (const char* key : keys)
        AddResource(key, Make<Texture2D>(key));
    struct Case
    {
        const char* path;
        std::vector<std::string> expected;
    };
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
    dynamic_array<Object*> none(kMemTempAlloc);
    LoadAllResources("sprites", kClassID_Font, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ResourceManagerTest, DependencyCyclesAreWalkedOnce)
{
    Texture2D* a = Make<Texture2D>("a");
    Texture2D* b = Make<Texture2D>("b");
    Texture2D* c = Make<Texture2D>("c");
    m_Manager->SetDependencies(PPtr<Object>(a), ResourceManager::References{ PPtr<Object>(b) });
    m_Manager->SetDependencies(PPtr<Object>(b), ResourceManager::References{ PPtr<Object>(a), PPtr<Object>(c) });
    m_Manager->LoadDependencies(a->GetInstanceID());

    ResourceManager::InstanceIDs collected;
    m_Manager->CollectDependencies(a->GetInstanceID(), collected);
    EXPECT_EQ((ResourceManager::InstanceIDs{ a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID() }), collected);
    ResourceManager::InstanceIDs single;
    m_Manager->CollectDependencies(c->GetInstanceID(), single);
    EXPECT_EQ((ResourceManager::InstanceIDs{ c->GetInstanceID() }), single);
}

TEST_F(ResourceManagerTest, TheBuiltinTableListsEachResourceUnderItsClass)
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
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
    for (uint32_t i = 1; i < table.GetEntries().size(); i++)
        EXPECT_LE(strcmp(table.GetEntries()[i - 1].name, table.GetEntries()[i].name), 0);

    ScopedLogCapture log;
    EXPECT_EQ(nullptr, table.GetResource(kClassID_Shader, "Arial.ttf"));
    EXPECT_EQ(nullptr, table.GetResource(kClassID_Font, "Missing.ttf"));
    EXPECT_EQ("", log.Text()) << "unlisted names are not an error";
}
