/*
 * Checks the builder functions declared in ParserShader.h by calling them directly, without
 * parsing any shader text. The filter and validation tests walk tables of cases, while the others
 * build a small record and compare its fields and bit masks. Several tests depend on the order of
 * their calls, since a later bind, merge or parameter acts on what earlier calls left in the same
 * record. The keyword test also changes the process-wide keyword registry and resets it before and
 * after.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

using namespace ShaderLab;

// The space after a name counts: renderer 8 accepts "gles " but excludes "gles", and renderer 10
// treats "glesdesktop" the same way. The name may stand anywhere in the text, as "d3d9 gles "
// shows, and a null platform excludes nothing.
TEST(ParserShaderBuilders, ProgramPlatformFilter)
{
    const struct
    {
        int renderer;
        const char* platform;
        bool excluded;
    } cases[] = {
        { 8, "gles ", false }, { 8, "d3d9 gles ", false }, { 8, "gles", true }, { 8, "d3d9", true }, { 8, nullptr, false },
        { 11, "d3d9", false }, { 11, "gles", false }, { 4, "anything", false }, { 15, "x", false }, { -1, "x", false },
        { 0, "opengl", false }, { 0, "gles ", true }, { 10, "glesdesktop ", false }, { 10, "glesdesktop", true },
        { 14, "xboxone", false }, { 2, "d3d9", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.excluded, IsProgramExcludedForRenderer(c.renderer, c.platform)) << c.renderer << " " << (c.platform ? c.platform : "(null)");
}

// Covers the pairing rules and both ends of the range: source 5 to target 28 passes, while sources
// -1 and 6 fail even for target 13, which accepts source 3.
TEST(ParserShaderBuilders, ChannelBindingValidation)
{
    const struct
    {
        int source;
        int target;
        bool valid;
    } cases[] = {
        { 0, 1, true }, { 1, 3, true }, { 2, 2, true }, { 3, 4, true }, { 4, 12, true }, { 5, 5, true },
        { 0, 0, true }, { 3, 13, true }, { 5, 28, true },
        { 1, 1, false }, { 0, 2, false }, { 2, 4, false }, { 3, 1, false }, { 5, 3, false },
        { -1, 13, false }, { -1, 0, false }, { 6, 13, false },
    };
    for (const auto& c : cases)
    {
        // A new collector for each case, so that IsEmpty speaks for this pair alone.
        ShaderErrors errors;
        EXPECT_EQ(c.valid, ValidateChannelBinding(c.source, c.target, errors)) << c.source << " to " << c.target;
        EXPECT_EQ(c.valid, errors.IsEmpty());
        if (!c.valid)
        {
            EXPECT_EQ("Invalid channel binding (" + std::to_string(c.source) + " to " + std::to_string(c.target) + ")", errors.GetErrors().begin()->message.c_str());
        }
    }
}

TEST(ParserShaderBuilders, BindAndMerge)
{
    ShaderErrors errors;
    ParserChannelBindings bindings;
    BindChannel(bindings, 1, 1, true, errors);
    EXPECT_EQ(0u, bindings.m_TargetMask);
    EXPECT_EQ(0u, bindings.m_SourceMask);
    EXPECT_EQ(1u, errors.Size());

    // Without validation anything but an unknown source binds.
    BindChannel(bindings, 1, 1, false, errors);
    BindChannel(bindings, -1, 13, false, errors);
    // Target 0 stores no source and sets no target bit, yet source 2 still enters the source mask,
    // which ends as binary 110.
    BindChannel(bindings, 2, 0, false, errors);
    EXPECT_EQ(1, bindings.m_Source[1]);
    EXPECT_EQ(-1, bindings.m_Source[13]);
    EXPECT_EQ(-1, bindings.m_Source[0]);
    EXPECT_EQ(1u << 1, bindings.m_TargetMask);
    EXPECT_EQ((1u << 1) | (1u << 2), bindings.m_SourceMask);
    // Still the one error from the validated call; binding without validation reports nothing.
    EXPECT_EQ(1u, errors.Size());

    ParserChannelBindings destination;
    BindChannel(destination, 0, 1, true, errors);
    BindChannel(destination, 3, 5, true, errors);
    // Target 1 is bound on both sides and the merged source 1 replaces source 0; target 5 is bound
    // in the destination alone and keeps source 3.
    MergeChannelBindings(destination, bindings);
    EXPECT_EQ(1, destination.m_Source[1]);
    EXPECT_EQ(3, destination.m_Source[5]);
    EXPECT_EQ((1u << 1) | (1u << 5), destination.m_TargetMask);
    // Bit 0 stays although no target reads source 0 any more, and bit 2 does not come over because
    // no target in the merged set holds source 2.
    EXPECT_EQ((1u << 0) | (1u << 1) | (1u << 3), destination.m_SourceMask);
}

TEST(ParserShaderBuilders, PropertyAttributesAndDefaults)
{
    ParserStringList attributes;
    attributes.push_back("hideininspector");
    attributes.push_back("Foo");
    attributes.push_back("PERRENDERERDATA");
    ParserProperty property("_P", "p", kParserPropTexture, attributes);
    EXPECT_EQ(kParserPropHideInInspector | kParserPropPerRendererData, property.m_Flags);
    ASSERT_EQ(1u, property.m_Attributes.size());
    EXPECT_EQ("Foo", property.m_Attributes[0]);
    EXPECT_EQ(5, property.m_TexOptions.m_Dimension);
    EXPECT_EQ(0, property.m_TexOptions.m_TexGen);
    for (float value : property.m_DefaultValue)
        EXPECT_EQ(0.0f, value);

    ParserShader shader;
    shader.AddRangeProperty("_R", "r", ParserStringList(), 1, 0, 2);
    shader.AddFloatProperty("_F", "f", ParserStringList(), 3);
    ASSERT_EQ(2u, shader.m_Properties.size());
    EXPECT_EQ("_R", shader.m_Properties[0].m_Name);
    // A range keeps its default, minimum and maximum in slots 0, 1 and 2, here 1, 0 and 2.
    EXPECT_EQ(1.0f, shader.m_Properties[0].m_DefaultValue[0]);
    EXPECT_EQ(0.0f, shader.m_Properties[0].m_DefaultValue[1]);
    EXPECT_EQ(2.0f, shader.m_Properties[0].m_DefaultValue[2]);
    EXPECT_EQ(kParserPropFloat, shader.m_Properties[1].m_Kind);
}

TEST(ParserShaderBuilders, KeywordsPastTheRegistryGetNoBit)
{
    CleanupShaderKeywords();
    ParserStringList keywords;
    // The condition does the work: it registers filler names until one gets an index of 64 or
    // more, so the next new name is past the set as well.
    for (int i = 0; CreateShaderKeyword(("PARSER_FILL_" + std::to_string(i)).c_str()) < 64; ++i)
    {
    }
    keywords.push_back("LIGHTMAP_ON");
    keywords.push_back("PARSER_ONE_TOO_MANY");
    ParserSubProgram program;
    SetSubProgramKeywords(program, keywords);
    EXPECT_TRUE(program.m_Keywords.IsEnabled(13));
    // Word 0 holds bit 13 and nothing else, so the surplus name has not wrapped round onto another
    // keyword's bit.
    EXPECT_EQ(1u << 13, program.m_Keywords.GetWord(0));
    EXPECT_EQ(0u, program.m_Keywords.GetWord(1));
    // Drops the filler names, which would otherwise leave the registry full for later tests.
    CleanupShaderKeywords();
}

TEST(ParserShaderBuilders, ParametersGoIntoTheLatestConstantBuffer)
{
    ParserSubProgram program;
    // No constant buffer exists yet, so these two land in the program's own lists; after "B" is
    // added the same calls fill "B" and leave "A" empty.
    AddSubProgramVectorParam(program, 0, 1, 4, "_Global");
    AddSubProgramMatrixParam(program, 2, "_GlobalM", 4);
    AddSubProgramConstantBuffer(program, "A", 16);
    AddSubProgramConstantBuffer(program, "B", 32);
    AddSubProgramVectorParam(program, 1, 0, 2, "_InB");
    AddSubProgramMatrixParam(program, 0, "_InBM", 3);
    AddSubProgramTextureParam(program, 0, "_T", 2, 1);
    AddSubProgramConstantBufferBinding(program, "B", 3);
    // Sizes are asserted rather than expected, because the lines below index into these lists.
    ASSERT_EQ(1u, program.m_ValueParams.size());
    ASSERT_EQ(1u, program.m_MatrixParams.size());
    ASSERT_EQ(2u, program.m_ConstantBuffers.size());
    EXPECT_TRUE(program.m_ConstantBuffers[0].m_ValueParams.empty());
    ASSERT_EQ(1u, program.m_ConstantBuffers[1].m_ValueParams.size());
    EXPECT_EQ("_InB", program.m_ConstantBuffers[1].m_ValueParams[0].m_Name);
    EXPECT_EQ(1, program.m_ConstantBuffers[1].m_ValueParams[0].m_Type);
    EXPECT_EQ(2, program.m_ConstantBuffers[1].m_ValueParams[0].m_ColumnCount);
    ASSERT_EQ(1u, program.m_ConstantBuffers[1].m_MatrixParams.size());
    EXPECT_EQ(32, program.m_ConstantBuffers[1].m_Size);
    ASSERT_EQ(1u, program.m_TextureParams.size());
    EXPECT_EQ(2, program.m_TextureParams[0].m_Dimension);
    EXPECT_EQ(1, program.m_TextureParams[0].m_SamplerIndex);
    ASSERT_EQ(1u, program.m_ConstantBufferBindings.size());
    EXPECT_EQ(3, program.m_ConstantBufferBindings[0].m_Index);
}
