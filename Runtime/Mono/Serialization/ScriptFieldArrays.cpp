#include "Runtime/Mono/Serialization/ScriptFieldArrays.h"

#include <cstring>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace
{
    char* ElementAddress(const ScriptingArrayView& view, int size, uintptr_t index)
    {
        return mono_array_addr_with_size(view.array, size, index);
    }

    // The elements of a class or struct each run the commands that follow the array command.
    template<class Each>
    void ForEachNestedElement(const SerializationCommand& command, SerializationCommandContext& context, Each each)
    {
        SerializationCommandCursor sub = TakeSerializationSubCommands(context, command.commandCount);
        for (intptr_t i = 0; i < context.array->length; i++)
        {
            SerializationCommandContext element;
            if (!SetupArrayElementContext(command, context, (uintptr_t)i, element))
                continue;
            SerializationCommandCursor cursor = sub;
            each(cursor, element);
        }
    }

    // Write: the count, then the elements.
    template<int Size, bool AlignAfter>
    void WriteRawElements(const SerializationCommand&, SerializationCommandContext& context)
    {
        BinaryWriteTransfer& transfer = TransferOf<BinaryWriteTransfer>(context);
        const ScriptingArrayView& view = *context.array;
        transfer.WriteArraySize((int32_t)view.length);
        if (view.length > 0)
            transfer.GetCachedWriter().Write(ElementAddress(view, Size, 0), (size_t)Size * (size_t)view.length);
        if (AlignAfter)
            transfer.Align();
    }

    void WriteMatrixElements(const SerializationCommand&, SerializationCommandContext& context)
    {
        BinaryWriteTransfer& transfer = TransferOf<BinaryWriteTransfer>(context);
        const ScriptingArrayView& view = *context.array;
        transfer.WriteArraySize((int32_t)view.length);
        for (intptr_t i = 0; i < view.length; i++)
        {
            const char* matrix = ElementAddress(view, 64, (uintptr_t)i);
            for (int k = 0; k < 16; k++)
            {
                float value;
                memcpy(&value, matrix + 4 * MatrixStreamIndexToMemory(k), sizeof(value));
                transfer.TransferBasicData(value);
            }
        }
    }

    void WriteStringElements(const SerializationCommand&, SerializationCommandContext& context)
    {
        BinaryWriteTransfer& transfer = TransferOf<BinaryWriteTransfer>(context);
        const ScriptingArrayView& view = *context.array;
        transfer.WriteArraySize((int32_t)view.length);
        core::string text;
        for (intptr_t i = 0; i < view.length; i++)
        {
            ConvertScriptingStringToUTF8(text, (MonoString*)ScriptingArrayGetObject(view.array, (uintptr_t)i));
            transfer.Transfer(text);
        }
    }

    void WriteReferenceElements(const SerializationCommand&, SerializationCommandContext& context)
    {
        BinaryWriteTransfer& transfer = TransferOf<BinaryWriteTransfer>(context);
        const ScriptingArrayView& view = *context.array;
        transfer.WriteArraySize((int32_t)view.length);
        for (intptr_t i = 0; i < view.length; i++)
        {
            PPtr<Object> reference = PPtr<Object>::FromInstanceID(GetInstanceIDFromScriptingWrapper(ScriptingArrayGetObject(view.array, (uintptr_t)i)));
            TransferPPtr(reference, transfer);
        }
    }

    void WriteNestedElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        TransferOf<BinaryWriteTransfer>(context).WriteArraySize((int32_t)context.array->length);
        ForEachNestedElement(command, context, [&](SerializationCommandCursor& cursor, SerializationCommandContext& element) {
            RunSerializationCommands(cursor, context.transfer, element);
        });
    }

    void WriteArrayField(const SerializationCommand& command, SerializationCommandContext& context)
    {
        ScriptingArrayFieldAccessor accessor(command, context);
        ScriptingArrayView view;
        RunScriptArrayElementHandler(command, context, accessor, view);
    }

    int32_t ReadCount(BinaryReadTransfer& transfer, size_t minimumElementSize)
    {
        return ReadScriptArrayCount(transfer, minimumElementSize);
    }

    bool EnsureLength(const SerializationCommand& command, ScriptingArrayView& view, int32_t count)
    {
        return EnsureScriptArrayLength(command, view, count);
    }

    template<int Size, bool AlignAfter>
    void ReadRawElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        const int32_t count = ReadCount(transfer, Size);
        if (!EnsureLength(command, *context.array, count))
            return;
        transfer.ReadDirect(count > 0 ? ElementAddress(*context.array, Size, 0) : nullptr, (size_t)Size * (size_t)count);
        if (AlignAfter)
            transfer.Align();
    }

    // Managed bools are 0 or 1 whatever the stream held.
    void ReadBoolElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        ReadRawElements<1, true>(command, context);
        for (intptr_t i = 0; i < context.array->length; i++)
        {
            char* value = ElementAddress(*context.array, 1, (uintptr_t)i);
            *value = *value != 0 ? 1 : 0;
        }
    }

    void ReadMatrixElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        const int32_t count = ReadCount(transfer, 64);
        if (!EnsureLength(command, *context.array, count))
            return;
        for (int32_t i = 0; i < count; i++)
        {
            char* matrix = ElementAddress(*context.array, 64, (uintptr_t)i);
            for (int k = 0; k < 16; k++)
            {
                float value = 0.0f;
                transfer.TransferBasicData(value);
                memcpy(matrix + 4 * MatrixStreamIndexToMemory(k), &value, sizeof(value));
            }
        }
    }

    void ReadStringElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        const int32_t count = ReadCount(transfer, 4);
        if (!EnsureLength(command, *context.array, count))
            return;
        core::string text;
        for (int32_t i = 0; i < count; i++)
        {
            transfer.Transfer(text);
            ScriptingArraySetObject(context.array->array, (uintptr_t)i, (MonoObject*)CreateScriptingString(text));
        }
    }

    void ReadReferenceElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        BinaryReadTransfer& transfer = TransferOf<BinaryReadTransfer>(context);
        const int32_t count = ReadCount(transfer, 8);
        if (!EnsureLength(command, *context.array, count))
            return;
        for (int32_t i = 0; i < count; i++)
        {
            PPtr<Object> reference;
            TransferPPtr(reference, transfer);
            MonoObject* object = InstanceIDToScriptingObject(reference.GetInstanceID(), transfer.IsThreadedSerialization());
            if (object != nullptr && mono_object_isinst(object, command.handlerClass) == nullptr)
                object = nullptr;
            ScriptingArraySetObject(context.array->array, (uintptr_t)i, object);
        }
    }

    void ReadNestedElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        // Every element is taken to need at least one byte, so a count the data cannot hold
        // allocates nothing.
        const int32_t count = ReadCount(TransferOf<BinaryReadTransfer>(context), 1);
        if (!EnsureLength(command, *context.array, count))
        {
            TakeSerializationSubCommands(context, command.commandCount);
            return;
        }
        ForEachNestedElement(command, context, [&](SerializationCommandCursor& cursor, SerializationCommandContext& element) {
            RunSerializationCommands(cursor, context.transfer, element);
        });
    }

    void ReadArrayField(const SerializationCommand& command, SerializationCommandContext& context)
    {
        ScriptingArrayFieldAccessor accessor(command, context);
        ScriptingArrayView view = accessor.GetArray();
        SerializationCommandContext call = context;
        call.array = &view;
        command.elementHandler(command, call);
        if (view.length != -1)
            accessor.SetArray(view);
    }

    template<class Handlers>
    void AddElementHandlers(SerializationHandlerTable& table)
    {
        table.array = Handlers::Frame;
        table.element[kScriptFieldBool] = Handlers::Bool;
        table.element[kScriptFieldByte] = Handlers::template Raw<1, true>;
        table.element[kScriptFieldInt] = Handlers::template Raw<4, false>;
        table.element[kScriptFieldFloat] = Handlers::template Raw<4, false>;
        table.element[kScriptFieldDouble] = Handlers::template Raw<8, false>;
        table.element[kScriptFieldString] = Handlers::String;
        table.element[kScriptFieldVector3] = Handlers::template Raw<12, false>;
        table.element[kScriptFieldVector2] = Handlers::template Raw<8, false>;
        table.element[kScriptFieldVector4] = Handlers::template Raw<16, false>;
        table.element[kScriptFieldRect] = Handlers::template Raw<16, false>;
        table.element[kScriptFieldQuaternion] = Handlers::template Raw<16, false>;
        table.element[kScriptFieldMatrix] = Handlers::Matrix;
        table.element[kScriptFieldBounds] = Handlers::template Raw<24, false>;
        table.element[kScriptFieldColor] = Handlers::template Raw<16, false>;
        table.element[kScriptFieldColor32] = Handlers::template Raw<4, false>;
        table.element[kScriptFieldLayerMask] = Handlers::template Raw<4, false>;
        table.element[kScriptFieldObjectReference] = Handlers::Reference;
        table.element[kScriptFieldNested] = Handlers::Nested;
    }

    struct WriteArrayElements
    {
        static constexpr SerializationCommandHandler Frame = WriteArrayField;
        static constexpr SerializationCommandHandler Bool = WriteRawElements<1, true>;
        template<int Size, bool AlignAfter>
        static void Raw(const SerializationCommand& command, SerializationCommandContext& context) { WriteRawElements<Size, AlignAfter>(command, context); }
        static constexpr SerializationCommandHandler String = WriteStringElements;
        static constexpr SerializationCommandHandler Matrix = WriteMatrixElements;
        static constexpr SerializationCommandHandler Reference = WriteReferenceElements;
        static constexpr SerializationCommandHandler Nested = WriteNestedElements;
    };

    struct ReadArrayElements
    {
        static constexpr SerializationCommandHandler Frame = ReadArrayField;
        static constexpr SerializationCommandHandler Bool = ReadBoolElements;
        template<int Size, bool AlignAfter>
        static void Raw(const SerializationCommand& command, SerializationCommandContext& context) { ReadRawElements<Size, AlignAfter>(command, context); }
        static constexpr SerializationCommandHandler String = ReadStringElements;
        static constexpr SerializationCommandHandler Matrix = ReadMatrixElements;
        static constexpr SerializationCommandHandler Reference = ReadReferenceElements;
        static constexpr SerializationCommandHandler Nested = ReadNestedElements;
    };
}

ScriptingArrayFieldAccessor::ScriptingArrayFieldAccessor(const SerializationCommand& command, const SerializationCommandContext& context)
    : m_Command(&command)
    , m_Context(&context)
    , m_Slot(context.instance != nullptr ? ScriptFieldAddress(command, context) : nullptr)
    , m_List(nullptr)
    , m_ItemsField(nullptr)
    , m_SizeField(nullptr)
{
    if (!command.isList)
        return;
    m_ItemsField = GetScriptingListItemsField(command.klass);
    m_SizeField = GetScriptingGenericListSizeField(command.klass);
    if (m_Slot == nullptr)
        return;
    m_List = *(MonoObject**)m_Slot;
    if (m_List == nullptr)
    {
        // Stored only by SetArray.
        m_List = InstantiateScriptingObject(command.klass);
        CallDefaultConstructorAndLog(m_List);
    }
}

ScriptingArrayView ScriptingArrayFieldAccessor::GetArray() const
{
    const ScriptingArrayView none = { nullptr, -1 };
    if (m_Slot == nullptr)
        return none;
    if (!m_Command->isList)
    {
        MonoArray* array = *(MonoArray**)m_Slot;
        return array != nullptr ? ScriptingArrayView{ array, (intptr_t)GetScriptingArrayLength(array) } : none;
    }
    if (m_List == nullptr || m_ItemsField == nullptr || m_SizeField == nullptr)
        return none;
    MonoArray* items = nullptr;
    mono_field_get_value(m_List, m_ItemsField, &items);
    if (items == nullptr)
        return none;
    int32_t size = 0;
    mono_field_get_value(m_List, m_SizeField, &size);
    const intptr_t capacity = (intptr_t)GetScriptingArrayLength(items);
    return ScriptingArrayView{ items, size < 0 ? 0 : (size > capacity ? capacity : size) };
}

void ScriptingArrayFieldAccessor::SetArray(const ScriptingArrayView& view)
{
    if (m_Slot == nullptr)
        return;
    if (!m_Command->isList)
    {
        StoreScriptFieldReference(*m_Context, m_Slot, (MonoObject*)view.array);
        return;
    }
    if (m_List == nullptr || m_ItemsField == nullptr || m_SizeField == nullptr)
        return;
    mono_field_set_value(m_List, m_ItemsField, view.array);
    int32_t size = (int32_t)view.length;
    mono_field_set_value(m_List, m_SizeField, &size);
    StoreScriptFieldReference(*m_Context, m_Slot, m_List);
}

bool RunScriptArrayElementHandler(const SerializationCommand& command, const SerializationCommandContext& context,
                                  const ScriptingArrayFieldAccessor& accessor, ScriptingArrayView& view)
{
    view = accessor.GetArray();
    if (view.length < 0)
        view = { CreateScriptingArray(command.handlerClass, 0), 0 };
    if (view.array == nullptr)
        return false;
    SerializationCommandContext call = context;
    call.array = &view;
    command.elementHandler(command, call);
    return true;
}

int32_t ReadScriptArrayCount(BinaryReadTransfer& transfer, size_t minimumElementSize)
{
    int32_t count = 0;
    transfer.ReadArraySize(count);
    return transfer.ValidateArraySize(count, minimumElementSize) ? count : 0;
}

bool EnsureScriptArrayLength(const SerializationCommand& command, ScriptingArrayView& view, int32_t count)
{
    if (view.length != count || view.array == nullptr)
    {
        view.array = CreateScriptingArray(command.handlerClass, (uintptr_t)count);
        view.length = view.array != nullptr ? count : -1;
    }
    return view.array != nullptr;
}

bool SetupArrayElementContext(const SerializationCommand& command, const SerializationCommandContext& context, uintptr_t index,
                              SerializationCommandContext& element)
{
    element = context;
    element.array = nullptr;
    MonoArray* array = context.array->array;
    if (command.handlerTypeCode == kScriptingTypeValueType)
    {
        const int size = mono_class_array_element_size(command.handlerClass);
        element.isObject = false;
        element.instance = mono_array_addr_with_size(array, size, index);
        element.extra = command.handlerClass;
        return true;
    }
    MonoObject* object = ScriptingArrayGetObject(array, index);
    if (object == nullptr)
    {
        object = InstantiateScriptingObject(command.handlerClass);
        CallDefaultConstructorAndLog(object);
        ScriptingArraySetObject(array, index, object);
    }
    element.isObject = true;
    element.instance = (char*)object;
    element.extra = nullptr;
    return object != nullptr;
}

void AddScriptArrayWriteHandlers(SerializationHandlerTable& table)
{
    AddElementHandlers<WriteArrayElements>(table);
}

void AddScriptArrayReadHandlers(SerializationHandlerTable& table)
{
    AddElementHandlers<ReadArrayElements>(table);
}
