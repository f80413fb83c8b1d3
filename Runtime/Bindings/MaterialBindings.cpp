// The internal calls of "RivizAdudiv.Material" that the procedural material's constructor needs.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    void Material_Internal_CreateWithString(MonoObject* self, MonoString* contents)
    {
        core::string source;
        ScriptingStringToStdString(source, contents);
        if (Duroz::Material* material = Duroz::Material::CreateMaterialFromSource(source, 0))
            BindScriptingObject(self, material);
    }

    const ScriptingInternalCall kMaterialBindings[] = {
        { "RivizAdudiv.Material::Internal_CreateWithString", &Material_Internal_CreateWithString },
    };
}

void RegisterMaterialBindings()
{
    RegisterScriptingInternalCalls(kMaterialBindings);
}
