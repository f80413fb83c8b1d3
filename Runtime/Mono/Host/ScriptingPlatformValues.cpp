/*
 * Converts values between managed objects and platform objects in both directions, descending into
 * nested lists and dictionaries. Managed collections are read through their interfaces by way of
 * CallVirtual, so the concrete class does not matter; platform collections become ArrayList and
 * Hashtable. A conversion returns false on failure and leaves the output null, while true with a
 * null output means that there is no value. A platform object that comes out belongs to the
 * caller, who has to release it; managed results are left to the garbage collector.
 */
#include "Runtime/Mono/Host/ScriptingPlatformValues.h"
#include <cstring>
#include "Platform/Foundation/PlatformObject.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"

const char* const kInvalidKeyValueTypeMessage = "Invalid key/value type.";

namespace platformvalues
{
    // The by-value parameter gives the runtime an address to copy from. T must have the size of
    // the managed class, as int32_t has for Int32, because the class decides how many bytes are
    // copied.
    template <typename T>
    MonoObject* BoxNumber(MonoDomain* domain, MonoClass* klass, T value)
    {
        return mono_value_box(domain, klass, &value);
    }

    // Null when the core library has no such class; the helpers below check for that themselves.
    MonoClass* CorlibClass(const char* nameSpace, const char* name)
    {
        return mono_class_from_name(mono_get_corlib(), nameSpace, name);
    }

    // Calls an interface (or class) method on the object through its implementation, so an
    // explicit implementation serves as well. A value type's method gets the unboxed value.
    MonoObject* CallVirtual(MonoObject* target, MonoClass* declaring, const char* name, int parameterCount, void** arguments, bool& failed)
    {
        // A null class, an unknown method and a raised exception all end in the same flag. The
        // flag is only ever set, never cleared, so a caller can chain calls and test it once. A
        // null result with the flag unset is an ordinary null, such as an empty list slot.
        MonoMethod* declared = declaring != nullptr ? mono_class_get_method_from_name(declaring, name, parameterCount) : nullptr;
        MonoMethod* method = declared != nullptr ? mono_object_get_virtual_method(target, declared) : nullptr;
        if (method == nullptr)
        {
            failed = true;
            return nullptr;
        }
        void* self = mono_class_is_valuetype(mono_object_get_class(target)) ? mono_object_unbox(target) : target;
        MonoObject* raised = nullptr;
        // Passing a place for the exception brings it back here instead of leaving it unhandled;
        // the exception itself is then dropped.
        MonoObject* result = mono_runtime_invoke(method, self, arguments, &raised);
        if (raised != nullptr)
        {
            failed = true;
            return nullptr;
        }
        return result;
    }

    bool Implements(MonoClass* klass, const char* nameSpace, const char* name)
    {
        MonoClass* parent = CorlibClass(nameSpace, name);
        // The parent goes first: the question is whether a klass reference fits a variable of the
        // parent type, which covers interfaces as well as base classes.
        return parent != nullptr && mono_class_is_assignable_from(parent, klass) != 0;
    }

    MonoObject* NewDefaultConstructed(MonoClass* klass)
    {
        if (klass == nullptr)
            return nullptr;
        // Allocation runs no constructor, and a collection whose constructor has not run lacks its
        // internal storage, so the constructor is invoked separately.
        MonoObject* object = mono_object_new(mono_domain_get(), klass);
        MonoMethod* constructor = mono_class_get_method_from_name(klass, ".ctor", 0);
        if (object == nullptr || constructor == nullptr)
            return nullptr;
        MonoObject* raised = nullptr;
        mono_runtime_invoke(constructor, object, nullptr, &raised);
        return raised == nullptr ? object : nullptr;
    }

    // DateTime(long ticks), told apart from the other one-argument constructors by its type.
    MonoMethod* DateTimeTicksConstructor(MonoClass* dateTime)
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(dateTime, &iterator))
        {
            if (strcmp(mono_method_get_name(method), ".ctor") != 0)
                continue;
            MonoMethodSignature* signature = mono_method_signature(method);
            if (signature == nullptr || mono_signature_get_param_count(signature) != 1)
                continue;
            void* parameters = nullptr;
            MonoType* parameter = mono_signature_get_params(signature, &parameters);
            // Only a signed 64-bit parameter matches; an unsigned one has a different type code
            // and is passed over.
            if (parameter != nullptr && mono_type_get_type(parameter) == MONO_TYPE_I8)
                return method;
        }
        return nullptr;
    }

    // Declared ahead because lists and values convert each other recursively.
    bool ListToPlatform(MonoObject* list, PlatformObject*& out);

    bool ValueToPlatform(MonoObject* value, PlatformObject*& out)
    {
        out = nullptr;
        if (value == nullptr)
            return true;
        MonoClass* klass = mono_object_get_class(value);
        // Collections are recognised before single values, and a class that is both dictionary and
        // list becomes a dictionary. Managed arrays implement IList, so a byte[] takes the list
        // path.
        if (Implements(klass, "System.Collections", "IDictionary"))
        {
            // A separate variable is needed, as a reference to a PlatformDictionary pointer cannot
            // bind to the PlatformObject pointer in out.
            PlatformDictionary* dictionary = nullptr;
            if (!ConvertScriptingDictionaryToPlatformDictionary(value, dictionary))
                return false;
            out = dictionary;
            return true;
        }
        if (Implements(klass, "System.Collections", "IList"))
            return ListToPlatform(value, out);
        if (klass == mono_get_string_class())
        {
            const core::string text = ScriptingStringToUTF8(reinterpret_cast<MonoString*>(value));
            out = PlatformStringObject::Create(text.c_str(), text.size());
            return true;
        }
        // Stays null for reference types. The classes that read it below are value types, so it is
        // set whenever it is dereferenced.
        void* data = mono_class_is_valuetype(klass) ? mono_object_unbox(value) : nullptr;
        if (klass == CorlibClass("System", "DateTime"))
        {
            bool failed = false;
            // Platform dates count from a fixed moment, so local times are shifted to universal
            // time first. .NET treats a DateTime of unspecified kind as local here.
            MonoObject* universal = CallVirtual(value, klass, "ToUniversalTime", 0, nullptr, failed);
            MonoObject* ticks = universal != nullptr ? CallVirtual(universal, klass, "get_Ticks", 0, nullptr, failed) : nullptr;
            if (failed || ticks == nullptr)
                return false;
            const int64_t universalTicks = *static_cast<int64_t*>(mono_object_unbox(ticks));
            // A tick is 100 nanoseconds, so 15000000 ticks past the reference date become 1.5
            // seconds, and earlier dates come out negative. The subtraction is done in integers
            // because full tick counts are too large for a double to hold exactly.
            out = PlatformDate::Create(static_cast<double>(universalTicks - kReferenceDateTicks) / 10000000.0);
            return true;
        }
        // Classes are compared exactly, so an enum, a uint or a single byte matches none of these
        // and the conversion fails.
        if (klass == mono_get_int32_class())
            out = PlatformNumber::CreateInt(*static_cast<int32_t*>(data));
        else if (klass == mono_get_int64_class())
            out = PlatformNumber::CreateInteger(*static_cast<int64_t*>(data));
        else if (klass == mono_get_single_class())
            out = PlatformNumber::CreateFloat(*static_cast<float*>(data));
        else if (klass == mono_get_double_class())
            out = PlatformNumber::CreateDouble(*static_cast<double*>(data));
        else if (klass == mono_get_boolean_class())
            out = PlatformNumber::CreateBool(*static_cast<MonoBoolean*>(data) != 0);
        else
            return false;
        return true;
    }

    // The first element decides the result: a byte makes the whole list platform data, anything
    // else or an empty list makes an array. Bytes 1 and 2 give two bytes of data; a byte followed
    // by an int fails, and so does an int followed by a byte, since ValueToPlatform takes no
    // single bytes.
    bool ListToPlatform(MonoObject* list, PlatformObject*& out)
    {
        bool failed = false;
        // Each method is looked up on the interface that declares it, because the lookup by name
        // does not search the interfaces an interface extends.
        MonoClass* collection = CorlibClass("System.Collections", "ICollection");
        MonoClass* ilist = CorlibClass("System.Collections", "IList");
        MonoClass* enumerable = CorlibClass("System.Collections", "IEnumerable");
        MonoClass* enumeratorClass = CorlibClass("System.Collections", "IEnumerator");
        MonoObject* countObject = CallVirtual(list, collection, "get_Count", 0, nullptr, failed);
        if (failed || countObject == nullptr)
            return false;
        const int32_t count = *static_cast<int32_t*>(mono_object_unbox(countObject));
        bool bytes = false;
        if (count > 0)
        {
            int32_t index = 0;
            // Value type arguments are passed by address, unlike object references.
            void* arguments[] = { &index };
            MonoObject* first = CallVirtual(list, ilist, "get_Item", 1, arguments, failed);
            if (failed)
                return false;
            bytes = first != nullptr && mono_object_get_class(first) == mono_get_byte_class();
        }
        MonoObject* enumerator = CallVirtual(list, enumerable, "GetEnumerator", 0, nullptr, failed);
        if (failed || enumerator == nullptr)
            return false;
        PlatformData* data = bytes ? PlatformData::Create(nullptr, 0) : nullptr;
        PlatformArray* array = bytes ? nullptr : PlatformArray::Create();
        PlatformObject* result = bytes ? static_cast<PlatformObject*>(data) : array;
        // Errors leave the loop by break rather than return, so that the partly filled result is
        // released in one place below.
        for (;;)
        {
            MonoObject* more = CallVirtual(enumerator, enumeratorClass, "MoveNext", 0, nullptr, failed);
            if (failed || more == nullptr)
                break;
            if (*static_cast<MonoBoolean*>(mono_object_unbox(more)) == 0)
                break;
            MonoObject* element = CallVirtual(enumerator, enumeratorClass, "get_Current", 0, nullptr, failed);
            if (failed)
                break;
            if (bytes)
            {
                if (element == nullptr || mono_object_get_class(element) != mono_get_byte_class())
                {
                    failed = true;
                    break;
                }
                data->Append(mono_object_unbox(element), 1);
                continue;
            }
            PlatformObject* converted = nullptr;
            if (!ValueToPlatform(element, converted))
            {
                failed = true;
                break;
            }
            array->Add(converted);
            // The array holds the element after Add, so the reference from the conversion is given
            // up here; keeping it would leak every element.
            PlatformRelease(converted);
        }
        if (failed)
        {
            result->Release();
            return false;
        }
        out = result;
        return true;
    }
}

bool ConvertScriptingToPlatformObject(MonoObject* value, PlatformObject*& out)
{
    return platformvalues::ValueToPlatform(value, out);
}

bool ConvertScriptingDictionaryToPlatformDictionary(MonoObject* dictionary, PlatformDictionary*& out)
{
    using namespace platformvalues;
    out = nullptr;
    if (dictionary == nullptr)
        return true;
    bool failed = false;
    // GetEnumerator is taken from IDictionary because that version returns an enumerator with
    // get_Key and get_Value. MoveNext still has to come from IEnumerator, which declares it.
    MonoClass* idictionary = CorlibClass("System.Collections", "IDictionary");
    MonoClass* dictionaryEnumerator = CorlibClass("System.Collections", "IDictionaryEnumerator");
    MonoClass* enumeratorClass = CorlibClass("System.Collections", "IEnumerator");
    MonoObject* enumerator = CallVirtual(dictionary, idictionary, "GetEnumerator", 0, nullptr, failed);
    if (failed || enumerator == nullptr)
        return false;
    PlatformDictionary* result = PlatformDictionary::Create();
    for (;;)
    {
        MonoObject* more = CallVirtual(enumerator, enumeratorClass, "MoveNext", 0, nullptr, failed);
        if (failed || more == nullptr || *static_cast<MonoBoolean*>(mono_object_unbox(more)) == 0)
            break;
        MonoObject* key = CallVirtual(enumerator, dictionaryEnumerator, "get_Key", 0, nullptr, failed);
        MonoObject* value = failed ? nullptr : CallVirtual(enumerator, dictionaryEnumerator, "get_Value", 0, nullptr, failed);
        // Only string keys can be carried over; one key of another type, such as an int, fails the
        // whole dictionary.
        if (failed || key == nullptr || mono_object_get_class(key) != mono_get_string_class())
        {
            failed = true;
            break;
        }
        PlatformObject* converted = nullptr;
        if (!ValueToPlatform(value, converted))
        {
            failed = true;
            break;
        }
        const core::string name = ScriptingStringToUTF8(reinterpret_cast<MonoString*>(key));
        // The dictionary takes over the reference, so there is no release as there is for list
        // elements. An entry with a null value is left out.
        if (converted != nullptr)
            result->SetOwned(name.c_str(), converted);
    }
    if (failed)
    {
        result->Release();
        return false;
    }
    out = result;
    return true;
}

// The platform object is only read and stays the caller's. When a nested conversion fails, the
// partly filled managed collection is simply dropped.
bool ConvertPlatformObjectToScripting(PlatformObject* object, MonoObject*& out)
{
    using namespace platformvalues;
    out = nullptr;
    if (object == nullptr)
        return true;
    MonoDomain* domain = mono_domain_get();
    switch (object->GetKind())
    {
        case PlatformObject::kDictionary:
            return ConvertPlatformDictionaryToHashtable(static_cast<PlatformDictionary*>(object), out);
        case PlatformObject::kArray:
        {
            MonoClass* arrayList = CorlibClass("System.Collections", "ArrayList");
            MonoObject* list = NewDefaultConstructed(arrayList);
            MonoMethod* add = arrayList != nullptr ? mono_class_get_method_from_name(arrayList, "Add", 1) : nullptr;
            if (list == nullptr || add == nullptr)
                return false;
            PlatformArray* array = static_cast<PlatformArray*>(object);
            for (size_t i = 0; i < array->GetCount(); ++i)
            {
                MonoObject* element = nullptr;
                if (!ConvertPlatformObjectToScripting(array->GetObjectAt(i), element))
                    return false;
                // Elements without a managed value are skipped, so the list can be shorter than
                // the array and later elements move up.
                if (element == nullptr)
                    continue;
                void* arguments[] = { element };
                MonoObject* raised = nullptr;
                mono_runtime_invoke(add, list, arguments, &raised);
                if (raised != nullptr)
                    return false;
            }
            out = list;
            return true;
        }
        case PlatformObject::kString:
        {
            const core::string& text = static_cast<PlatformStringObject*>(object)->GetText();
            out = reinterpret_cast<MonoObject*>(CreateScriptingStringWithLength(text.c_str(), static_cast<int>(text.size())));
            return true;
        }
        // Data becomes an ArrayList of boxed bytes, the form ListToPlatform turns back into data.
        // Empty data gives an empty list, which would come back as an array.
        case PlatformObject::kData:
        {
            MonoClass* arrayList = CorlibClass("System.Collections", "ArrayList");
            MonoObject* list = NewDefaultConstructed(arrayList);
            MonoMethod* add = arrayList != nullptr ? mono_class_get_method_from_name(arrayList, "Add", 1) : nullptr;
            if (list == nullptr || add == nullptr)
                return false;
            PlatformData* data = static_cast<PlatformData*>(object);
            for (size_t i = 0; i < data->GetLength(); ++i)
            {
                uint8_t byte = data->GetBytes()[i];
                void* arguments[] = { mono_value_box(domain, mono_get_byte_class(), &byte) };
                MonoObject* raised = nullptr;
                mono_runtime_invoke(add, list, arguments, &raised);
                if (raised != nullptr)
                    return false;
            }
            out = list;
            return true;
        }
        case PlatformObject::kDate:
        {
            MonoClass* dateTime = CorlibClass("System", "DateTime");
            MonoMethod* constructor = dateTime != nullptr ? DateTimeTicksConstructor(dateTime) : nullptr;
            if (constructor == nullptr)
                return false;
            const double seconds = static_cast<PlatformDate*>(object)->GetTimeIntervalSinceReferenceDate();
            // The reverse of the step in ValueToPlatform: 1.5 seconds become 15000000 ticks on top
            // of the reference date. The cast cuts off fractions of a tick.
            int64_t ticks = static_cast<int64_t>(seconds * 10000000.0) + kReferenceDateTicks;
            MonoObject* boxed = mono_object_new(domain, dateTime);
            void* arguments[] = { &ticks };
            MonoObject* raised = nullptr;
            // The constructor gets the address inside the box and so fills in the boxed value in
            // place.
            mono_runtime_invoke(constructor, mono_object_unbox(boxed), arguments, &raised);
            if (raised != nullptr)
                return false;
            out = boxed;
            return true;
        }
        case PlatformObject::kNumber:
        {
            PlatformNumber* number = static_cast<PlatformNumber*>(object);
            const char* code = number->GetObjCType();
            // Only one-letter Objective-C type codes are handled. Longer or empty ones, like
            // unlisted letters below, succeed with a null result, so a container skips the number
            // instead of failing. Testing the first character first keeps the second read within
            // the string.
            if (code[0] == '\0' || code[1] != '\0')
                return true;
            switch (code[0])
            {
                // This is the code for a char, which is taken as a boolean, so the result is a
                // Boolean and not a small integer.
                case 'c':
                    out = BoxNumber<MonoBoolean>(domain, mono_get_boolean_class(), number->GetBoolValue() ? 1 : 0);
                    break;
                case 'd':
                    out = BoxNumber<double>(domain, mono_get_double_class(), number->GetDoubleValue());
                    break;
                case 'f':
                    out = BoxNumber<float>(domain, mono_get_single_class(), number->GetFloatValue());
                    break;
                case 'i':
                    out = BoxNumber<int32_t>(domain, mono_get_int32_class(), number->GetIntValue());
                    break;
                case 'q':
                    out = BoxNumber<int64_t>(domain, mono_get_int64_class(), number->GetIntegerValue());
                    break;
                default:
                    break;
            }
            return true;
        }
        default:
            return false;
    }
}

bool ConvertPlatformDictionaryToHashtable(PlatformDictionary* dictionary, MonoObject*& out)
{
    using namespace platformvalues;
    out = nullptr;
    MonoClass* hashtable = CorlibClass("System.Collections", "Hashtable");
    MonoObject* table = NewDefaultConstructed(hashtable);
    MonoMethod* add = hashtable != nullptr ? mono_class_get_method_from_name(hashtable, "Add", 2) : nullptr;
    if (table == nullptr || add == nullptr)
        return false;
    // A null dictionary gives an empty table, whereas ConvertPlatformObjectToScripting answers
    // null for a null object.
    const size_t count = dictionary != nullptr ? dictionary->GetCount() : 0;
    for (size_t i = 0; i < count; ++i)
    {
        PlatformStringObject* key = AsPlatformString(dictionary->GetKeyAt(i));
        if (key == nullptr)
            return false;
        MonoObject* value = nullptr;
        if (!ConvertPlatformObjectToScripting(dictionary->GetValueAt(i), value))
            return false;
        MonoString* name = CreateScriptingStringWithLength(key->GetText().c_str(), static_cast<int>(key->GetText().size()));
        // Hashtable.Add throws on a null key, and entries without a value are left out as in the
        // other direction.
        if (name == nullptr || value == nullptr)
            continue;
        void* arguments[] = { name, value };
        MonoObject* raised = nullptr;
        mono_runtime_invoke(add, table, arguments, &raised);
        // Add also throws when the key is already in the table, which fails the whole conversion.
        if (raised != nullptr)
            return false;
    }
    out = table;
    return true;
}
