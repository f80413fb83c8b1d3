#include "Runtime/Mono/Serialization/ScriptEngineValues.h"

#include <algorithm>
#include <utility>
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/Style/RectOffset.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldArrays.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace
{
    // The native value's address lives in the wrapper's "m_Ptr".
    void** NativeSlot(MonoObject* wrapper)
    {
        if (wrapper == nullptr)
            return nullptr;
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(wrapper), "m_Ptr");
        if (field == nullptr)
            return nullptr;
        return (void**)((char*)wrapper + mono_field_get_offset(field));
    }

    MonoObject* NewValueObject(MonoClass* klass)
    {
        MonoObject* object = InstantiateScriptingObject(klass);
        CallDefaultConstructorAndLog(object);
        return object;
    }

    // A null field is written as the value of a new instance; the field stays null.
    template<class T>
    void WriteEngineValue(const SerializationCommand& command, SerializationCommandContext& context)
    {
        MonoObject* wrapper = *(MonoObject**)ScriptFieldAddress(command, context);
        if (wrapper == nullptr)
            wrapper = NewValueObject(command.klass);
        // The write leaves the value as it is.
        T* native = GetScriptEngineValue<T>(wrapper);
        T fallback;
        TransferOf<BinaryWriteTransfer>(context).Transfer(native != nullptr ? *native : fallback);
    }

    // A null field receives a new instance holding the read value.
    template<class T>
    void ReadEngineValue(const SerializationCommand& command, SerializationCommandContext& context)
    {
        T value;
        TransferOf<BinaryReadTransfer>(context).Transfer(value);
        char* slot = ScriptFieldAddress(command, context);
        MonoObject* wrapper = *(MonoObject**)slot;
        if (wrapper == nullptr)
        {
            wrapper = NewValueObject(command.klass);
            StoreScriptFieldReference(context, slot, wrapper);
        }
        if (T* native = GetScriptEngineValue<T>(wrapper))
            *native = std::move(value);
    }

    // A null element is written as the default value.
    template<class T>
    void WriteEngineValueElements(const SerializationCommand&, SerializationCommandContext& context)
    {
        BinaryWriteTransfer& transfer = TransferOf<BinaryWriteTransfer>(context);
        const ScriptingArrayView& view = *context.array;
        transfer.WriteArraySize((int32_t)view.length);
        for (intptr_t i = 0; i < view.length; i++)
        {
            T* native = GetScriptEngineValue<T>(ScriptingArrayGetObject(view.array, (uintptr_t)i));
            T fallback;
            transfer.Transfer(native != nullptr ? *native : fallback);
        }
    }

    // Every null element slot receives a new instance before the value goes in.
    template<class T>
    void ReadEngineValueElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        const int32_t count = ReadScriptArrayCount(transfer, 4);
        if (!EnsureScriptArrayLength(command, *context.array, count))
            return;
        for (int32_t i = 0; i < count; i++)
        {
            T value;
            transfer.Transfer(value);
            MonoObject* wrapper = ScriptingArrayGetObject(context.array->array, (uintptr_t)i);
            if (wrapper == nullptr)
            {
                wrapper = NewValueObject(command.handlerClass);
                ScriptingArraySetObject(context.array->array, (uintptr_t)i, wrapper);
            }
            if (T* native = GetScriptEngineValue<T>(wrapper))
                *native = std::move(value);
        }
    }

    template<template<class> class Handler>
    void SetHandlers(SerializationCommandHandler* handlers)
    {
        handlers[kScriptFieldAnimationCurve] = Handler<AnimationCurve>::Run;
        handlers[kScriptFieldGradient] = Handler<Gradient>::Run;
        handlers[kScriptFieldRectOffset] = Handler<RectOffset>::Run;
        handlers[kScriptFieldGUIStyle] = Handler<GUIStyle>::Run;
    }

    template<class T>
    struct WriteSingle
    {
        static void Run(const SerializationCommand& c, SerializationCommandContext& x) { WriteEngineValue<T>(c, x); }
    };
    template<class T>
    struct ReadSingle
    {
        static void Run(const SerializationCommand& c, SerializationCommandContext& x) { ReadEngineValue<T>(c, x); }
    };
    template<class T>
    struct WriteElements
    {
        static void Run(const SerializationCommand& c, SerializationCommandContext& x) { WriteEngineValueElements<T>(c, x); }
    };
    template<class T>
    struct ReadElements
    {
        static void Run(const SerializationCommand& c, SerializationCommandContext& x) { ReadEngineValueElements<T>(c, x); }
    };
}

namespace
{
    // The wrappers given a native value, each by a weak handle that follows the object until it
    // is collected, so that what no finalizer released is released when the runtime stops
    // (the runtime runs no finalizer of an object still held then: a skin's styles).
    struct HeldEngineValue
    {
        uint32_t handle;
        void (*release)(void* value);
    };

    Mutex& HeldEngineValuesLock()
    {
        static Mutex lock;
        return lock;
    }

    dynamic_array<HeldEngineValue>& HeldEngineValues()
    {
        static dynamic_array<HeldEngineValue> held(kMemMono);
        return held;
    }

    // Entries whose wrappers are gone are dropped whenever the list has doubled since.
    size_t gHeldEngineValuesPruneAt = 64;

    template<class T>
    void ReleaseEngineValue(void* value)
    {
        DUROZ_DELETE(static_cast<T*>(value), kMemScriptManager);
    }

    void HoldEngineValue(MonoObject* wrapper, void (*release)(void*))
    {
        Mutex::AutoLock lock(HeldEngineValuesLock());
        dynamic_array<HeldEngineValue>& held = HeldEngineValues();
        if (held.size() >= gHeldEngineValuesPruneAt)
        {
            size_t kept = 0;
            for (const HeldEngineValue& entry : held)
            {
                if (mono_gchandle_get_target(entry.handle) != nullptr)
                    held[kept++] = entry;
                else
                    mono_gchandle_free(entry.handle);
            }
            held.resize_uninitialized(kept);
            gHeldEngineValuesPruneAt = std::max<size_t>(64, 2 * kept);
        }
        held.push_back(HeldEngineValue{ mono_gchandle_new_weakref(wrapper, true), release });
    }
}

template<class T>
void InitScriptEngineValue(MonoObject* self)
{
    void** slot = NativeSlot(self);
    if (slot != nullptr && *slot == nullptr)
    {
        *slot = DUROZ_NEW(T, kMemScriptManager)();
        HoldEngineValue(self, &ReleaseEngineValue<T>);
    }
}

void ReleaseScriptEngineValuesAtShutdown()
{
    Mutex::AutoLock lock(HeldEngineValuesLock());
    for (const HeldEngineValue& entry : HeldEngineValues())
    {
        // A finalizer that ran cleared the slot; a collected wrapper answers no target.
        if (MonoObject* wrapper = mono_gchandle_get_target(entry.handle))
        {
            void** slot = NativeSlot(wrapper);
            if (slot != nullptr && *slot != nullptr)
            {
                entry.release(*slot);
                *slot = nullptr;
            }
        }
        mono_gchandle_free(entry.handle);
    }
    HeldEngineValues().clear();
    gHeldEngineValuesPruneAt = 64;
}

// A finalizer's release of a plain value: nothing else refers to it.
template<class T>
void CleanupScriptEngineValue(MonoObject* self)
{
    void** slot = NativeSlot(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    DUROZ_DELETE(static_cast<T*>(*slot), kMemScriptManager);
    *slot = nullptr;
}

template<class T>
T* GetScriptEngineValue(MonoObject* wrapper)
{
    void** slot = NativeSlot(wrapper);
    if (slot == nullptr)
        return nullptr;
    if (*slot == nullptr)
        InitScriptEngineValue<T>(wrapper);
    return static_cast<T*>(*slot);
}

template AnimationCurve* GetScriptEngineValue<AnimationCurve>(MonoObject*);
template Gradient* GetScriptEngineValue<Gradient>(MonoObject*);
template RectOffset* GetScriptEngineValue<RectOffset>(MonoObject*);
template GUIStyle* GetScriptEngineValue<GUIStyle>(MonoObject*);

template void InitScriptEngineValue<AnimationCurve>(MonoObject*);
template void InitScriptEngineValue<Gradient>(MonoObject*);
template void InitScriptEngineValue<RectOffset>(MonoObject*);
template void InitScriptEngineValue<GUIStyle>(MonoObject*);
template void CleanupScriptEngineValue<AnimationCurve>(MonoObject*);
template void CleanupScriptEngineValue<Gradient>(MonoObject*);
template void CleanupScriptEngineValue<RectOffset>(MonoObject*);
template void CleanupScriptEngineValue<GUIStyle>(MonoObject*);

void AddScriptEngineValueWriteHandlers(SerializationHandlerTable& table)
{
    SetHandlers<WriteSingle>(table.single);
    SetHandlers<WriteElements>(table.element);
}

void AddScriptEngineValueReadHandlers(SerializationHandlerTable& table)
{
    SetHandlers<ReadSingle>(table.single);
    SetHandlers<ReadElements>(table.element);
}
