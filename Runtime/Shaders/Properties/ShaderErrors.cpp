/*
 * Keeps shader messages in a sorted set without duplicates, so insertion, order and equality all
 * rest on one comparison.
 */
#include "Runtime/Shaders/Properties/ShaderErrors.h"

bool ShaderErrors::ShaderError::operator<(const ShaderError& other) const
{
    // Errors sort ahead of warnings. messageDetails takes no part in the comparison, so two
    // entries that differ in nothing else count as equal.
    if (warning != other.warning)
        return !warning;
    if (int c = file.compare(other.file))
        return c < 0;
    if (line != other.line)
        return line < other.line;
    if (platform != other.platform)
        return platform < other.platform;
    return message.compare(other.message) < 0;
}

void ShaderErrors::AddShaderError(const core::string& message, int line, bool warning)
{
    ShaderError error;
    error.message = message;
    error.platform = -1;
    error.line = line;
    error.warning = warning;
    m_Errors.insert(error);
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& error : m_Errors)
    {
        if (!error.warning)
            return true;
    }
    return false;
}
