/*
 * Delivers an animation event to the script behaviours on the sender's game object. FireEvent
 * collects their instance IDs, finds the named method on each one and has AddEventArgument turn
 * the event into the method's single argument. A method that takes the whole event gets a managed
 * object pointing at FireEvent's local copy, and that pointer holds only during the call. A method
 * with unusable parameters or an exception is logged, and the remaining behaviours still get the
 * event.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include <vector>
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingArguments.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

namespace AnimationEventDetail
{
    // Fills the one argument from the event; false for a parameter type events cannot fill.
    bool AddEventArgument(MonoClass* parameter, AnimationEvent& event, MonoManager& manager, ScriptingArguments& arguments, MonoObject*& lent)
    {
        const CommonScriptingClasses& common = manager.GetCommonClasses();
        // Must come before the comparisons: a null parameter would match any common class that is
        // itself null.
        if (parameter == nullptr)
            return false;
        if (parameter == common.floatSingle)
            arguments.AddFloat(event.floatParameter);
        else if (parameter == common.int32)
            arguments.AddInt(event.intParameter);
        else if (parameter == common.string)
            arguments.AddString(event.data.c_str());
        else if (parameter == common.animationEvent)
        {
            // The managed object stores only the address of the caller's event. It is handed back
            // through lent so that the caller can cut the link before that event goes away.
            lent = InstantiateScriptingObject(parameter);
            if (lent == nullptr)
                return false;
            SetScriptingPtrField(lent, &event);
            arguments.AddObject(lent);
        }
        else if (common.engineObject != nullptr && IsScriptingSubclassOf(parameter, common.engineObject))
            arguments.AddObject(GetScriptingObject(FindObjectByInstanceID(event.objectReferenceParameter)));
        else if (IsScriptingEnum(parameter))
            arguments.AddInt(event.intParameter);
        else
            return false;
        return true;
    }
}

bool FireEvent(const AnimationEvent& event, AnimationState* state, Duroz::Component& sender)
{
    Duroz::GameObject* gameObject = sender.GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // Without a script runtime nothing is called, yet the result is true, since false is kept for
    // a missing or inactive game object.
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return true;

    // Handlers may add events or components: the event and the behaviour list are copies,
    // and each behaviour is looked up again before its call.
    AnimationEvent copy = event;
    std::vector<int> behaviours;
    for (int i = 0; i < gameObject->GetComponentCount(); i++)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) == kClassID_MonoBehaviour)
            behaviours.push_back(gameObject->GetComponentPtrAtIndex(i)->GetInstanceID());
    }
    for (int instanceID : behaviours)
    {
        Object* object = FindObjectByInstanceID(instanceID);
        // An earlier handler may have destroyed this behaviour. The class check is what makes the
        // cast below valid.
        if (object == nullptr || object->GetClassID() != kClassID_MonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        MonoObject* instance = behaviour->GetInstance();
        if (instance == nullptr)
            continue;
        ScriptingMethod* method = behaviour->FindMethod(copy.functionName.c_str());
        if (method == nullptr)
            continue;

        ScriptingArguments arguments;
        MonoObject* lent = nullptr;
        const int parameterCount = GetScriptingMethodParameterCount(method);
        // Two or more parameters leave this false, so such a method is reported instead of called.
        bool usable = parameterCount == 0;
        if (parameterCount == 1)
        {
            MonoClass* parameter = GetScriptingMethodFirstParameterClass(method->method, manager->GetScriptingClassCache());
            usable = AnimationEventDetail::AddEventArgument(parameter, copy, *manager, arguments, lent);
        }
        if (!usable)
        {
            // Stays empty in the message when the script asset cannot be resolved.
            core::string className;
            if (MonoScript* script = behaviour->GetScript().Resolve())
                className = script->GetScriptClassName();
            ErrorStringObject(Format("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.",
                                     copy.functionName.c_str(), className.c_str()),
                              instanceID);
            continue;
        }

        // The old value is restored after the call, so an event fired from inside a handler does
        // not lift the outer call's block on immediate destruction.
        const bool wasDisabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        // Set before the call, because a lent object points at this copy and sees the state
        // through it.
        copy.stateSender = state;
        MonoException* exception = nullptr;
        MonoObject* result = ScriptingInvokeMethod(method, method->isInstance ? instance : nullptr, arguments, &exception);
        SetDisableImmediateDestruction(wasDisabled);
        // The method may have destroyed its behaviour or had its instance replaced. A coroutine
        // starts only if the instance is alive and the ID still leads to the same behaviour.
        if (exception != nullptr)
            LogManagedException((MonoObject*)exception, instanceID, "");
        else if (result != nullptr && IsScriptInstanceAlive(instance) && FindObjectByInstanceID(instanceID) == behaviour)
            behaviour->StartCoroutineIfEnumerator(method, result);
        copy.stateSender = nullptr;
        // A script may keep the object after the call, while the copy dies with this function, so
        // the pointer is cleared.
        if (lent != nullptr)
            SetScriptingPtrField(lent, nullptr);
    }
    // True even when no behaviour had the method or each call failed.
    return true;
}
