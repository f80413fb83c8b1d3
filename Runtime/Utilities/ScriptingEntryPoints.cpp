#include "Runtime/Utilities/ScriptingEntryPoints.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/GameObjectUtility.h"

namespace
{
    // The refusal as a plain log entry, with the game object as context while it still exists.
    MonoObject* ScriptingEntryPointResult(Duroz::Component* component, int gameObjectID, const core::string& error)
    {
        if (component != nullptr)
            return GetScriptingObjectForComponent(component);
        const int context = FindObjectByInstanceID(gameObjectID) != nullptr ? gameObjectID : 0;
        DUROZ_LOG_ENTRY(error, kLogModeLog, context);
        return nullptr;
    }
}

Duroz::GameObject& CreateGameObjectFromScript(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

MonoObject* AddComponentFromScript(Duroz::GameObject& gameObject, const char* className)
{
    const int gameObjectID = gameObject.GetInstanceID();
    core::string error;
    Duroz::Component* component = AddComponentByName(gameObject, className != nullptr ? className : "", &error);
    return ScriptingEntryPointResult(component, gameObjectID, error);
}

MonoObject* AddComponentWithTypeFromScript(Duroz::GameObject& gameObject, MonoReflectionType* type)
{
    MonoClass* klass = type != nullptr ? GetScriptingClassFromType(type) : nullptr;
    if (klass == nullptr)
        return nullptr;
    const int gameObjectID = gameObject.GetInstanceID();
    core::string error;
    Duroz::Component* component = nullptr;
    MonoManager* manager = GetMonoManager();
    MonoClass* behaviourClass = manager != nullptr ? manager->GetCommonClasses().monoBehaviour : nullptr;
    if (behaviourClass != nullptr && IsScriptingSubclassOf(klass, behaviourClass))
    {
        if (FindRuntimeScript(klass) == nullptr)
            CreateMonoScriptForClass(klass);
        component = AddComponent(gameObject, kClassID_MonoBehaviour, klass, &error);
    }
    else
    {
        const char* name = GetScriptingClassName(klass);
        const int classID = StringToClassID(name);
        if (classID == -1)
            error = Format("Can't add component because class '%s' doesn't exist!", name);
        else if (!IsDerivedFrom(classID, kClassID_Component))
            error = Format("Can't add component because '%s' is not derived from Component.", name);
        else
            component = AddComponent(gameObject, classID, nullptr, &error);
    }
    return ScriptingEntryPointResult(component, gameObjectID, error);
}
