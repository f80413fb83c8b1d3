// The argument list of one managed call: at most ten arguments, each with its kind.
#pragma once

#include <cstdint>
#include "Runtime/Mono/Host/ScriptingMethod.h"

class ScriptingArguments
{
public:
    enum
    {
        kMaxArguments = 10
    };
    enum Tag
    {
        kTagBoolean = 0,
        kTagInt = 1,
        kTagFloat = 2,
        kTagString = 3,
        kTagObject = 4,
        kTagArray = 6
    };

    ScriptingArguments();

    // An argument beyond the tenth is refused with a log entry.
    void AddBoolean(bool value);
    void AddInt(int value);
    void AddFloat(float value);
    // A new managed string from the UTF-8 text (empty when the text is not valid UTF-8).
    void AddString(const char* text);
    void AddObject(MonoObject* object);
    void AddArray(MonoArray* array);

    // What the runtime's invoke takes: a value argument's slot address, a reference itself.
    void** GetArguments() { return m_Arguments; }
    int GetCount() const { return m_Count; }
    int GetTag(int index) const { return m_Tags[index]; }

    void ClampToParameterCount(const ScriptingMethod* method);
    // Same count as the method's parameters, and every object argument of the parameter's class
    // or derived from it (a null object passes; other kinds are not checked).
    bool CheckArgumentsAgainstMethod(const ScriptingMethod* method) const;

private:
    // Value arguments point into the record, so it is never copied.
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    bool HasRoom();
    void AddValue(uint32_t bits, int tag);
    void AddReference(void* reference, int tag);

    // A boolean is 0 or 1 in the low byte: the runtime reads it as its one-byte bool.
    uint32_t m_Values[kMaxArguments];
    void* m_Arguments[kMaxArguments];
    int m_Tags[kMaxArguments];
    int m_Count;
};
