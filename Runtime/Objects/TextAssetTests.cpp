/*
 * Checks which bytes SetScript keeps, that reading and writing an asset reproduces its stored
 * bytes, how the serialized fields are ordered and typed, and that plain assets share one empty
 * declared name. The fixture's Make supplies the objects. Script turns the stored text into a
 * std::string by pointer and length, so zero bytes and ill-formed bytes take part in the
 * comparisons.
 */
#include <gtest/gtest.h>
#include <string>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    class TextAssetTest : public ObjectModelTest
    {
    protected:
        TextAsset* Make() { return Create<TextAsset>(); }
        static std::string Script(const TextAsset& asset) { return std::string(asset.GetScript().data(), asset.GetScript().size()); }
    };
}

TEST_F(TextAssetTest, SetScriptFiltersOnlyTextThatIsNotUTF8)
{
    struct Case
    {
        std::string text;
        bool raw;
        std::string stored;
    };
    // The literal is split because a hex escape takes in every hex digit after it: "\x7fb" would
    // be one escape, not byte 127 and a "b". The pieces join to 7 bytes.
    const std::string notUTF8("a\x7f"
                              "b\x80\xff"
                              "c\xc3",
                              7);
    const Case cases[] = {
        { "abc", false, "abc" },
        { "", false, "" },
        { "gr\xc3\xbc\xc3\x9f"
          "e",
          false, "gr\xc3\xbc\xc3\x9f"
                 "e" },
        { notUTF8, false, "abc" },
        { notUTF8, true, notUTF8 },
        // Bytes 127 and above go too, not only the ill-formed ones.
        { std::string("\x7f"
                      "x\xc3\xbc\xff",
                      5),
          false, "x" },
    };
    for (const Case& c : cases)
    {
        TextAsset* asset = Make();
        EXPECT_TRUE(asset->SetScript(core::string(c.text.data(), c.text.size()), c.raw));
        EXPECT_EQ(c.stored, Script(*asset)) << c.text << " raw " << c.raw;
    }
    TextAsset* oneArgument = Make();
    EXPECT_TRUE(oneArgument->SetScript(core::string(notUTF8.data(), notUTF8.size())));
    EXPECT_EQ("abc", Script(*oneArgument));

    // The object holds "abc" from the filtered call, so getting all 7 bytes back shows that this
    // path replaces the text and skips the filter.
    TextAsset::SetScriptUnfiltered(*oneArgument, core::string(notUTF8.data(), notUTF8.size()));
    EXPECT_EQ(notUTF8, Script(*oneArgument));
}

TEST_F(TextAssetTest, ReadAndWrittenAgainGivesTheSameBytes)
{
    // The explicit length keeps the zero byte, and 0xFE can't occur in UTF-8. Getting all 4 bytes
    // back shows that loading does not filter.
    const std::string raw("\x01\xfe\x00z", 4);
    StoredBytes stored;
    // The strings must follow the transfer order: name, script, path.
    stored.String("readme").String(raw).String("Assets/readme.txt");

    TextAsset* asset = Make();
    ReadObjectFromBuffer(*asset, stored.Array());
    EXPECT_STREQ("readme", asset->GetName());
    EXPECT_EQ(raw, Script(*asset));
    EXPECT_EQ("Assets/readme.txt", std::string(asset->GetPathName().c_str()));

    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*asset, written);
    EXPECT_TRUE(stored.Equals(written));
}

TEST_F(TextAssetTest, TheTypeTreeNamesTheTextBeforeThePath)
{
    TypeTree tree;
    GenerateTypeTree(*Make(), tree);
    EXPECT_EQ("TextAsset", std::string(tree.m_Type.c_str()));
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    EXPECT_EQ((std::vector<std::string>{ "m_Name", "m_Script", "m_PathName" }), names);
    for (const char* path : { "m_Script", "m_PathName" })
    {
        const TypeTree* field = FindTypeTreeByPath(tree, path);
        ASSERT_NE(nullptr, field) << path;
        EXPECT_EQ("string", std::string(field->m_Type.c_str())) << path;
        EXPECT_EQ(1, field->m_MetaFlag & 1) << path;
        EXPECT_NE(nullptr, FindTypeTreeByPath(tree, (std::string(path) + ".Array.data").c_str())) << path;
    }
}

TEST_F(TextAssetTest, PlainTextAssetsShareOneEmptyDeclaredName)
{
    const core::string& first = Make()->GetDeclaredName();
    const core::string& second = Make()->GetDeclaredName();
    EXPECT_TRUE(first.empty());
    // Comparing addresses, not contents, fails if each asset returns an empty string of its own.
    EXPECT_EQ(&first, &second);
}
