#include "Runtime/Shaders/ParserSubProgram.h"

namespace ShaderLab
{
    ParserSubProgram::ParserSubProgram()
    {
        // Room for what a common sub-program declares, so those lists never regrow.
        m_ValueParams.reserve(8);
        m_MatrixParams.reserve(4);
        m_TextureParams.reserve(4);
    }

    void ParserSubProgram::AddNamedIndexParam(int32_t index, const char* name)
    {
        ParserNamedIndexParam param;
        param.m_Name = name != nullptr ? name : "";
        param.m_Index = index;
        m_NamedIndexParams.push_back(param);
    }
}
