/*
 * Keeps one process-wide string; the pointer handed out is valid only until the name is next set.
 */
#include "Runtime/Shaders/Properties/CurrentShaderName.h"

#include "Runtime/Core/Utility/CoreString.h"

namespace
{
    core::string& Name()
    {
        static core::string name;
        return name;
    }
}

const char* CurrentShaderName() { return Name().c_str(); }

void SetCurrentShaderName(const char* name)
{
    if (name != nullptr)
        Name() = name;
    else
        Name().clear();
}
