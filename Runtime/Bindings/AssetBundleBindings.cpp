// The internal calls of "RivizAdudiv.AssetBundle" and "RivizAdudiv.AssetBundleCreateRequest":
// bundles from bytes or an uncompressed file, their assets by name and managed type, unloading.
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PreloadManager.h"

namespace
{
    const CommonScriptingClasses* CommonClasses()
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    }

    MonoClass* ClassOfTypeOrRaise(MonoReflectionType* type)
    {
        if (type == nullptr)
        {
            RaiseNullException("(null)");
            return nullptr;
        }
        return GetScriptingClassFromType(type);
    }

    const void* ByteArrayData(MonoArray* bytes, size_t& length)
    {
        length = GetScriptingArrayLength(bytes);
        return length != 0 ? ScriptingArrayElementAddressSized(bytes, 1, 0) : nullptr;
    }

    MonoObject* AssetBundleCreateRequest_get_assetBundle(MonoObject* self)
    {
        AssetBundleCreateRequest* request = static_cast<AssetBundleCreateRequest*>(GetScriptingPtrField(self));
        if (request == nullptr)
        {
            RaiseNullException("GetRef");
            return nullptr;
        }
        return request->IsDone() ? GetScriptingObject(request->GetAssetBundle()) : nullptr;
    }

    void AssetBundleCreateRequest_DisableCompatibilityChecks(MonoObject* self)
    {
        AssetBundleCreateRequest* request = static_cast<AssetBundleCreateRequest*>(GetScriptingPtrField(self));
        if (request == nullptr)
        {
            RaiseNullException("GetRef");
            return;
        }
        request->SetCheckCompatibility(false);
    }

    MonoObject* AssetBundle_CreateFromMemory(MonoArray* bytes)
    {
        const CommonScriptingClasses* classes = CommonClasses();
        if (bytes == nullptr || classes == nullptr)
            return nullptr;
        size_t length = 0;
        const void* data = ByteArrayData(bytes, length);
        // The request copies the bytes and parses the header before it returns.
        AssetBundleCreateRequest* request = DUROZ_NEW(AssetBundleCreateRequest, kMemManager)(data, length);
        return CreateManagedAsyncOperationOfClass(request, classes->assetBundleCreateRequest);
    }

    MonoObject* AssetBundle_CreateFromMemoryImmediate(MonoArray* bytes)
    {
        if (bytes == nullptr)
            return nullptr;
        size_t length = 0;
        const void* data = ByteArrayData(bytes, length);
        return GetScriptingObject(CreateAssetBundleFromMemoryImmediate(data, length, true));
    }

    MonoObject* AssetBundle_CreateFromFile(MonoString* path)
    {
        return GetScriptingObject(CreateAssetBundleFromFile(ScriptingStringToUTF8(path)));
    }

    MonoObject* AssetBundle_get_mainAsset(MonoObject* self)
    {
        AssetBundle* bundle = ScriptingObjectToObjectOrRaise<AssetBundle>(self);
        return bundle != nullptr ? GetScriptingObject(bundle->GetMainAsset()) : nullptr;
    }

    MonoBoolean AssetBundle_Contains(MonoObject* self, MonoString* name)
    {
        AssetBundle* bundle = ScriptingObjectToObjectOrRaise<AssetBundle>(self);
        return bundle != nullptr && bundle->Contains(ScriptingStringToUTF8(name)) ? 1 : 0;
    }

    MonoObject* AssetBundle_Load(MonoObject* self, MonoString* name, MonoReflectionType* type)
    {
        AssetBundle* bundle = ScriptingObjectToObjectOrRaise<AssetBundle>(self);
        if (bundle == nullptr)
            return nullptr;
        MonoClass* klass = ClassOfTypeOrRaise(type);
        if (klass == nullptr)
            return nullptr;
        return GetScriptingObject(bundle->Load(ScriptingStringToUTF8(name), klass));
    }

    MonoObject* AssetBundle_LoadAsync(MonoObject* self, MonoString* name, MonoReflectionType* type)
    {
        AssetBundle* bundle = ScriptingObjectToObjectOrRaise<AssetBundle>(self);
        const CommonScriptingClasses* classes = CommonClasses();
        if (bundle == nullptr || classes == nullptr)
            return nullptr;
        MonoObject* request = CreateManagedAsyncOperationOfClass(LoadAssetBundleAssetAsync(*bundle, ScriptingStringToUTF8(name)),
                                                                 classes->assetBundleRequest);
        if (request != nullptr)
        {
            SetScriptingObjectFieldByName(request, "m_AssetBundle", self);
            SetScriptingObjectFieldByName(request, "m_Path", (MonoObject*)name);
            SetScriptingObjectFieldByName(request, "m_Type", (MonoObject*)type);
        }
        return request;
    }

    MonoArray* AssetBundle_LoadAll(MonoObject* self, MonoReflectionType* type)
    {
        AssetBundle* bundle = ScriptingObjectToObjectOrRaise<AssetBundle>(self);
        if (bundle == nullptr)
            return nullptr;
        MonoClass* klass = ClassOfTypeOrRaise(type);
        const CommonScriptingClasses* classes = CommonClasses();
        if (klass == nullptr || classes == nullptr)
            return nullptr;
        AssetBundle::ObjectList objects;
        bundle->LoadAll(klass, objects);
        MonoArray* result = CreateScriptingArray(classes->engineObject, objects.size());
        for (size_t i = 0; i < objects.size(); i++)
            ScriptingArraySetObject(result, i, GetScriptingObject(objects[i]));
        return result;
    }

    void AssetBundle_Unload(MonoObject* self, MonoBoolean unloadAllLoadedObjects)
    {
        if (AssetBundle* bundle = ScriptingObjectToObjectOrRaise<AssetBundle>(self))
            UnloadAssetBundle(bundle, unloadAllLoadedObjects != 0);
    }

    const ScriptingInternalCall kAssetBundleBindings[] = {
        { "RivizAdudiv.AssetBundleCreateRequest::get_assetBundle", &AssetBundleCreateRequest_get_assetBundle },
        { "RivizAdudiv.AssetBundleCreateRequest::DisableCompatibilityChecks", &AssetBundleCreateRequest_DisableCompatibilityChecks },
        { "RivizAdudiv.AssetBundle::CreateFromMemory", &AssetBundle_CreateFromMemory },
        { "RivizAdudiv.AssetBundle::CreateFromMemoryImmediate", &AssetBundle_CreateFromMemoryImmediate },
        { "RivizAdudiv.AssetBundle::CreateFromFile", &AssetBundle_CreateFromFile },
        { "RivizAdudiv.AssetBundle::get_mainAsset", &AssetBundle_get_mainAsset },
        { "RivizAdudiv.AssetBundle::Contains", &AssetBundle_Contains },
        { "RivizAdudiv.AssetBundle::Load", &AssetBundle_Load },
        { "RivizAdudiv.AssetBundle::LoadAsync", &AssetBundle_LoadAsync },
        { "RivizAdudiv.AssetBundle::LoadAll", &AssetBundle_LoadAll },
        { "RivizAdudiv.AssetBundle::Unload", &AssetBundle_Unload },
    };
}

void RegisterAssetBundleBindings()
{
    RegisterScriptingInternalCalls(kAssetBundleBindings);
}
