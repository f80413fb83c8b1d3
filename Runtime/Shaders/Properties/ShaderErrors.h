// The error list that a shader, or one created program, collects.
#pragma once

#include <set>
#include "Runtime/Core/Utility/CoreString.h"

class ShaderErrors
{
public:
    struct ShaderError
    {
        core::string message;
        core::string messageDetails;
        core::string file;
        int platform;
        int line;
        bool warning;

        bool operator<(const ShaderError& other) const;
    };
    using ErrorContainer = std::set<ShaderError>;

    // An entry equal to one already present is not added again.
    void AddShaderError(const core::string& message, int line, bool warning);

    bool HasErrors() const;
    bool IsEmpty() const { return m_Errors.empty(); }
    size_t Size() const { return m_Errors.size(); }
    const ErrorContainer& GetErrors() const { return m_Errors; }
    void Clear() { m_Errors.clear(); }

private:
    ErrorContainer m_Errors;
};
