// The tests of the math value types: their managed members called through the runtime, with
// the engine's own math types as the native form of the values (the layout test holds them
// equal), and references in double precision.
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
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

    template<class... A>
    static std::string RaisedBy(const std::string& description, void* self, A&... arguments)
    {
        void* parameters[sizeof...(A) + 1] = { Address(arguments)... };
        MonoObject* raised = nullptr;
        InvokeMethod(description, self, parameters, raised);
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

inline ::testing::AssertionResult NearVector(const char* expectedText, const char* actualText, const char*, const Vector3f& expected,
                                             const Vector3f& actual, double tolerance)
{
    for (int i = 0; i < 3; i++)
    {
        if (!(std::fabs((double)expected[i] - actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << actualText << " = (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected "
                                                 << expectedText << " = (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult NearQuaternion(const char* expectedText, const char* actualText, const char*, const Quaternionf& expected,
                                                 const Quaternionf& actual, double tolerance)
{
    for (int i = 0; i < 4; i++)
    {
        if (!(std::fabs((double)expected[i] - actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << actualText << " = (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                                 << "), expected " << expectedText << " = (" << expected.x << ", " << expected.y << ", "
                                                 << expected.z << ", " << expected.w << ")";
    }
    return ::testing::AssertionSuccess();
}

#define EXPECT_VECTOR_NEAR(expected, actual, tolerance) EXPECT_PRED_FORMAT3(NearVector, expected, actual, tolerance)
#define EXPECT_QUATERNION_NEAR(expected, actual, tolerance) EXPECT_PRED_FORMAT3(NearQuaternion, expected, actual, tolerance)
