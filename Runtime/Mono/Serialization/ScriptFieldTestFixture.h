// Shared by the tests of script-field serialization: the hosted runtime with script behaviours,
// the fixture classes of namespace "DurozFieldTests", and short descriptions of what the field
// rule selects.
#pragma once

#include <string>
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Serialization/ScriptFieldSelection.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Tests/Support/StoredBytes.h"

inline const char* ScriptFieldKindName(ScriptFieldKind kind)
{
    static const char* const names[kScriptFieldKindCount] = { "none", "bool", "byte", "int", "float", "double", "string", "vector3",
                                                              "vector2", "vector4", "rect", "quaternion", "matrix", "bounds", "color",
                                                              "color32", "layermask", "curve", "gradient", "rectoffset", "guistyle",
                                                              "reference", "nested" };
    return kind >= 0 && kind < kScriptFieldKindCount ? names[kind] : "?";
}

class ScriptFieldTest : public ScriptBehaviourTest
{
protected:
    static MonoClass* FieldClass(const char* name) { return TestClass(name, "DurozFieldTests"); }
    static const CommonScriptingClasses& Common() { return GetMonoManager()->GetCommonClasses(); }

    // "name:kind" per selected field, "[]" after an array's element kind, "<>" after a List's,
    // "+0x100" where the bool flag is set.
    static std::string DescribeSelection(MonoClass* klass, int depth)
    {
        std::string out;
        EnumerateScriptFields(
            klass, kWriteCommandKey, depth, Common(),
            [](ScriptFieldInfo& info, void* userData) {
                std::string& text = *static_cast<std::string*>(userData);
                if (!text.empty())
                    text += " ";
                text += std::string(info.name) + ":" + ScriptFieldKindName(info.kind) + (info.isArray ? "[]" : "") + (info.isList ? "<>" : "");
                if ((info.metaFlags & kScriptFieldMetaFlag) == 0)
                    text += "-0x800";
                if ((info.metaFlags & ~kScriptFieldMetaFlag) != 0)
                    text += "+0x" + ToHex(info.metaFlags & ~kScriptFieldMetaFlag);
            },
            &out);
        return out;
    }

    // A new instance with its constructor run.
    static MonoObject* NewInstance(const char* className)
    {
        MonoObject* object = InstantiateScriptingObject(FieldClass(className));
        CallDefaultConstructorAndLog(object);
        return object;
    }
    static MonoClassField* Field(MonoObject* object, const char* name)
    {
        return mono_class_get_field_from_name(mono_object_get_class(object), name);
    }
    template<class T>
    static void SetValue(MonoObject* object, const char* name, T value)
    {
        mono_field_set_value(object, Field(object, name), &value);
    }
    template<class T>
    static T GetValue(MonoObject* object, const char* name)
    {
        T value = T();
        mono_field_get_value(object, Field(object, name), &value);
        return value;
    }
    static void SetReference(MonoObject* object, const char* name, void* value) { mono_field_set_value(object, Field(object, name), value); }
    static MonoObject* GetReference(MonoObject* object, const char* name) { return GetValue<MonoObject*>(object, name); }
    static void SetText(MonoObject* object, const char* name, const char* text)
    {
        SetReference(object, name, text != nullptr ? CreateScriptingStringFromCString(text) : nullptr);
    }
    static std::string GetText(MonoObject* object, const char* name)
    {
        MonoObject* text = GetReference(object, name);
        return text == nullptr ? std::string("(null)") : ToText(text);
    }

    // The script fields alone, through the class's shared entry unless told otherwise.
    static dynamic_array<uint8_t> WriteFields(MonoObject* instance, int flags = 0, bool throughEntry = true)
    {
        dynamic_array<uint8_t> out(kMemTempAlloc);
        MemoryCacheWriter sink(out);
        BinaryWriteTransfer transfer(flags);
        transfer.SetCachedWriter(sink);
        TransferScriptingObject(transfer, instance, mono_object_get_class(instance), throughEntry ? Entry(mono_object_get_class(instance)) : nullptr);
        transfer.GetCachedWriter().CompleteWriting();
        return out;
    }
    // What the read consumed.
    static size_t ReadFields(MonoObject* instance, const dynamic_array<uint8_t>& data, int flags = 0)
    {
        return ReadFields(instance, mono_object_get_class(instance), Entry(mono_object_get_class(instance)), data, flags);
    }
    // With the class and entry looked up beforehand: a thread the runtime does not know may not ask it.
    static size_t ReadFields(MonoObject* instance, MonoClass* klass, MonoScriptCache* entry, const dynamic_array<uint8_t>& data, int flags)
    {
        MemoryCacheReader source(data);
        BinaryReadTransfer transfer(flags);
        transfer.GetCachedReader().InitRead(source, 0, data.size());
        TransferScriptingObject(transfer, instance, klass, entry);
        return transfer.GetCachedReader().End();
    }
    static MonoScriptCache* Entry(MonoClass* klass)
    {
        for (MonoScriptCache* entry : EntriesHeld())
        {
            if (entry->klass == klass)
                return entry;
        }
        MonoScriptCache* entry = AcquireMonoScriptCache(klass, 0, nullptr);
        EntriesHeld().push_back(entry);
        return entry;
    }
    void TearDown() override
    {
        for (MonoScriptCache* entry : EntriesHeld())
            entry->Release();
        EntriesHeld().clear();
        // The native values of the case's curves and styles go with their finalizers, not at exit.
        CollectGarbageAndFinalize();
        ScriptBehaviourTest::TearDown();
    }
    static std::string Hex(const dynamic_array<uint8_t>& bytes)
    {
        std::string out;
        for (uint8_t byte : bytes)
        {
            char buffer[4];
            snprintf(buffer, sizeof(buffer), "%02x", byte);
            out += buffer;
        }
        return out;
    }
    static std::string Hex(const StoredBytes& bytes) { return Hex(bytes.Array()); }

private:
    static std::vector<MonoScriptCache*>& EntriesHeld()
    {
        static std::vector<MonoScriptCache*> entries;
        return entries;
    }
    static std::string ToHex(int value)
    {
        char buffer[16];
        snprintf(buffer, sizeof(buffer), "%x", value);
        return buffer;
    }
};
