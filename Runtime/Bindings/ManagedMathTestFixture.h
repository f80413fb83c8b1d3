// The tests of the math value types: their managed members called through the runtime, with
// the engine's own math types as the native form of the values (the layout test holds them
// equal), and references in double precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

class ManagedMathTest : public ScriptBehaviourTest
{
protected:
    // "Vector3:Normalize(Vector3)": an engine class, ':', the method with its parameter types as
    // the runtime names them (single, int, bool, single[], Vector3&).
    static MonoMethod* Method(const std::string& description)
    {
        MonoClass* klass = EngineClass(description.substr(0, description.find(':')).c_str());
        if (klass == nullptr)
            return nullptr;
        MonoMethodDesc* desc = mono_method_desc_new(description.c_str(), false);
        MonoMethod* method = desc != nullptr ? mono_method_desc_search_in_class(desc, klass) : nullptr;
        if (desc != nullptr)
            mono_method_desc_free(desc);
        return method;
    }

    // A static member; value arguments by value, ref and out ones as pointers. A reference
    // result comes back as it is, a value one unboxed.
    template<class R, class... A>
    static R Call(const std::string& description, A... arguments)
    {
        return Invoke<R>(description, nullptr, arguments...);
    }

    // An instance member of a value type: self is its data.
    template<class R, class Self, class... A>
    static R CallOn(Self& self, const std::string& description, A... arguments)
    {
        return Invoke<R>(description, const_cast<void*>((const void*)&self), arguments...);
    }

    // The full name of what the static member raised, "" when it raised nothing.
    template<class... A>
    static std::string Raised(const std::string& description, A... arguments)
    {
        return RaisedBy(description, nullptr, arguments...);
    }
    template<class Self, class... A>
    static std::string RaisedOn(Self& self, const std::string& description, A... arguments)
    {
        return RaisedBy(description, const_cast<void*>((const void*)&self), arguments...);
    }

    // A value made by one of its managed constructors ("Bounds:.ctor(Vector3,Vector3)").
    template<class T, class... A>
    static T Constructed(const std::string& constructor, A... arguments)
    {
        T value{};
        CallOn<void>(value, constructor, arguments...);
        return value;
    }

    // A copy of a value as a boxed engine value type, for Equals(object).
    template<class T>
    static MonoObject* Boxed(const char* engineClass, T value)
    {
        return mono_value_box(mono_domain_get(), EngineClass(engineClass), &value);
    }

    template<class T>
    static void* Address(T& argument)
    {
        if constexpr (std::is_pointer_v<T>)
            return (void*)argument;
        else
            return &argument;
    }

    // What the member returned, boxed; what it raised goes to raised.
    static MonoObject* InvokeMethod(const std::string& description, void* self, void** parameters, MonoObject*& raised)
    {
        raised = nullptr;
        MonoMethod* method = Method(description);
        EXPECT_NE(nullptr, method) << description << " not found";
        return method != nullptr ? mono_runtime_invoke(method, self, parameters, &raised) : nullptr;
    }

    template<class R, class... A>
    static R Invoke(const std::string& description, void* self, A&... arguments)
    {
        void* parameters[sizeof...(A) + 1] = { Address(arguments)... };
        MonoObject* raised = nullptr;
        MonoObject* boxed = InvokeMethod(description, self, parameters, raised);
        EXPECT_EQ(nullptr, raised) << description << " raised " << (raised != nullptr ? mono_class_get_name(mono_object_get_class(raised)) : "");
        if constexpr (std::is_pointer_v<R>)
            return (R)boxed;
        else if constexpr (!std::is_void_v<R>)
        {
            R result{};
            if (raised == nullptr && boxed != nullptr)
                std::memcpy(&result, mono_object_unbox(boxed), sizeof(R));
            return result;
        }
    }

    // The message of what the instance member raised, "" when it raised nothing.
    template<class Self, class... A>
    static std::string RaisedMessageOn(Self& self, const std::string& description, A... arguments)
    {
        MonoObject* raised = RaisedObjectBy(description, const_cast<void*>((const void*)&self), arguments...);
        if (raised == nullptr)
            return "";
        MonoMethod* getter = mono_property_get_get_method(mono_class_get_property_from_name(mono_get_exception_class(), "Message"));
        MonoObject* inner = nullptr;
        MonoObject* message = mono_runtime_invoke(getter, raised, nullptr, &inner);
        return inner == nullptr && message != nullptr ? ToText(message) : "";
    }

    template<class... A>
    static MonoObject* RaisedObjectBy(const std::string& description, void* self, A&... arguments)
    {
        void* parameters[sizeof...(A) + 1] = { Address(arguments)... };
        MonoObject* raised = nullptr;
        InvokeMethod(description, self, parameters, raised);
        return raised;
    }

    template<class... A>
    static std::string RaisedBy(const std::string& description, void* self, A&... arguments)
    {
        MonoObject* raised = RaisedObjectBy(description, self, arguments...);
        if (raised == nullptr)
            return "";
        MonoClass* klass = mono_object_get_class(raised);
        return std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass);
    }
};

// Managed bools come back as one byte.
using ManagedBool = uint8_t;

// The bit pattern of a float as a signed int, what the managed hashes combine.
inline int32_t HashBitsOf(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// The math types' combination of four hashes: h0 ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1), the right
// shifts arithmetic.
inline int32_t CombinedHash(int32_t h0, int32_t h1, int32_t h2, int32_t h3)
{
    return h0 ^ (int32_t)((uint32_t)h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1);
}

inline int32_t HashOfFloats(float a, float b, float c, float d)
{
    return CombinedHash(HashBitsOf(a), HashBitsOf(b), HashBitsOf(c), HashBitsOf(d));
}

// Component by component: NaN matches NaN, an infinity the same infinity.
inline ::testing::AssertionResult NearComponents(const char* expectedText, const char* actualText, const float* expected, const float* actual, int count,
                                                 double tolerance)
{
    bool near = true;
    for (int i = 0; i < count; i++)
    {
        const bool same = (std::isnan(expected[i]) && std::isnan(actual[i])) || expected[i] == actual[i];
        near = near && (same || std::fabs((double)expected[i] - actual[i]) <= tolerance);
    }
    if (near)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << actualText << " = (";
    for (int i = 0; i < count; i++)
        failure << (i > 0 ? ", " : "") << actual[i];
    failure << "), expected " << expectedText << " = (";
    for (int i = 0; i < count; i++)
        failure << (i > 0 ? ", " : "") << expected[i];
    return failure << ")";
}

// For the engine's float vectors (Vector2f, Vector3f, Vector4f, Quaternionf): x first, nothing else.
template<class V>
inline ::testing::AssertionResult NearFloats(const char* expectedText, const char* actualText, const char*, const V& expected, const V& actual,
                                             double tolerance)
{
    return NearComponents(expectedText, actualText, &expected.x, &actual.x, (int)(sizeof(V) / sizeof(float)), tolerance);
}

#define EXPECT_VECTOR_NEAR(expected, actual, tolerance) EXPECT_PRED_FORMAT3(NearFloats<Vector3f>, expected, actual, tolerance)
#define EXPECT_QUATERNION_NEAR(expected, actual, tolerance) EXPECT_PRED_FORMAT3(NearFloats<Quaternionf>, expected, actual, tolerance)
#define EXPECT_VECTOR4_NEAR(expected, actual, tolerance) EXPECT_PRED_FORMAT3(NearFloats<Vector4f>, expected, actual, tolerance)
#define EXPECT_VECTOR2_NEAR(expected, actual, tolerance) EXPECT_PRED_FORMAT3(NearFloats<Vector2f>, expected, actual, tolerance)
