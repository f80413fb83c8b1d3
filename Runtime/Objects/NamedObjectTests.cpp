/*
 * Checks the name handling of NamedObject through two concrete assets. A material shows the
 * initial name and the effect of setting one twice; an avatar shows the name as stored bytes, as a
 * read-back copy and as the first node of its type tree.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Objects/NamedObject.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    using NamedObjectTest = ObjectModelTest;
}

TEST_F(NamedObjectTest, ANewNamedAssetHasTheEmptyName)
{
    Duroz::Material* material = Create<Duroz::Material>();
    EXPECT_STREQ("", material->GetName());
    EXPECT_STREQ(GetCommonString(0), material->GetName());
}

TEST_F(NamedObjectTest, SettingTheSameNameAgainKeepsTheText)
{
    Duroz::Material* material = Create<Duroz::Material>();
    material->SetName("Stone");
    const char* before = material->GetName();
    // The temporary string holds the same text at another address, so an unchanged GetName pointer
    // shows that SetName compares contents.
    material->SetName(std::string("Stone").c_str());
    EXPECT_EQ(before, material->GetName());
    material->SetName("Wood");
    EXPECT_STREQ("Wood", material->GetName());
}

TEST_F(NamedObjectTest, TheNameIsStoredAsAnAlignedString)
{
    Avatar* asset = Create<Avatar>();
    asset->SetName("Logo!");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*asset, bytes);
    // The name comes first, padded to four bytes; the asset's own data follows.
    const uint8_t expected[] = { 5, 0, 0, 0, 'L', 'o', 'g', 'o', '!', 0, 0, 0 };
    // Strictly less, because the avatar's own fields must follow the 12 bytes of the name: 4 for
    // the length, 5 characters and 3 of padding.
    ASSERT_LT(sizeof(expected), bytes.size());
    EXPECT_EQ(0, memcmp(expected, bytes.data(), sizeof(expected)));

    Avatar* copy = Create<Avatar>();
    ReadObjectFromBuffer(*copy, bytes);
    EXPECT_STREQ("Logo!", copy->GetName());

    TypeTree tree;
    GenerateTypeTree(*asset, tree);
    ASSERT_EQ(4u, tree.m_Children.size()) << "the name, then the avatar's size, constant and path table";
    EXPECT_EQ("m_Name", tree.m_Children.front().m_Name);
    EXPECT_EQ("string", tree.m_Children.front().m_Type);
}
