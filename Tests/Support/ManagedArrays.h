// Managed string and byte arrays made and read by tests that call behaviour code, in the
// current domain.
#pragma once

#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Mono/Host/MonoIncludes.h"

inline MonoArray* ManagedStringArray(const std::vector<std::string>& texts)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
    for (size_t i = 0; i < texts.size(); i++)
        mono_array_setref(array, i, mono_string_new(mono_domain_get(), texts[i].c_str()));
    return array;
}

inline MonoArray* ManagedByteArray(const std::string& bytes)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    if (!bytes.empty())
        memcpy(mono_array_addr(array, char, 0), bytes.data(), bytes.size());
    return array;
}

// "<null>" for a null array.
inline std::string ManagedBytes(MonoObject* array)
{
    if (array == nullptr)
        return "<null>";
    MonoArray* bytes = reinterpret_cast<MonoArray*>(array);
    return std::string(mono_array_addr(bytes, char, 0), mono_array_length(bytes));
}
