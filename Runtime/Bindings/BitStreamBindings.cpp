// The internal calls of "RivizAdudiv.BitStream": the value serializer the engine attaches to the
// managed stream for one "OnSerializeNetworkView" call.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ValueSerializer.h"

namespace
{
    // The attached serializer; null (with the exception pending) for a detached stream.
    ValueSerializer* SerializerOf(MonoObject* self)
    {
        // It starts null, so a null self skips the field read and reaches the same check as a
        // stream whose pointer field is empty.
        ValueSerializer* serializer = nullptr;
        if (self != nullptr)
        {
            // The field is found by name through the object's own class on each call, and its raw
            // pointer value is copied into the local. Renaming the managed field would break this
            // lookup.
            MonoClassField* pointer = mono_class_get_field_from_name(mono_object_get_class(self), "m_Ptr");
            mono_field_get_value(self, pointer, &serializer);
        }
        // Control goes on after the raise and the null is returned, so callers have to test the
        // result before using it.
        if (serializer == nullptr)
            RaiseNullException("CHECK_PTR");
        return serializer;
    }

    // One entry point serves both directions: the serializer takes the variable by reference and
    // either sends it or replaces it, and the result is copied back in both cases.
    void BitStream_Serializeb(MonoObject* self, int32_t* value)
    {
        if (ValueSerializer* serializer = SerializerOf(self))
        {
            // Any nonzero int counts as true and is written back as 1, so a caller's 5 becomes 1
            // if the serializer leaves the flag as it was.
            bool flag = *value != 0;
            serializer->Serialize(flag);
            *value = flag ? 1 : 0;
        }
    }

    void BitStream_Serializec(MonoObject* self, uint16_t* value)
    {
        if (ValueSerializer* serializer = SerializerOf(self))
        {
            // A managed char is 16 bits; the stream carries its low 8.
            char narrow = char(*value);
            // The way back goes through uint8_t because a plain char may be signed: the byte 0xE9
            // has to return as 0x00E9, not as the sign-extended 0xFFE9. The write-back also
            // happens when sending, so 0x0141 comes back to the caller as 0x0041.
            serializer->Serialize(narrow);
            *value = uint16_t(uint8_t(narrow));
        }
    }

    void BitStream_Serializes(MonoObject* self, int16_t* value)
    {
        // The managed variable itself is handed over by reference, so no copy back is needed,
        // unlike in the bool and char calls.
        if (ValueSerializer* serializer = SerializerOf(self))
            serializer->Serialize(*value);
    }

    void BitStream_Serializei(MonoObject* self, int32_t* value)
    {
        if (ValueSerializer* serializer = SerializerOf(self))
            serializer->Serialize(*value);
    }

    void BitStream_Serializef(MonoObject* self, float* value, float maxDelta)
    {
        if (ValueSerializer* serializer = SerializerOf(self))
            serializer->Serialize(*value, maxDelta);
    }

    void BitStream_INTERNAL_CALL_Serializev(MonoObject* self, Vector3f* value, float maxDelta)
    {
        if (ValueSerializer* serializer = SerializerOf(self))
            serializer->Serialize(*value, maxDelta);
    }

    void BitStream_INTERNAL_CALL_Serializeq(MonoObject* self, Quaternionf* value, float maxDelta)
    {
        if (ValueSerializer* serializer = SerializerOf(self))
            serializer->Serialize(*value, maxDelta);
    }

    // The managed and the engine form of a view ID are different types, so the value is converted
    // before the serializer sees it and converted back afterwards, whichever way the stream runs.
    void BitStream_INTERNAL_CALL_Serializen(MonoObject* self, NetworkViewIDNative* value)
    {
        if (ValueSerializer* serializer = SerializerOf(self))
        {
            NetworkViewID id = ToNativeViewID(*value);
            serializer->Serialize(id);
            *value = ToManagedViewID(id);
        }
    }

    void BitStream_Serialize(MonoObject* self, MonoString** value)
    {
        ValueSerializer* serializer = SerializerOf(self);
        if (serializer == nullptr)
            return;
        // The caller's string is converted only when sending; when reading, its old value is not
        // looked at. The copy is made from a C string, so it ends at the first zero character.
        std::string text = serializer->IsReading() ? std::string() : std::string(ScriptingStringToUTF8(*value).c_str());
        serializer->Serialize(text);
        // Only a reading stream replaces the caller's reference. The new string is built from the
        // explicit length, so zero bytes in the received text do not shorten it.
        if (serializer->IsReading())
            *value = CreateScriptingStringWithLength(text.data(), int(text.size()));
    }

    MonoBoolean BitStream_get_isReading(MonoObject* self)
    {
        ValueSerializer* serializer = SerializerOf(self);
        // A detached stream answers false here and in the isWriting getter as well, so a false
        // from one does not imply a true from the other.
        return serializer != nullptr && serializer->IsReading();
    }

    MonoBoolean BitStream_get_isWriting(MonoObject* self)
    {
        ValueSerializer* serializer = SerializerOf(self);
        return serializer != nullptr && !serializer->IsReading();
    }

    // Each name has to match the managed declaration, with the class before the colons and the
    // method after them. All the entries are registered as raw calls.
    const ScriptingInternalCall kBitStreamBindings[] = {
        { "RivizAdudiv.BitStream::Serializeb", &BitStream_Serializeb, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::Serializec", &BitStream_Serializec, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::Serializes", &BitStream_Serializes, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::Serializei", &BitStream_Serializei, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::Serializef", &BitStream_Serializef, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::INTERNAL_CALL_Serializev", &BitStream_INTERNAL_CALL_Serializev, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::INTERNAL_CALL_Serializeq", &BitStream_INTERNAL_CALL_Serializeq, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::INTERNAL_CALL_Serializen", &BitStream_INTERNAL_CALL_Serializen, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::Serialize", &BitStream_Serialize, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::get_isReading", &BitStream_get_isReading, kScriptingCallRaw },
        { "RivizAdudiv.BitStream::get_isWriting", &BitStream_get_isWriting, kScriptingCallRaw },
    };
}

void RegisterBitStreamBindings()
{
    RegisterScriptingInternalCalls(kBitStreamBindings);
}
