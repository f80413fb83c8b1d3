// What the shader-language parser records for one accepted sub-program of a pass: its text and
// everything it declares. Every list keeps declaration order; names are not unique.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Shaders/ParserChannelBindings.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

namespace ShaderLab
{
    template<class T>
    using ParserList = std::vector<T, stl_allocator<T, kMemNewDelete>>;

    struct ParserValueParam
    {
        core::string m_Name;
        int32_t m_Type; // 0, 1 or 2, as the parser assigns them
        int32_t m_Index;
        int32_t m_ColumnCount;
    };

    struct ParserMatrixParam
    {
        core::string m_Name;
        int32_t m_Index;
        int32_t m_RowCount;
    };

    struct ParserTextureParam
    {
        core::string m_Name;
        int32_t m_Index;
        int32_t m_SamplerIndex;
        int32_t m_Dimension;
    };

    struct ParserNamedIndexParam
    {
        core::string m_Name;
        int32_t m_Index;
    };

    struct ParserConstantBuffer
    {
        core::string m_Name;
        ParserList<ParserMatrixParam> m_MatrixParams;
        ParserList<ParserValueParam> m_ValueParams;
        int32_t m_Size; // bytes
    };

    struct ParserConstantBufferBinding
    {
        core::string m_Name;
        int32_t m_Index; // bind point
    };

    // Allocated with the global allocation and owned by the pass's list for its program type.
    struct ParserSubProgram
    {
        core::string m_ProgramText;
        ParserChannelBindings m_ChannelBindings;
        ShaderKeywordSet m_Keywords;
        // Value and matrix parameters declared after a constant buffer belong to that buffer.
        ParserList<ParserValueParam> m_ValueParams;
        ParserList<ParserMatrixParam> m_MatrixParams;
        ParserList<ParserTextureParam> m_TextureParams;
        ParserList<ParserNamedIndexParam> m_NamedIndexParams;
        ParserList<ParserConstantBuffer> m_ConstantBuffers;
        ParserList<ParserConstantBufferBinding> m_ConstantBufferBindings;

        ParserSubProgram();

        // Appends {name, index}; a null name is taken as empty.
        void AddNamedIndexParam(int32_t index, const char* name);
    };
}
