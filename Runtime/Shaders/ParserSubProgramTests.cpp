/*
 * Checks three things: what a fresh record holds, how named index parameters are appended, and how
 * keyword numbers map to bits of two 32-bit words. Each test builds its own object, so no state
 * passes between them.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/ParserSubProgram.h"

using namespace ShaderLab;

TEST(ParserSubProgram, NewRecordIsEmptyWithRoomReserved)
{
    // The record is created and destroyed under the same label, kMemNewDelete; the two must match.
    ParserSubProgram* record = DUROZ_NEW(ParserSubProgram, kMemNewDelete)();
    EXPECT_TRUE(record->m_ProgramText.empty());
    for (int target = 0; target < ParserChannelBindings::kTargetCount; ++target)
        EXPECT_EQ(-1, record->m_ChannelBindings.m_Source[target]) << target;
    EXPECT_EQ(0u, record->m_ChannelBindings.m_TargetMask);
    EXPECT_EQ(0u, record->m_ChannelBindings.m_SourceMask);
    EXPECT_TRUE(record->m_Keywords.IsEmpty());
    EXPECT_EQ(0u, record->m_Keywords.GetWord(0));
    EXPECT_EQ(0u, record->m_Keywords.GetWord(1));

    EXPECT_TRUE(record->m_ValueParams.empty());
    EXPECT_TRUE(record->m_MatrixParams.empty());
    EXPECT_TRUE(record->m_TextureParams.empty());
    EXPECT_TRUE(record->m_NamedIndexParams.empty());
    EXPECT_TRUE(record->m_ConstantBuffers.empty());
    EXPECT_TRUE(record->m_ConstantBufferBindings.empty());
    // Capacities are compared exactly: three lists have room from the start, the other three have
    // none until something is added.
    EXPECT_EQ(8u, record->m_ValueParams.capacity());
    EXPECT_EQ(4u, record->m_MatrixParams.capacity());
    EXPECT_EQ(4u, record->m_TextureParams.capacity());
    EXPECT_EQ(0u, record->m_NamedIndexParams.capacity());
    EXPECT_EQ(0u, record->m_ConstantBuffers.capacity());
    EXPECT_EQ(0u, record->m_ConstantBufferBindings.capacity());
    DUROZ_DELETE(record, kMemNewDelete);
}

TEST(ParserSubProgram, NamedIndexParamsKeepCallOrderAndDuplicates)
{
    ParserSubProgram record;
    record.AddNamedIndexParam(3, "_MainTex");
    record.AddNamedIndexParam(-7, "");
    record.AddNamedIndexParam(12, "_MainTex");
    record.AddNamedIndexParam(0, nullptr);
    // A wrong count stops the test here, before the indexing below could run past the end.
    ASSERT_EQ(4u, record.m_NamedIndexParams.size());
    EXPECT_EQ("_MainTex", record.m_NamedIndexParams[0].m_Name);
    EXPECT_EQ(3, record.m_NamedIndexParams[0].m_Index);
    EXPECT_EQ("", record.m_NamedIndexParams[1].m_Name);
    EXPECT_EQ(-7, record.m_NamedIndexParams[1].m_Index);
    EXPECT_EQ("_MainTex", record.m_NamedIndexParams[2].m_Name);
    EXPECT_EQ(12, record.m_NamedIndexParams[2].m_Index);
    // A null name is stored as an empty string.
    EXPECT_EQ("", record.m_NamedIndexParams[3].m_Name);
    // The name is a copy, not the caller's buffer.
    char name[] = "_Bump";
    record.AddNamedIndexParam(1, name);
    name[1] = 'X';
    EXPECT_EQ("_Bump", record.m_NamedIndexParams[4].m_Name);
    // No other list is touched.
    EXPECT_TRUE(record.m_ValueParams.empty());
    EXPECT_TRUE(record.m_TextureParams.empty());
}

TEST(ParserSubProgram, KeywordSetWords)
{
    ShaderKeywordSet set;
    set.Enable(0);
    set.Enable(31);
    set.Enable(32);
    set.Enable(63);
    set.Enable(64); // the registry's answer when full: no bit
    // Bits 0 and 31 give 0x00000001 + 0x80000000. Keywords 32 and 63 take the same two positions
    // in word 1, as 32 - 32 = 0 and 63 - 32 = 31.
    EXPECT_EQ(0x80000001u, set.GetWord(0));
    EXPECT_EQ(0x80000001u, set.GetWord(1));
    EXPECT_TRUE(set.IsEnabled(32));
    EXPECT_FALSE(set.IsEnabled(64));
    set.Disable(31);
    EXPECT_EQ(0x00000001u, set.GetWord(0));
    set.Reset();
    EXPECT_TRUE(set.IsEmpty());
}
