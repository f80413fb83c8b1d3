/*
 * Turns a script class into flat lists of commands, one list for each kind of transfer, and runs
 * them. BuildSerializationCommands walks the fields and places the commands of a nested class
 * directly behind the command of the field that holds it, together with their count.
 * RunSerializationCommands steps a cursor through the list and calls the handlers; a handler takes
 * its nested commands off that cursor with TakeSerializationSubCommands. The lists of a class are
 * built on first use, published once in its MonoScriptCache entry with an atomic exchange and then
 * shared by all threads.
 */
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // A style counts because of its textures and font. Nested classes are not decided here but by
    // whether their own queue comes out empty.
    bool CanHoldReference(ScriptFieldKind kind)
    {
        return kind == kScriptFieldObjectReference || kind == kScriptFieldGUIStyle;
    }

    // Carries the state through the single user pointer of EnumerateScriptFields. Both pointers
    // are borrowed and need to stay valid only during that call.
    struct FieldWalk
    {
        const SerializationWalkContext* walk;
        SerializationCommandQueue* queue;
    };

    // The nested class's own queue, one level deeper, with its own callbacks.
    void BuildNestedQueue(const SerializationWalkContext& walk, MonoClass* klass, int depth, SerializationCommandQueue& out)
    {
        // The key and the handlers are kept, so nested commands belong to the same kind of
        // transfer as the outer ones. The recursion ends where the enumeration reports no further
        // nested field.
        SerializationWalkContext nested = walk;
        nested.klass = klass;
        nested.depth = depth + 1;
        BuildSerializationCommands(nested, out, false);
    }

    // Adds nothing, one command, or one command followed by the whole block of a nested class.
    void AppendFieldCommands(ScriptFieldInfo& info, void* userData)
    {
        FieldWalk& fieldWalk = *static_cast<FieldWalk*>(userData);
        const SerializationWalkContext& walk = *fieldWalk.walk;
        const SerializationHandlerTable& handlers = *walk.handlers;
        SerializationCommandQueue& queue = *fieldWalk.queue;
        const bool referencesOnly = walk.key.referencesOnly != 0;
        const bool isArray = info.isArray || info.isList;

        SerializationCommand command;
        command.field = info.field;
        command.name = info.name;
        command.className = mono_class_get_name(info.klass);
        command.klass = info.klass;
        command.typeCode = info.typeCode;
        command.offset = (int)mono_field_get_offset(info.field);
        command.metaFlags = info.metaFlags;
        // For an array of Leaf, klass stays the array's class while handlerClass is Leaf, the
        // class the element handler works on.
        command.handlerClass = isArray ? info.elementClass : info.klass;
        command.handlerTypeCode = isArray ? info.elementTypeCode : info.typeCode;
        command.kind = info.kind;
        command.isList = info.isList;
        if (isArray)
        {
            // An array needs a handler for the container and one for its elements; if the table
            // lacks either, the field is left out of this queue.
            command.handler = handlers.array;
            command.elementHandler = handlers.element[info.kind];
            if (command.handler == nullptr || command.elementHandler == nullptr)
                return;
        }
        else
        {
            command.handler = handlers.single[info.kind];
            if (command.handler == nullptr)
                return;
        }

        if (info.kind != kScriptFieldNested)
        {
            if (referencesOnly && !CanHoldReference(info.kind))
                return;
            AppendSerializationCommand(queue) = command;
            return;
        }

        // Built apart from the main queue, because the field may still be dropped and its command
        // needs the count before the nested commands are appended.
        SerializationCommandQueue nested(kMemDynamicArray);
        BuildNestedQueue(walk, command.handlerClass, info.depth, nested);
        // Callback commands count too, so a nested class without references stays in the remap
        // queue if it has callbacks.
        if (referencesOnly && nested.empty())
            return;
        if (isArray)
            command.elementClassName = mono_class_get_name(info.elementClass);
        // Counts the commands of all deeper levels: two fields, one of them nested with three
        // commands of its own, give 5.
        command.commandCount = (int)nested.size();
        AppendSerializationCommand(queue) = command;
        for (const SerializationCommand& sub : nested)
            AppendSerializationCommand(queue) = sub;
    }

    ScriptSerializationCache* BuildScriptSerializationCache(MonoClass* klass, const CommonScriptingClasses& common)
    {
        static const SerializationCommandKey kKeys[] = { kReadCommandKey, kWriteCommandKey, kTypeTreeCommandKey, kRemapCommandKey };
        ScriptSerializationCache* cache = DUROZ_NEW(ScriptSerializationCache, kMemScriptManager);
        cache->count = 0;
        for (const SerializationCommandKey& key : kKeys)
        {
            SerializationCommandQueue fresh(kMemDynamicArray);
            // Without a handler table the slot still gets a queue, an empty one, so a lookup finds
            // nothing to run instead of null.
            if (const SerializationHandlerTable* handlers = GetSerializationHandlerTable(key))
            {
                SerializationWalkContext walk = { klass, &common, 0, key, handlers };
                BuildSerializationCommands(walk, fresh, false);
            }
            ScriptSerializationCache::Slot& slot = cache->slots[cache->count++];
            slot.key = key;
            // Allocated under the same memory label that ReleaseScriptSerializationCache uses to
            // delete it.
            slot.queue = DUROZ_NEW(SerializationCommandQueue, kMemScriptManager)(fresh);
        }
        return cache;
    }
}

void StoreScriptFieldReference(const SerializationCommandContext& context, void* slot, MonoObject* value)
{
    // The garbage collector has to be told about the store. The field barrier needs the owning
    // object, but inside a value type the instance pointer is not the start of an object, so the
    // generic barrier is used.
    if (context.isObject)
        mono_gc_wbarrier_set_field((MonoObject*)context.instance, slot, value);
    else
        mono_gc_wbarrier_generic_store(slot, value);
}

// Grows the capacity 1, 2, 4, 8 and so on. The returned reference is valid only until the next
// append, which may move the storage.
SerializationCommand& AppendSerializationCommand(SerializationCommandQueue& queue)
{
    if (queue.size() == queue.capacity())
        queue.reserve(queue.capacity() == 0 ? 1 : queue.capacity() * 2);
    queue.push_back(SerializationCommand());
    return queue.back();
}

void AddSerializationCallbackCommand(ScriptingMethod* interfaceMethod, MonoClass* interfaceClass, MonoClass* klass, SerializationCommandQueue& queue,
                                     SerializationCommandHandler handler, bool after, bool before)
{
    if (handler == nullptr || interfaceMethod == nullptr || klass == nullptr || mono_class_is_valuetype(klass))
        return;
    if (!IsScriptingSubclassOf(klass, interfaceClass))
        return;
    MonoManager* manager = GetMonoManager();
    // The instance serves only to find the implementation that this class supplies for the
    // interface method; the callback is not called on it.
    MonoObject* probe = InstantiateScriptingObject(klass);
    if (manager == nullptr || probe == nullptr)
        return;
    ScriptingMethod* method = GetScriptingVirtualMethod(probe, interfaceMethod, manager->GetScriptingMethodCache());
    if (method == nullptr)
        return;
    SerializationCommand& command = AppendSerializationCommand(queue);
    command.handler = handler;
    command.method = method;
    command.before = before ? 1 : 0;
    command.after = after ? 1 : 0;
}

// The before callback has to be first and the after callback last, so that they enclose the
// fields. A base class pass adds only fields, which keeps the callbacks from being added again.
void BuildSerializationCommands(const SerializationWalkContext& walk, SerializationCommandQueue& queue, bool baseClassPass)
{
    const CommonScriptingClasses& common = *walk.common;
    if (!baseClassPass)
        AddSerializationCallbackCommand(common.onBeforeSerialize, common.iSerializationCallbackReceiver, walk.klass, queue, walk.handlers->callback, false, true);
    FieldWalk fieldWalk = { &walk, &queue };
    EnumerateScriptFields(walk.klass, walk.key, walk.depth, common, &AppendFieldCommands, &fieldWalk);
    if (!baseClassPass)
        AddSerializationCallbackCommand(common.onAfterDeserialize, common.iSerializationCallbackReceiver, walk.klass, queue, walk.handlers->callback, true, false);
}

void RunSerializationCommands(SerializationCommandCursor& cursor, void* transfer, const SerializationCommandContext& context)
{
    while (cursor.current != cursor.end)
    {
        const SerializationCommand& command = *cursor.current;
        // Moves on before the call, so the handler finds its nested commands at the cursor. With
        // leaf (count 2), value, text, x, the leaf handler sees 3 left and takes 2, and the loop
        // goes on with x.
        cursor.current++;
        cursor.left = (int)(cursor.end - cursor.current);
        // Each handler gets a new context, so its changes don't reach the next one; only the
        // cursor is shared.
        SerializationCommandContext call = { context.isObject, context.instance, context.extra, &cursor, transfer, nullptr };
        command.handler(command, call);
    }
}

SerializationCommandCursor TakeSerializationSubCommands(SerializationCommandContext& context, int count)
{
    SerializationCommandCursor& outer = *context.cursor;
    // Limits the block to what is left: a count of 5 with 3 remaining gives 3.
    const int taken = count < outer.left ? count : outer.left;
    SerializationCommandCursor sub = { outer.current, outer.current + taken, taken };
    outer.current += taken;
    outer.left -= taken;
    return sub;
}

// Returns false when there is no instance to work on; the nested commands must not be run then.
bool SetupNestedInstanceContext(const SerializationCommand& command, const SerializationCommandContext& parent, SerializationCommandContext& nested)
{
    nested = parent;
    nested.array = nullptr;
    nested.extra = nullptr;
    const bool isValueType = command.typeCode == kScriptingTypeValueType;
    if (parent.instance == nullptr)
    {
        // A value type lives inside its parent, so without a parent there is no memory for it. A
        // class can still get a new object, which is not stored in any field.
        if (isValueType)
            return false;
        nested.isObject = true;
        nested.instance = (char*)InstantiateScriptingObject(command.klass);
        return nested.instance != nullptr;
    }
    if (isValueType)
    {
        // The value has no object header to tell its class, so the class travels in extra.
        nested.isObject = false;
        nested.instance = ScriptFieldAddress(command, parent);
        nested.extra = command.klass;
        return true;
    }
    ScriptingFieldTarget target = { parent.isObject, parent.instance };
    nested.isObject = true;
    nested.instance = (char*)GetOrCreateScriptingFieldValue(command.field, target, true);
    return nested.instance != nullptr;
}

const SerializationCommandQueue* FindSerializationCommands(const ScriptSerializationCache* cache, const SerializationCommandKey& key)
{
    if (cache == nullptr)
        return nullptr;
    // Slots are matched by key and not by position. The queue returned still belongs to the cache.
    for (int i = 0; i < cache->count; i++)
    {
        if (cache->slots[i].key == key)
            return cache->slots[i].queue;
    }
    return nullptr;
}

const SerializationCommandQueue* GetSerializationCommands(MonoScriptCache* entry, const SerializationCommandKey& key)
{
    MonoManager* manager = GetMonoManager();
    if (entry == nullptr || manager == nullptr)
        return nullptr;
    for (;;)
    {
        ScriptSerializationCache* published = entry->serializationCache.load();
        if (published != nullptr)
            return FindSerializationCommands(published, key);
        ScriptSerializationCache* built = BuildScriptSerializationCache(entry->klass, manager->GetCommonClasses());
        // Reset in every round, because a failed exchange overwrites it with the pointer found
        // there.
        ScriptSerializationCache* expected = nullptr;
        if (entry->serializationCache.compare_exchange_strong(expected, built))
            return FindSerializationCommands(built, key);
        // Another thread published first: its table is the one every instance uses.
        ReleaseScriptSerializationCache(built);
    }
}

// Deletes the queues before the table that points to them. Queues handed out earlier dangle
// afterwards, so no thread may still be running one.
void ReleaseScriptSerializationCache(ScriptSerializationCache* cache)
{
    if (cache == nullptr)
        return;
    for (int i = 0; i < cache->count; i++)
        DUROZ_DELETE(cache->slots[i].queue, kMemScriptManager);
    DUROZ_DELETE(cache, kMemScriptManager);
}
