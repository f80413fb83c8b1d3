// The internal calls of "RivizAdudiv.TextGenerator": the native generator record behind the
// managed object's first field, its population and the copies of its results. Without a record
// every call but Init and Dispose raises NullReferenceException "GetRef".
#include <algorithm>
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/IMGUI/TextGeneratorPopulation.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Renderers/Font.h"

namespace
{
    // Quiet lookup: a null object and an object without a record both give null and raise nothing,
    // which is what Dispose needs.
    TextGeneratorData* GeneratorOf(MonoObject* self)
    {
        return self != nullptr ? static_cast<TextGeneratorData*>(GetScriptingPtrField(self)) : nullptr;
    }

    // Raising does not leave the function; the exception waits until control is back in managed
    // code. Callers therefore still have to test for null and return a neutral value.
    TextGeneratorData* GeneratorOrRaise(MonoObject* self)
    {
        TextGeneratorData* data = GeneratorOf(self);
        if (data == nullptr)
            RaiseNullException("GetRef");
        return data;
    }

    // Takes a void pointer so that the same function can serve as the release queue's callback.
    // The memory label has to match the one used in Init.
    void DeleteGenerator(void* data)
    {
        DUROZ_DELETE(static_cast<TextGeneratorData*>(data), kMemDynamicArray);
    }

    void TextGenerator_Init(MonoObject* self)
    {
        TextGeneratorData* data = DUROZ_NEW(TextGeneratorData, kMemDynamicArray)();
        // If the pointer cannot be stored, nothing would own the record, so it is deleted on the
        // spot.
        if (!SetScriptingPtrField(self, data))
            DeleteGenerator(data);
    }

    // From the finaliser the record goes through the main thread's release queue.
    void TextGenerator_Dispose(MonoObject* self)
    {
        TextGeneratorData* data = GeneratorOf(self);
        if (data == nullptr)
            return;
        // Cleared before the record is released, so a second Dispose, such as the finaliser after
        // an explicit call, finds null and does not delete twice.
        SetScriptingPtrField(self, nullptr);
        if (Thread::CurrentThreadIsMainThread())
            DeleteGenerator(data);
        else
            QueueScriptingRelease(&DeleteGenerator, data);
    }

    // Fills the record that the getters and copies below read. Colour, extents and pivot arrive as
    // pointers to the caller's values and are read without a null test.
    MonoBoolean TextGenerator_INTERNAL_CALL_Populate_Internal(MonoObject* self, MonoString* text, MonoObject* font, const ColorRGBAf* color, int fontSize,
                                                             int fontStyle, MonoBoolean richText, int wrapMode, int anchor, const Vector2f* extents,
                                                             const Vector2f* pivot)
    {
        TextGeneratorData* data = GeneratorOrRaise(self);
        if (data == nullptr)
            return 0;
        // A null string is populated as an empty one. The converted text is kept in a local
        // because the call below receives a pointer into it.
        const core::string utf8 = text != nullptr ? ScriptingStringToUTF8(text) : core::string();
        PopulateTextGenerator(*data, utf8.c_str(), ScriptingObjectToObject<Font>(font), ColorRGBA32(*color), fontSize, fontStyle, richText != 0, wrapMode,
                              anchor, *extents, *pivot);
        return data->populated;
    }

    Rectf TextGenerator_get_rectExtents(MonoObject* self)
    {
        const TextGeneratorData* data = GeneratorOrRaise(self);
        // Unlike the counts, the extents are given whether or not the record has been populated.
        // The rectangle starts at 0, 0.
        return data != nullptr ? Rectf(0.0f, 0.0f, data->rectExtents.x, data->rectExtents.y) : Rectf();
    }

    int TextGenerator_get_vertexCount(MonoObject* self)
    {
        const TextGeneratorData* data = GeneratorOrRaise(self);
        // Bounded by the vertices really stored, because GetVerts uses this count as the length to
        // copy. An unpopulated record counts as 0.
        return data != nullptr && data->populated ? std::min<int>(data->vertexCount, (int)data->vertices.size()) : 0;
    }
    int TextGenerator_get_characterCount(MonoObject* self)
    {
        const TextGeneratorData* data = GeneratorOrRaise(self);
        return data != nullptr && data->populated ? (int)data->characters.size() : 0;
    }
    int TextGenerator_get_lineCount(MonoObject* self)
    {
        const TextGeneratorData* data = GeneratorOrRaise(self);
        return data != nullptr && data->populated ? (int)data->lines.size() : 0;
    }

    // The first records that fit the array; nothing beyond it is written.
    template<class T>
    void CopyRecords(MonoArray* array, const T* records, int count)
    {
        // With 8 records and room for 4, the first 4 are copied; a null array counts as no room.
        const int n = array != nullptr ? std::min<int>(count, (int)GetScriptingArrayLength(array)) : 0;
        // The records are copied byte for byte, so T must have the same layout as the managed
        // element type. The test also keeps the address of element 0 from being asked of an empty
        // array.
        if (n > 0)
            std::memcpy(ScriptingArrayElementAddressSized(array, sizeof(T), 0), records, n * sizeof(T));
    }

    void TextGenerator_GetVerts(MonoObject* self, MonoArray* array)
    {
        // The count getter looks the record up again, but only after it was found here, so a
        // missing record raises once.
        if (const TextGeneratorData* data = GeneratorOrRaise(self))
            CopyRecords(array, data->vertices.data(), TextGenerator_get_vertexCount(self));
    }
    void TextGenerator_GetCharacters(MonoObject* self, MonoArray* array)
    {
        if (const TextGeneratorData* data = GeneratorOrRaise(self))
            CopyRecords(array, data->characters.data(), TextGenerator_get_characterCount(self));
    }
    void TextGenerator_GetLines(MonoObject* self, MonoArray* array)
    {
        if (const TextGeneratorData* data = GeneratorOrRaise(self))
            CopyRecords(array, data->lines.data(), TextGenerator_get_lineCount(self));
    }

// Builds the managed name and the function's address from one word, so both must use the same
// spelling.
#define DUROZ_TEXT_GENERATOR_CALL(name) { "RivizAdudiv.TextGenerator::" #name, &TextGenerator_##name }
    // The extents are listed by hand because a struct result goes back through an out parameter,
    // which ScriptingResultOut adds around the function.
    const ScriptingInternalCall kTextGeneratorBindings[] = {
        DUROZ_TEXT_GENERATOR_CALL(Init),
        DUROZ_TEXT_GENERATOR_CALL(Dispose),
        DUROZ_TEXT_GENERATOR_CALL(INTERNAL_CALL_Populate_Internal),
        { "RivizAdudiv.TextGenerator::INTERNAL_get_rectExtents", ScriptingResultOut<&TextGenerator_get_rectExtents> },
        DUROZ_TEXT_GENERATOR_CALL(get_vertexCount),
        DUROZ_TEXT_GENERATOR_CALL(GetVerts),
        DUROZ_TEXT_GENERATOR_CALL(get_characterCount),
        DUROZ_TEXT_GENERATOR_CALL(GetCharacters),
        DUROZ_TEXT_GENERATOR_CALL(get_lineCount),
        DUROZ_TEXT_GENERATOR_CALL(GetLines),
    };
#undef DUROZ_TEXT_GENERATOR_CALL
}

void RegisterTextGeneratorBindings()
{
    RegisterScriptingInternalCalls(kTextGeneratorBindings);
}
