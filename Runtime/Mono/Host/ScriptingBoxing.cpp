#include "Runtime/Mono/Host/ScriptingBoxing.h"
#include "Runtime/Mono/Host/MonoIncludes.h"

MonoObject* BoxScriptingInt32(int32_t value)
{
    MonoDomain* domain = mono_domain_get();
    return domain != nullptr ? mono_value_box(domain, mono_get_int32_class(), &value) : nullptr;
}

MonoObject* BoxScriptingSingle(float value)
{
    MonoDomain* domain = mono_domain_get();
    return domain != nullptr ? mono_value_box(domain, mono_get_single_class(), &value) : nullptr;
}
