// The readable forms that scene and asset files may give in place of a field's stored form:
// a transform's rotation as Euler angles in degrees ("m_LocalEulerAngles"), and an enum field's
// value by the name the scripting API gives it ("m_Type": "Directional"; a flags field also takes
// a list of names, ORed). What is stored stays the numbers.
#pragma once

#include <string>

class Object;

namespace ReadableFields
{
    // One value of a scripting API enum.
    struct EnumValue
    {
        const char* name;
        int value;
    };
    struct EnumType
    {
        const char* name;
        const EnumValue* values;
        int count;
        bool flags;
        // The stored number of a value, where the class keeps another numbering; null: the value.
        int (*toStored)(int value);
    };
    // A field of an engine class (and the classes derived from it) that holds an enum; the path
    // goes through nested fields with '/'.
    struct EnumField
    {
        const char* className;
        const char* fieldPath;
        const EnumType* type;
    };
    const EnumField* GetEnumFields(int& count);

    // Rewrites the readable forms in fields (the object's JSON, without "class") to the stored
    // ones. Throws ContentError at the field's JSON path for a name the enum does not have, or
    // Euler angles that are no x, y, z numbers or come with "m_LocalRotation". Json is the JSON
    // library's value type, instantiated in the .cpp file for it.
    template<class Json>
    void ToStored(Json& fields, const Object& object, const std::string& jsonPath);
}
