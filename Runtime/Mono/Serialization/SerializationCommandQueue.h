// Per script class and transfer kind, the class's fields walked once and kept as a flat queue
// of commands; a transfer of an instance replays the queue. Nested classes are flattened right
// after their own command, so one forward pass covers the whole class tree.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Serialization/ScriptFieldSelection.h"

struct ScriptingMethod;
struct SerializationCommand;
struct SerializationCommandContext;
class MonoScriptCache;

using SerializationCommandHandler = void (*)(const SerializationCommand& command, SerializationCommandContext& context);

struct SerializationCommand
{
    SerializationCommandHandler handler = nullptr;
    MonoClassField* field = nullptr;
    const char* name = nullptr;
    // The name (without namespace) of the field's class, and that class.
    const char* className = nullptr;
    MonoClass* klass = nullptr;
    int typeCode = 0;
    // Counted from the start of a boxed object, header included.
    int offset = 0;
    int metaFlags = 0;
    // The class and type code the handler works on: the field's, or an array's element.
    MonoClass* handlerClass = nullptr;
    int handlerTypeCode = 0;
    const char* elementClassName = nullptr;
    SerializationCommandHandler elementHandler = nullptr;
    // Commands after this one that belong to it (nested classes, arrays of them).
    int commandCount = 0;
    ScriptFieldKind kind = kScriptFieldNone;
    bool isList = false;
    // Callback commands.
    ScriptingMethod* method = nullptr;
    uint8_t before = 0;
    uint8_t after = 0;
};

using SerializationCommandQueue = dynamic_array<SerializationCommand>;

struct SerializationCommandCursor
{
    const SerializationCommand* current;
    const SerializationCommand* end;
    int left;
};

// An array or a List's backing array with its element count; -1 when there is none.
struct ScriptingArrayView
{
    MonoArray* array;
    intptr_t length;
};

struct SerializationCommandContext
{
    // False when the instance is a value's raw data inside another object or an array.
    bool isObject;
    char* instance;
    // In a nested value type's context, that value type's class.
    MonoClass* extra;
    SerializationCommandCursor* cursor;
    void* transfer;
    // Set for element handlers.
    ScriptingArrayView* array;
};

// A field's address in the context's instance: raw data has no object header.
inline char* ScriptFieldAddress(const SerializationCommand& command, const SerializationCommandContext& context)
{
    return context.instance + command.offset - (context.isObject ? 0 : (int)sizeof(MonoObject));
}

// The context's transfer, of the kind the handler was queued for.
template<class TransferFunction>
inline TransferFunction& TransferOf(const SerializationCommandContext& context)
{
    return *static_cast<TransferFunction*>(context.transfer);
}

// The stream holds a matrix row by row; the managed value holds it column by column.
inline int MatrixStreamIndexToMemory(int k)
{
    return 4 * (k % 4) + k / 4;
}

// Stores a managed reference into a field of the context's instance, through the barrier.
void StoreScriptFieldReference(const SerializationCommandContext& context, void* slot, MonoObject* value);

// The handlers one transfer kind uses: one per field kind for single fields and for array
// elements (element[kScriptFieldNested] runs the sub-commands per element), the array frame
// that hands an array view to the element handler, and the callback handler. A null handler
// leaves the fields of that kind out.
struct SerializationHandlerTable
{
    SerializationCommandHandler single[kScriptFieldKindCount];
    SerializationCommandHandler element[kScriptFieldKindCount];
    SerializationCommandHandler array;
    SerializationCommandHandler callback;
};

struct SerializationWalkContext
{
    MonoClass* klass;
    const CommonScriptingClasses* common;
    int depth;
    SerializationCommandKey key;
    const SerializationHandlerTable* handlers;
};

// Appends the class's commands: its before callback, its base classes' fields and its own,
// then its after callback. A base-class pass adds no callbacks.
void BuildSerializationCommands(const SerializationWalkContext& walk, SerializationCommandQueue& queue, bool baseClassPass);
SerializationCommand& AppendSerializationCommand(SerializationCommandQueue& queue);
void AddSerializationCallbackCommand(ScriptingMethod* interfaceMethod, MonoClass* interfaceClass, MonoClass* klass, SerializationCommandQueue& queue,
                                     SerializationCommandHandler handler, bool after, bool before);

// The runner moves the cursor past each command before its handler runs, so a handler may
// consume the commands that follow its own.
void RunSerializationCommands(SerializationCommandCursor& cursor, void* transfer, const SerializationCommandContext& context);
// The next n commands as a cursor of their own; the caller's cursor moves past them.
SerializationCommandCursor TakeSerializationSubCommands(SerializationCommandContext& context, int count);
// The nested instance of a class or value-type field; false when there is none to address.
bool SetupNestedInstanceContext(const SerializationCommand& command, const SerializationCommandContext& parent, SerializationCommandContext& nested);

// The four queues of a class, built together on first use and published once.
struct ScriptSerializationCache
{
    enum
    {
        kSlotCount = 7
    };
    struct Slot
    {
        SerializationCommandKey key;
        SerializationCommandQueue* queue;
    };
    int32_t count;
    Slot slots[kSlotCount];
};

// The handler table of each transfer kind code, registered by the transfers' own file.
const SerializationHandlerTable* GetSerializationHandlerTable(const SerializationCommandKey& key);

// Null without an entry. Builds and publishes the entry's table when it has none.
const SerializationCommandQueue* GetSerializationCommands(MonoScriptCache* entry, const SerializationCommandKey& key);
const SerializationCommandQueue* FindSerializationCommands(const ScriptSerializationCache* cache, const SerializationCommandKey& key);
void ReleaseScriptSerializationCache(ScriptSerializationCache* cache);
