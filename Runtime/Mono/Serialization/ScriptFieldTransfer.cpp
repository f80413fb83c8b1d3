#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"

#include <cstring>
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Mono/Serialization/ScriptFieldArrays.h"
#include "Runtime/Mono/Serialization/ScriptFieldTreeAndRemap.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
    void CallSerializationCallback(const SerializationCommand& command, const SerializationCommandContext& context)
    {
        if (!context.isObject || context.instance == nullptr)
            return;
        ScriptingInvocationNoArgs invocation(command.method);
        invocation.object = (MonoObject*)context.instance;
        invocation.Invoke();
    }

    // Write and read: the nested instance (created and stored when null) and its commands.
    void RunNestedCommands(const SerializationCommand& command, SerializationCommandContext& context)
    {
        SerializationCommandCursor sub = TakeSerializationSubCommands(context, command.commandCount);
        SerializationCommandContext nested;
        if (SetupNestedInstanceContext(command, context, nested))
            RunSerializationCommands(sub, context.transfer, nested);
    }

    // Write.
    void WriteByteAndAlign(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryWriteTransfer& transfer = TransferOf<BinaryWriteTransfer>(context);
        uint8_t value = *(const uint8_t*)ScriptFieldAddress(command, context);
        transfer.TransferBasicData(value);
        transfer.Align();
    }

    template<int Size>
    void WriteRaw(const SerializationCommand& command, SerializationCommandContext& context)
    {
        TransferOf<BinaryWriteTransfer>(context).GetCachedWriter().Write(ScriptFieldAddress(command, context), Size);
    }

    void WriteMatrix(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryWriteTransfer& transfer = TransferOf<BinaryWriteTransfer>(context);
        const char* address = ScriptFieldAddress(command, context);
        for (int k = 0; k < 16; k++)
        {
            float value;
            memcpy(&value, address + 4 * MatrixStreamIndexToMemory(k), sizeof(value));
            transfer.TransferBasicData(value);
        }
    }

    void WriteString(const SerializationCommand& command, SerializationCommandContext& context)
    {
        MonoString* string = *(MonoString**)ScriptFieldAddress(command, context);
        core::string text;
        ConvertScriptingStringToUTF8(text, string);
        TransferOf<BinaryWriteTransfer>(context).Transfer(text);
    }

    void WriteReference(const SerializationCommand& command, SerializationCommandContext& context)
    {
        MonoObject* object = *(MonoObject**)ScriptFieldAddress(command, context);
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(GetInstanceIDFromScriptingWrapper(object));
        TransferPPtr(reference, TransferOf<BinaryWriteTransfer>(context));
    }

    void WriteCallback(const SerializationCommand& command, SerializationCommandContext& context)
    {
        if (command.before)
            CallSerializationCallback(command, context);
    }

    // Read.
    void ReadBoolAndAlign(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        uint8_t value = 0;
        transfer.TransferBasicData(value);
        // A managed bool is 0 or 1, whatever the stream held.
        *(uint8_t*)ScriptFieldAddress(command, context) = value != 0 ? 1 : 0;
        transfer.Align();
    }

    void ReadByteAndAlign(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        transfer.TransferBasicData(*(uint8_t*)ScriptFieldAddress(command, context));
        transfer.Align();
    }

    template<int Size>
    void ReadRaw(const SerializationCommand& command, SerializationCommandContext& context)
    {
        TransferOf<BinaryReadTransfer>(context).GetCachedReader().Read(ScriptFieldAddress(command, context), Size);
    }

    void ReadMatrix(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        char* address = ScriptFieldAddress(command, context);
        for (int k = 0; k < 16; k++)
        {
            float value = 0.0f;
            transfer.TransferBasicData(value);
            memcpy(address + 4 * MatrixStreamIndexToMemory(k), &value, sizeof(value));
        }
    }

    void ReadString(const SerializationCommand& command, SerializationCommandContext& context)
    {
        core::string text;
        TransferOf<BinaryReadTransfer>(context).Transfer(text);
        StoreScriptFieldReference(context, ScriptFieldAddress(command, context), (MonoObject*)CreateScriptingString(text));
    }

    void ReadReference(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        PPtr<Object> reference;
        TransferPPtr(reference, transfer);
        MonoObject* object = InstanceIDToScriptingObject(reference.GetInstanceID(), transfer.IsThreadedSerialization());
        // A field never holds an object its class does not accept.
        if (object != nullptr && mono_object_isinst(object, command.klass) == nullptr)
            object = nullptr;
        StoreScriptFieldReference(context, ScriptFieldAddress(command, context), object);
    }

    void ReadCallback(const SerializationCommand& command, SerializationCommandContext& context)
    {
        if (command.after)
            CallSerializationCallback(command, context);
    }

    template<class Handlers>
    SerializationHandlerTable MakeBinaryHandlerTable()
    {
        SerializationHandlerTable table = {};
        table.single[kScriptFieldBool] = Handlers::Bool;
        table.single[kScriptFieldByte] = Handlers::Byte;
        table.single[kScriptFieldInt] = Handlers::template Raw<4>;
        table.single[kScriptFieldFloat] = Handlers::template Raw<4>;
        table.single[kScriptFieldDouble] = Handlers::template Raw<8>;
        table.single[kScriptFieldString] = Handlers::String;
        table.single[kScriptFieldVector3] = Handlers::template Raw<12>;
        table.single[kScriptFieldVector2] = Handlers::template Raw<8>;
        table.single[kScriptFieldVector4] = Handlers::template Raw<16>;
        table.single[kScriptFieldRect] = Handlers::template Raw<16>;
        table.single[kScriptFieldQuaternion] = Handlers::template Raw<16>;
        table.single[kScriptFieldMatrix] = Handlers::Matrix;
        table.single[kScriptFieldBounds] = Handlers::template Raw<24>;
        table.single[kScriptFieldColor] = Handlers::template Raw<16>;
        table.single[kScriptFieldColor32] = Handlers::template Raw<4>;
        table.single[kScriptFieldLayerMask] = Handlers::template Raw<4>;
        table.single[kScriptFieldObjectReference] = Handlers::Reference;
        table.single[kScriptFieldNested] = RunNestedCommands;
        table.callback = Handlers::Callback;
        Handlers::AddArrayHandlers(table);
        return table;
    }

    struct WriteHandlers
    {
        static constexpr SerializationCommandHandler Bool = WriteByteAndAlign;
        static constexpr SerializationCommandHandler Byte = WriteByteAndAlign;
        template<int Size>
        static void Raw(const SerializationCommand& command, SerializationCommandContext& context) { WriteRaw<Size>(command, context); }
        static constexpr SerializationCommandHandler String = WriteString;
        static constexpr SerializationCommandHandler Matrix = WriteMatrix;
        static constexpr SerializationCommandHandler Reference = WriteReference;
        static constexpr SerializationCommandHandler Callback = WriteCallback;
        static void AddArrayHandlers(SerializationHandlerTable& table)
        {
            AddScriptArrayWriteHandlers(table);
            AddScriptEngineValueWriteHandlers(table);
        }
    };

    struct ReadHandlers
    {
        static constexpr SerializationCommandHandler Bool = ReadBoolAndAlign;
        static constexpr SerializationCommandHandler Byte = ReadByteAndAlign;
        template<int Size>
        static void Raw(const SerializationCommand& command, SerializationCommandContext& context) { ReadRaw<Size>(command, context); }
        static constexpr SerializationCommandHandler String = ReadString;
        static constexpr SerializationCommandHandler Matrix = ReadMatrix;
        static constexpr SerializationCommandHandler Reference = ReadReference;
        static constexpr SerializationCommandHandler Callback = ReadCallback;
        static void AddArrayHandlers(SerializationHandlerTable& table)
        {
            AddScriptArrayReadHandlers(table);
            AddScriptEngineValueReadHandlers(table);
        }
    };

    template<class TransferFunction>
    const SerializationCommandKey& KeyOf();
    template<>
    const SerializationCommandKey& KeyOf<BinaryReadTransfer>() { return kReadCommandKey; }
    template<>
    const SerializationCommandKey& KeyOf<BinaryWriteTransfer>() { return kWriteCommandKey; }
    template<>
    const SerializationCommandKey& KeyOf<TypeTreeBuildTransfer>() { return kTypeTreeCommandKey; }
    template<>
    const SerializationCommandKey& KeyOf<PPtrRemapTransfer>() { return kRemapCommandKey; }
}

const SerializationHandlerTable* GetSerializationHandlerTable(const SerializationCommandKey& key)
{
    static const SerializationHandlerTable read = MakeBinaryHandlerTable<ReadHandlers>();
    static const SerializationHandlerTable write = MakeBinaryHandlerTable<WriteHandlers>();
    if (key == kReadCommandKey)
        return &read;
    if (key == kWriteCommandKey)
        return &write;
    return GetScriptFieldTreeAndRemapHandlerTable(key);
}

MonoObject* InstanceIDToScriptingObject(int instanceID, bool threaded)
{
    if (instanceID == 0)
        return nullptr;
    if (!threaded)
        return InstanceIDToScriptingObject(instanceID);
    Object* object = FindObjectByInstanceIDLocked(instanceID);
    if (object == nullptr)
    {
        PersistentManager* persistent = GetPersistentManager();
        object = persistent != nullptr ? persistent->ReadObjectThreaded(instanceID) : nullptr;
    }
    return GetScriptingObject(object);
}

template<class TransferFunction>
void TransferScriptingObject(TransferFunction& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* entry)
{
    MonoManager* manager = GetMonoManager();
    if (instance == nullptr || manager == nullptr)
        return;
    // The runtime's reflection and allocation need an attached thread.
    if (!IsScriptingThreadAttached())
    {
        LogScriptingThreadNotAttached();
        return;
    }
    const SerializationCommandKey& key = KeyOf<TransferFunction>();
    const SerializationCommandQueue* queue = GetSerializationCommands(entry, key);
    SerializationCommandQueue temporary(kMemDynamicArray);
    if (queue == nullptr)
    {
        if (const SerializationHandlerTable* handlers = GetSerializationHandlerTable(key))
        {
            SerializationWalkContext walk = { klass, &manager->GetCommonClasses(), 0, key, handlers };
            BuildSerializationCommands(walk, temporary, false);
        }
        queue = &temporary;
    }
    SerializationCommandCursor cursor = { queue->begin(), queue->end(), (int)queue->size() };
    SerializationCommandContext context = { true, (char*)instance, nullptr, &cursor, &transfer, nullptr };
    RunSerializationCommands(cursor, &transfer, context);
}

template void TransferScriptingObject<BinaryWriteTransfer>(BinaryWriteTransfer&, MonoObject*, MonoClass*, MonoScriptCache*);
template void TransferScriptingObject<BinaryReadTransfer>(BinaryReadTransfer&, MonoObject*, MonoClass*, MonoScriptCache*);
template void TransferScriptingObject<TypeTreeBuildTransfer>(TypeTreeBuildTransfer&, MonoObject*, MonoClass*, MonoScriptCache*);
template void TransferScriptingObject<PPtrRemapTransfer>(PPtrRemapTransfer&, MonoObject*, MonoClass*, MonoScriptCache*);
