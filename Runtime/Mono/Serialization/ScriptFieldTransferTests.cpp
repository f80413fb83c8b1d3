/*
 * Pins down the bytes that script fields occupy in the engine's binary transfers and what a read
 * puts back into a managed instance. On the write side an instance is filled, written through
 * WriteFields and compared in hex with bytes laid down by hand through StoredBytes. On the read
 * side such bytes go through ReadFields into a second instance, whose fields are then looked at
 * one by one. The later tests cover what surrounds the copying: callbacks, refused data, the queue
 * table kept in a class's MonoScriptCache entry, and reads on other threads. Those queue tests
 * need a class whose entry has no table yet.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Serialization/ScriptFieldTestFixture.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferUtility.h"

namespace
{
    class ScriptFieldTransferTest : public ScriptFieldTest
    {
    protected:
        // A transform's managed wrapper, and its instance ID.
        MonoObject* TransformWrapper(int* instanceID = nullptr)
        {
            GameObject* holder = MakeGameObject();
            Object* transform = holder->QueryComponentExactType(kClassID_Transform);
            if (instanceID != nullptr)
                *instanceID = transform->GetInstanceID();
            return GetScriptingObject(transform);
        }
    };

    // Wraps the sixteen floats so that GetValue can return them by value, which a plain C array
    // does not allow. Its 64 bytes are also what mono_field_set_value copies into the matrix
    // field.
    struct Floats16
    {
        float values[16];
    };
}

TEST_F(ScriptFieldTransferTest, ByteSizedFieldsAreAlignedToFourBytes)
{
    // The bool takes one byte and three of padding, so the int starts at offset 4 and the whole is
    // 8 bytes. The expected values are those the instance already holds after NewInstance; the
    // test sets none.
    MonoObject* boolThenInt = NewInstance("BoolThenInt");
    EXPECT_EQ(Hex(StoredBytes().Bool(true).Align().Int(0x01020304)), Hex(WriteFields(boolThenInt)));
    // Two bools in a row take 8 bytes, not 2: each is padded by itself, since packing of
    // neighbouring bytes would shift whatever follows them.
    MonoObject* twoBools = NewInstance("TwoBools");
    EXPECT_EQ(Hex(StoredBytes().Bool(true).Align().Bool(true).Align()), Hex(WriteFields(twoBools)));
}

TEST_F(ScriptFieldTransferTest, ScalarsAndEnumsAreStoredInFieldOrderAndReadBack)
{
    MonoObject* source = NewInstance("Scalars");
    SetValue<MonoBoolean>(source, "flag", 1);
    SetValue<uint8_t>(source, "small", 7);
    SetValue<int32_t>(source, "number", -5);
    SetValue<float>(source, "single", 1.5f);
    SetValue<double>(source, "wide", 2.25);
    SetText(source, "text", "abc");
    SetValue<int32_t>(source, "intKind", 2);
    SetValue<uint8_t>(source, "byteKind", 200);
    // The two fields that are not stored get a value other than zero, so that writing them by
    // mistake would show up as extra bytes, and reading one back would show as a 9 in the target.
    SetValue<int16_t>(source, "notStored", 9);
    SetValue<int64_t>(source, "alsoNotStored", 9);
    double wide = 2.25;
    StoredBytes expected;
    // Offsets: flag 0, small 4, number 8, single 12, wide 16, and the text's length at 24. The
    // byte-sized enum follows the byte rule: 200 is written as 0xc8 and then padded.
    expected.Bool(true).Align().Raw("\x07", 1).Align().Int(-5).Float(1.5f).Raw(&wide, 8).String("abc").Int(2).Raw("\xc8", 1).Align();
    dynamic_array<uint8_t> written = WriteFields(source);
    EXPECT_EQ(Hex(expected), Hex(written));

    MonoObject* target = NewInstance("Scalars");
    // The read has to end exactly where the write did; a field with the right value but the wrong
    // width would shift this count.
    EXPECT_EQ(written.size(), ReadFields(target, written));
    EXPECT_EQ(1, GetValue<MonoBoolean>(target, "flag"));
    EXPECT_EQ(7, GetValue<uint8_t>(target, "small"));
    EXPECT_EQ(-5, GetValue<int32_t>(target, "number"));
    EXPECT_EQ(1.5f, GetValue<float>(target, "single"));
    EXPECT_EQ(2.25, GetValue<double>(target, "wide"));
    EXPECT_EQ("abc", GetText(target, "text"));
    EXPECT_EQ(2, GetValue<int32_t>(target, "intKind"));
    EXPECT_EQ(200, GetValue<uint8_t>(target, "byteKind"));
    EXPECT_EQ(0, GetValue<int16_t>(target, "notStored"));
}

TEST_F(ScriptFieldTransferTest, ANullStringIsWrittenEmptyAndReadsBackAsAnEmptyString)
{
    MonoObject* source = NewInstance("Scalars");
    SetText(source, "text", nullptr);
    dynamic_array<uint8_t> written = WriteFields(source);
    MonoObject* target = NewInstance("Scalars");
    // The old text makes the difference visible between a read that stores an empty string and one
    // that leaves the field alone.
    SetText(target, "text", "old");
    ReadFields(target, written);
    EXPECT_EQ("", GetText(target, "text"));
}

TEST_F(ScriptFieldTransferTest, AnyNonZeroByteReadsAsTrue)
{
    MonoObject* target = NewInstance("BoolThenInt");
    ReadFields(target, StoredBytes().Raw("\x05", 1).Align().Int(3).Array());
    // Read as a raw byte on purpose: the field must hold exactly 1, not the stored 5, because
    // managed code expects a bool's memory to be 0 or 1.
    EXPECT_EQ(1, GetValue<uint8_t>(target, "flag"));
    EXPECT_EQ(3, GetValue<int32_t>(target, "number"));
}

TEST_F(ScriptFieldTransferTest, MathValuesAreStoredAsFloatsAndTheMatrixRowByRow)
{
    MonoObject* source = NewInstance("Values");
    float v3[3] = { 1, 2, 3 };
    float v2[2] = { 4, 5 };
    float v4[4] = { 6, 7, 8, 9 };
    float rect[4] = { 10, 11, 12, 13 };
    float rotation[4] = { 0, 0, 0, 1 };
    // Column by column: identity with translation (5, 6, 7) in floats 12 to 14.
    Floats16 matrix = { { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1 } };
    float bounds[6] = { 1, 2, 3, 0.5f, 0.25f, 0.125f };
    float color[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    mono_field_set_value(source, Field(source, "v3"), v3);
    mono_field_set_value(source, Field(source, "v2"), v2);
    mono_field_set_value(source, Field(source, "v4"), v4);
    mono_field_set_value(source, Field(source, "rect"), rect);
    mono_field_set_value(source, Field(source, "rotation"), rotation);
    mono_field_set_value(source, Field(source, "matrix"), &matrix);
    mono_field_set_value(source, Field(source, "bounds"), bounds);
    mono_field_set_value(source, Field(source, "color"), color);
    // In little-endian memory this value is the byte sequence 01 02 03 04, which is the order the
    // expected data lists.
    SetValue<uint32_t>(source, "color32", 0x04030201);
    SetValue<int32_t>(source, "mask", 0x55);

    StoredBytes expected;
    expected.Raw(v3, 12).Raw(v2, 8).Raw(v4, 16).Raw(rect, 16).Raw(rotation, 16);
    // The matrix turned from columns to rows: the float at row r and column c comes from index c *
    // 4 + r in memory. The translation therefore moves from floats 12, 13 and 14 to 3, 7 and 11.
    const float rows[16] = { 1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1 };
    expected.Raw(rows, 64).Raw(bounds, 24).Raw(color, 16).Raw("\x01\x02\x03\x04", 4).Int(0x55);
    dynamic_array<uint8_t> written = WriteFields(source);
    ASSERT_EQ(Hex(expected), Hex(written));

    MonoObject* target = NewInstance("Values");
    ReadFields(target, written);
    Floats16 readMatrix = GetValue<Floats16>(target, "matrix");
    EXPECT_EQ(0, memcmp(&matrix, &readMatrix, sizeof(matrix)));
    // Writing the target again compares all the remaining fields at once: a value that was read
    // wrongly changes the bytes of the second write.
    EXPECT_EQ(Hex(written), Hex(WriteFields(target)));
}

TEST_F(ScriptFieldTransferTest, ReferencesTravelAsInstanceIDsAndResolveToFittingObjectsOnly)
{
    int transformID = 0;
    MonoObject* transform = TransformWrapper(&transformID);
    MonoObject* source = NewInstance("References");
    // Only one of the two fields is set, so the same write also shows that a null reference is
    // stored as ID 0.
    SetReference(source, "target", transform);
    EXPECT_EQ(Hex(StoredBytes().Reference(transformID).Reference(0)), Hex(WriteFields(source)));

    struct Case
    {
        const char* name;
        int targetID;
        int otherID;
        MonoObject* target;
        MonoObject* other;
    };
    const Case cases[] = {
        { "the transform and null", transformID, 0, transform, nullptr },
        // A field keeps nothing its class would not accept.
        { "a transform in a References field", 0, transformID, nullptr, nullptr },
        { "an object that does not exist", -999998, 0, nullptr, nullptr },
    };
    for (const Case& c : cases)
    {
        MonoObject* target = NewInstance("References");
        // The field starts with an object its class accepts, here the instance itself. A null
        // afterwards therefore proves that the read replaced the old reference, and not that the
        // field was empty all along.
        SetReference(target, "other", target);
        ReadFields(target, StoredBytes().Reference(c.targetID).Reference(c.otherID).Array());
        EXPECT_EQ(c.target, GetReference(target, "target")) << c.name;
        EXPECT_EQ(c.other, GetReference(target, "other")) << c.name;
    }
}

TEST_F(ScriptFieldTransferTest, TheThreadedResolutionFindsObjectsThroughTheMap)
{
    int transformID = 0;
    MonoObject* transform = TransformWrapper(&transformID);
    // The flag alone selects the loading-thread path, so it can be checked here on the test's own
    // thread.
    EXPECT_EQ(transform, InstanceIDToScriptingObject(transformID, true));
    EXPECT_EQ(nullptr, InstanceIDToScriptingObject(0, true));
    EXPECT_EQ(nullptr, InstanceIDToScriptingObject(-999998, true));

    MonoObject* target = NewInstance("References");
    ReadFields(target, StoredBytes().Reference(transformID).Reference(0).Array(), kThreadedSerialization);
    EXPECT_EQ(transform, GetReference(target, "target"));
}

TEST_F(ScriptFieldTransferTest, NestedClassesAndStructsAreStoredInlineAndNullClassesAreFilled)
{
    MonoObject* source = NewInstance("Nesting");
    // The struct's memory is an int followed by a float. The memcpy moves the bits of 0.5 into the
    // second slot; an assignment would convert the number to the integer 0.
    int32_t pair[2] = { 3, 0 };
    float half = 0.5f;
    memcpy(&pair[1], &half, 4);
    mono_field_set_value(source, Field(source, "pair"), pair);
    MonoObject* holder = NewInstance("Holder");
    SetValue<int32_t>(holder, "before", 8);
    int32_t inner[2] = { 9, 0 };
    mono_field_set_value(holder, Field(holder, "inner"), inner);
    SetReference(source, "holder", holder);
    // The field has to be null before the write, or the check after it would prove nothing about
    // filling.
    ASSERT_EQ(nullptr, GetReference(source, "leaf"));
    TakeRecorded();

    StoredBytes expected;
    // In field order: the leaf's value and text, the pair's 3 and 0.5, then the holder's 8
    // followed by its inner struct of 9 and 0. No marker or length separates the nested parts.
    expected.Int(0).String("").Int(3).Float(0.5f).Int(8).Int(9).Int(0);
    dynamic_array<uint8_t> written = WriteFields(source);
    EXPECT_EQ(Hex(expected), Hex(written));
    // Writing filled the null class field with a constructed instance.
    EXPECT_NE(nullptr, GetReference(source, "leaf"));

    MonoObject* target = NewInstance("Nesting");
    ReadFields(target, StoredBytes().Int(4).String("deep").Int(5).Float(1).Int(6).Int(7).Int(0).Array());
    MonoObject* leaf = GetReference(target, "leaf");
    // An assertion and not an expectation, because the lines below reach into the object.
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ(4, GetValue<int32_t>(leaf, "value"));
    EXPECT_EQ("deep", GetText(leaf, "text"));
    MonoObject* readHolder = GetReference(target, "holder");
    ASSERT_NE(nullptr, readHolder);
    EXPECT_EQ(6, GetValue<int32_t>(readHolder, "before"));
    int32_t readInner[2] = { 0, 0 };
    mono_field_get_value(readHolder, Field(readHolder, "inner"), readInner);
    EXPECT_EQ(7, readInner[0]);
}

TEST_F(ScriptFieldTransferTest, BaseClassFieldsComeFirstEvenWithTheSameName)
{
    EXPECT_EQ(Hex(StoredBytes().Int(1).Int(2)), Hex(WriteFields(NewInstance("SameNameDerived"))));
}

TEST_F(ScriptFieldTransferTest, CallbacksRunAroundEachInstanceAndNestedOnesFinishFirst)
{
    MonoObject* source = NewInstance("CallbackHolder");
    SetValue<int32_t>(source, "number", 2);
    // Discards what was recorded before this point, so that the strings compared below hold only
    // what the transfer itself caused.
    TakeRecorded();
    dynamic_array<uint8_t> written = WriteFields(source);
    // A struct gets no callbacks.
    EXPECT_EQ("holder before;leaf before", TakeRecorded());

    MonoObject* target = NewInstance("CallbackHolder");
    TakeRecorded();
    // 5 belongs to the holder, 6 to the leaf and 7 to the struct. The leaf's callback already sees
    // its 6, and the holder's runs last, when its nested values are complete. On a write the order
    // is the reverse: the holder first.
    ReadFields(target, StoredBytes().Int(5).Int(6).Int(7).Array());
    EXPECT_EQ("leaf after 6;holder after 5", TakeRecorded());
}

TEST_F(ScriptFieldTransferTest, AThrowingCallbackIsLoggedAndTheTransferGoesOn)
{
    MonoObject* source = NewInstance("ThrowingCallbacks");
    SetValue<int32_t>(source, "number", 12);
    FullLogRecorder log;
    EXPECT_EQ(Hex(StoredBytes().Int(12)), Hex(WriteFields(source)));
    MonoObject* target = NewInstance("ThrowingCallbacks");
    ReadFields(target, StoredBytes().Int(13).Array());
    EXPECT_EQ(13, GetValue<int32_t>(target, "number"));
    // One exception comes from the write and one from the read; neither keeps the number from
    // being transferred.
    EXPECT_EQ(2u, log.Texts(kLogModeScriptingException).size()) << log.Describe();
}

TEST_F(ScriptFieldTransferTest, AStringLongerThanTheDataIsRefusedWithoutAllocating)
{
    MonoObject* target = NewInstance("Scalars");
    SetText(target, "text", "old");
    StoredBytes data;
    // Valid values fill the 24 bytes before the text. Its length then claims almost 2 GB while
    // just two bytes follow, so the length has to be checked against the remaining data before
    // memory is taken for it.
    data.Bool(true).Align().Raw("\x01", 1).Align().Int(1).Float(1).Raw("\0\0\0\0\0\0\0\0", 8).Int(0x7ffffff0).Raw("ab", 2);
    FullLogRecorder log;
    ReadFields(target, data.Array());
    EXPECT_EQ("", GetText(target, "text"));
    EXPECT_FALSE(log.entries.empty());
}

TEST_F(ScriptFieldTransferTest, QueuesAreBuiltOncePerClassAndTheEnumErrorOncePerKind)
{
    MonoScriptCache* entry = Entry(FieldClass("ShortEnumHolder"));
    ASSERT_EQ(nullptr, entry->serializationCache.load());
    const std::string message = "Unsupported enum type 'DurozFieldTests.ShortKind' used for field 'kind' in class 'ShortEnumHolder'";
    FullLogRecorder log;
    MonoObject* instance = NewInstance("ShortEnumHolder");
    SetValue<int32_t>(instance, "number", 4);
    EXPECT_EQ(Hex(StoredBytes().Int(4)), Hex(WriteFields(instance)));
    ScriptSerializationCache* table = entry->serializationCache.load();
    ASSERT_NE(nullptr, table);
    // A single write builds the queues for all four kinds together, which is why the message
    // appears four times below and not once.
    EXPECT_EQ(4, table->count);
    const int perBuild = log.Count(message);
    // Once by the walk of each of the four kinds.
    EXPECT_EQ(4, perBuild) << log.Describe();
    WriteFields(instance);
    ReadFields(instance, StoredBytes().Int(4).Array());
    EXPECT_EQ(perBuild, log.Count(message));
    EXPECT_EQ(table, entry->serializationCache.load());
    // Without an entry the queue is built for each call.
    WriteFields(instance, 0, false);
    // One more message and not four: a call without an entry builds only the queue it is about to
    // run.
    EXPECT_EQ(perBuild + 1, log.Count(message));
}

TEST_F(ScriptFieldTransferTest, TwoThreadsStartingOneClassEndWithOneTable)
{
    MonoScriptCache* entry = Entry(FieldClass("Scalars"));
    ASSERT_EQ(nullptr, entry->serializationCache.load());
    std::atomic<int> ready(0);
    const SerializationCommandQueue* seen[2] = { nullptr, nullptr };
    MonoDomain* domain = mono_domain_get();
    // Each thread attaches itself before it touches the runtime and detaches at the end. It writes
    // only its own slot of seen, which the test reads after both joins, so the slots need no lock.
    auto run = [&](int index) {
        AcquireScriptingThreadAttachment(domain);
        ready++;
        // Holds each thread until the other has arrived, so that both ask for the queue at nearly
        // the same moment. This makes an overlap likely but does not force one.
        while (ready.load() < 2)
        {
        }
        seen[index] = GetSerializationCommands(entry, kWriteCommandKey);
        ReleaseScriptingThreadAttachment();
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], FindSerializationCommands(entry->serializationCache.load(), kWriteCommandKey));
    // One command for each stored field of Scalars: flag, small, number, single, wide, text,
    // intKind and byteKind. The two fields that are not stored have none.
    EXPECT_EQ(8u, seen[0]->size());
}

TEST_F(ScriptFieldTransferTest, ABehaviourTransfersItsScriptFieldsAfterItsFixedPart)
{
    MonoScript* script = MakeScript("BoolThenInt", 0, "DurozFieldTests");
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), script);
    ASSERT_NE(nullptr, behaviour->GetInstance());
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    WriteObjectToBuffer(*behaviour, stored);
    const std::string fields = Hex(StoredBytes().Bool(true).Align().Int(0x01020304));
    const std::string all = Hex(stored);
    // Stops the test before the subtraction below can wrap around, as both sizes are unsigned.
    ASSERT_GE(all.size(), fields.size());
    EXPECT_EQ(fields, all.substr(all.size() - fields.size()));

    // The same fixed part with other field values.
    dynamic_array<uint8_t> changed(stored);
    // The last 8 bytes are the flag with its padding and then the number. The flag is at offset 0
    // of them and the number's four little-endian bytes at 4 to 7, so 2a 00 00 00 reads as 42.
    const size_t at = changed.size() - 8;
    changed[at] = 0;
    changed[at + 4] = 0x2a;
    changed[at + 5] = changed[at + 6] = changed[at + 7] = 0;
    ReadObjectFromBuffer(*behaviour, changed);
    EXPECT_EQ(0, GetValue<MonoBoolean>(behaviour->GetInstance(), "flag"));
    EXPECT_EQ(0x2a, GetValue<int32_t>(behaviour->GetInstance(), "number"));
}

TEST_F(ScriptFieldTransferTest, TheReadRunsOnAnotherAttachedThreadAndIsRefusedOnAnUnattachedOne)
{
    int transformID = 0;
    MonoObject* transform = TransformWrapper(&transformID);
    MonoObject* target = NewInstance("References");
    const dynamic_array<uint8_t> data = StoredBytes().Reference(transformID).Reference(0).Array();
    MonoDomain* domain = mono_domain_get();
    std::thread loader([&]() {
        AcquireScriptingThreadAttachment(domain);
        ReadFields(target, data, kThreadedSerialization);
        ReleaseScriptingThreadAttachment();
    });
    loader.join();
    EXPECT_EQ(transform, GetReference(target, "target"));

    MonoObject* untouched = NewInstance("References");
    FullLogRecorder log;
    // Class and entry are looked up here because the thread below is not attached and so must not
    // ask the runtime for them itself.
    MonoClass* klass = mono_object_get_class(untouched);
    MonoScriptCache* entry = Entry(klass);
    std::thread stranger([&]() { ReadFields(untouched, klass, entry, data, kThreadedSerialization); });
    stranger.join();
    // The data names the transform, so a null here means that the refused read did not get as far
    // as the field.
    EXPECT_EQ(nullptr, GetReference(untouched, "target"));
    EXPECT_EQ(1, log.Count("Thread is not attached to scripting runtime")) << log.Describe();
}
