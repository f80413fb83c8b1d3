// A program text kept beside shaders; serialized exactly as a text asset.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/TextAsset.h"

class CGProgram : public TextAsset
{
    DUROZ_DECLARE_OBJECT_CLASS(CGProgram, TextAsset)
public:
    CGProgram(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}

    const core::string& GetDeclaredName() const override { return m_ProgramName; }

    // Neither is stored.
    core::string m_ProgramText;
    core::string m_ProgramName;
};
