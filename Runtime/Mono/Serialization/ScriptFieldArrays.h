// Array and List fields of script instances: the access to the field's managed array (or a
// List's backing array and count), and the array frames and element handlers of the write and
// read transfers.
#pragma once

#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"

// Made per transfer of one field. For a List the backing array and count are found by name:
// their offsets differ between runtimes.
class ScriptingArrayFieldAccessor
{
public:
    ScriptingArrayFieldAccessor(const SerializationCommand& command, const SerializationCommandContext& context);

    // {null, -1} without an instance, for a null array and for a List without a backing array.
    ScriptingArrayView GetArray() const;
    // Into the array field; for a List into its backing array with the count set, and the List
    // into the owner's field.
    void SetArray(const ScriptingArrayView& view);
    MonoClass* GetElementClass() const { return m_Command->handlerClass; }

private:
    const SerializationCommand* m_Command;
    const SerializationCommandContext* m_Context;
    char* m_Slot;
    MonoObject* m_List;
    MonoClassField* m_ItemsField;
    MonoClassField* m_SizeField;
};

// Hands the field's array (a new empty one when the field has none) to the command's element
// handler; false when there is no array to hand.
bool RunScriptArrayElementHandler(const SerializationCommand& command, const SerializationCommandContext& context,
                                  const ScriptingArrayFieldAccessor& accessor, ScriptingArrayView& view);

class BinaryReadTransfer;
// An element count from the stream, 0 (with the corruption report) when the data left cannot
// hold that many elements of at least the given size.
int32_t ReadScriptArrayCount(BinaryReadTransfer& transfer, size_t minimumElementSize);
// The view's array with exactly count elements, reused when its length already is count.
bool EnsureScriptArrayLength(const SerializationCommand& command, ScriptingArrayView& view, int32_t count);

void AddScriptArrayWriteHandlers(SerializationHandlerTable& table);
void AddScriptArrayReadHandlers(SerializationHandlerTable& table);

// The context of element i of the view's array: struct storage inside the array, or the
// element object (a null class element is replaced by a new constructed one).
bool SetupArrayElementContext(const SerializationCommand& command, const SerializationCommandContext& context, uintptr_t index,
                              SerializationCommandContext& element);
