// A style record's stored form against a writer of its own (Tests/Fixtures/gui_style_stored_gen.py):
// read field by field, written back to the same bytes, with the same field layout.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/ReferenceModel.h"

// The model returns two strings: the record's bytes as hex digits, and the list of its fields. The
// test reads the bytes into a style, checks each value, writes the style back and finally builds a
// type tree from it, so reading, writing and layout are held to the same model.
TEST(GUIStyleStored, TheRecordReadsFieldByFieldAndWritesTheSameBytesAndLayout)
{
    const std::vector<std::string> model = RunReferenceModel("gui_style_stored_gen.py", {});
    ASSERT_EQ(2u, model.size()) << "the model did not run";
    std::vector<uint8_t> bytes;
    // Two hex digits make one byte, so "0e" becomes 14. The bound i + 1 < size drops a lone digit
    // at the end instead of reading past it.
    for (size_t i = 0; i + 1 < model[0].size(); i += 2)
        bytes.push_back(uint8_t(strtoul(model[0].substr(i, 2).c_str(), nullptr, 16)));

    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader source(data);
    BinaryReadTransfer read(0);
    read.GetCachedReader().InitRead(source, 0, data.size());
    GUIStyle style;
    // A value set before the read shows whether the read touches this member; the check further
    // down expects it unchanged.
    style.clipOffset = Vector2f(7.0f, 7.0f);
    read.Transfer(style, "style");
    // The reader has to stop exactly at the end of the data, so a field skipped or read with the
    // wrong size shows up here even if the values look right.
    EXPECT_EQ(data.size(), read.GetCachedReader().End());

    EXPECT_EQ("button", std::string(style.name.c_str()));
    for (int i = 0; i < GUIStyle::kStateCount; i++)
    {
        EXPECT_EQ(0, style.states[i].background.GetInstanceID());
        // The colour differs per state, so swapped states are noticed: state 2 expects red 0.25
        // and alpha 0.875. Eighths and sixteenths are exact in binary, which lets the floats be
        // compared for equality.
        EXPECT_EQ(ColorRGBAf(i / 8.0f, 0.25f, 0.5f, 1.0f - i / 16.0f), style.states[i].textColor) << i;
    }
    // Row i of the values belongs to offset i, so both arrays must keep the same order. No number
    // repeats, and the negative row shows that the sign survives.
    const RectOffset* offsets[] = { &style.border, &style.margin, &style.padding, &style.overflow };
    const int values[][4] = { { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 }, { -1, -2, -3, -4 } };
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(values[i][0], offsets[i]->left) << i;
        EXPECT_EQ(values[i][1], offsets[i]->right) << i;
        EXPECT_EQ(values[i][2], offsets[i]->top) << i;
        EXPECT_EQ(values[i][3], offsets[i]->bottom) << i;
    }
    EXPECT_EQ(0, style.font.GetInstanceID());
    EXPECT_EQ(14, style.fontSize);
    EXPECT_EQ(2, style.fontStyle);
    EXPECT_EQ(4, style.alignment);
    EXPECT_TRUE(style.wordWrap);
    EXPECT_FALSE(style.richText);
    EXPECT_EQ(1, style.textClipping);
    EXPECT_EQ(3, style.imagePosition);
    EXPECT_EQ(Vector2f(1.5f, -2.5f), style.contentOffset);
    EXPECT_EQ(Vector2f(7.0f, 7.0f), style.clipOffset) << "not stored, so not read";
    EXPECT_EQ(50.0f, style.fixedWidth);
    EXPECT_EQ(20.25f, style.fixedHeight);
    EXPECT_FALSE(style.stretchWidth);
    EXPECT_TRUE(style.stretchHeight);

    dynamic_array<uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter sink(written);
    BinaryWriteTransfer write;
    write.SetCachedWriter(sink);
    write.Transfer(style, "style");
    write.GetCachedWriter().CompleteWriting();
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), std::vector<uint8_t>(written.begin(), written.end()));

    TypeTree tree;
    TypeTreeBuildTransfer layout(tree, 0, &style, sizeof(style));
    layout.Transfer(style, "style");
    std::string fields;
    // Only the direct children are listed, as "name:type" with ":align" added when the flag is
    // set, separated by single spaces. The model's second string must use the same form and order.
    for (const TypeTree& child : tree.m_Children)
    {
        fields += fields.empty() ? "" : " ";
        fields += std::string(child.m_Name.c_str()) + ":" + child.m_Type.c_str();
        if ((child.m_MetaFlag & kAlignBytesFlag) != 0)
            fields += ":align";
    }
    EXPECT_EQ(model[1], fields);
}
