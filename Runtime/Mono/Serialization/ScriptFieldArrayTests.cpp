#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Serialization/ScriptFieldTestFixture.h"

namespace
{
    class ScriptFieldArrayTest : public ScriptFieldTest
    {
    protected:
        static MonoObject* CallFieldMethod(MonoObject* target, const char* className, const char* methodName, void** arguments, int count)
        {
            MonoMethod* method = mono_class_get_method_from_name(FieldClass(className), methodName, count);
            MonoObject* raised = nullptr;
            MonoObject* result = mono_runtime_invoke(method, target, arguments, &raised);
            EXPECT_EQ(nullptr, raised);
            return result;
        }
        static MonoObject* MakeList(int capacity, int count)
        {
            void* arguments[2] = { &capacity, &count };
            return CallFieldMethod(nullptr, "ListHolder", "WithCapacity", arguments, 2);
        }
        static int Capacity(MonoObject* holder) { return *(int*)mono_object_unbox(CallFieldMethod(holder, "ListHolder", "Capacity", nullptr, 0)); }
        // A List's count and items through the runtime's own fields.
        static std::vector<int> ListItems(MonoObject* list)
        {
            MonoClass* klass = mono_object_get_class(list);
            int32_t size = 0;
            mono_field_get_value(list, GetScriptingGenericListSizeField(klass), &size);
            MonoArray* items = nullptr;
            mono_field_get_value(list, GetScriptingListItemsField(klass), &items);
            std::vector<int> out;
            for (int i = 0; i < size; i++)
                out.push_back(mono_array_get(items, int32_t, i));
            return out;
        }
        static MonoArray* IntArray(std::initializer_list<int> values)
        {
            MonoArray* array = CreateScriptingArray(mono_get_int32_class(), values.size());
            int i = 0;
            for (int value : values)
                mono_array_set(array, int32_t, i++, value);
            return array;
        }
        // Arrays' fields after the first two, all null: a count of 0 each.
        static StoredBytes& EmptyRest(StoredBytes& bytes) { return bytes.Int(0).Int(0).Int(0).Int(0).Int(0).Int(0); }
    };
}

TEST_F(ScriptFieldArrayTest, BoolAndStringArraysHaveTheirGoldenLayoutsAndNullsReadBackEmpty)
{
    MonoObject* source = NewInstance("Arrays");
    MonoArray* flags = CreateScriptingArray(mono_get_boolean_class(), 5);
    mono_array_set(flags, MonoBoolean, 0, 1);
    mono_array_set(flags, MonoBoolean, 2, 1);
    mono_array_set(flags, MonoBoolean, 3, 1);
    SetReference(source, "flags", flags);
    MonoArray* texts = CreateScriptingArray(mono_get_string_class(), 2);
    ScriptingArraySetObject(texts, 0, (MonoObject*)CreateScriptingStringFromCString("ab"));
    SetReference(source, "texts", texts);

    StoredBytes expected;
    expected.Int(5).Raw("\x01\x00\x01\x01\x00", 5).Align().Int(2).String("ab").String("");
    EXPECT_EQ(12u + 16u, expected.Bytes().size());
    dynamic_array<uint8_t> written = WriteFields(source);
    EXPECT_EQ(Hex(EmptyRest(expected)), Hex(written));

    MonoObject* target = NewInstance("Arrays");
    EXPECT_EQ(written.size(), ReadFields(target, written));
    MonoArray* readTexts = (MonoArray*)GetReference(target, "texts");
    ASSERT_NE(nullptr, readTexts);
    ASSERT_EQ(2u, GetScriptingArrayLength(readTexts));
    EXPECT_EQ("ab", ToText(ScriptingArrayGetObject(readTexts, 0)));
    EXPECT_EQ("", ToText(ScriptingArrayGetObject(readTexts, 1)));
    // Null arrays and lists come back empty, not null.
    for (const char* name : { "numbers", "matrices", "leaves", "targets" })
    {
        MonoArray* array = (MonoArray*)GetReference(target, name);
        ASSERT_NE(nullptr, array) << name;
        EXPECT_EQ(0u, GetScriptingArrayLength(array)) << name;
    }
    ASSERT_NE(nullptr, GetReference(target, "list"));
    EXPECT_TRUE(ListItems(GetReference(target, "list")).empty());
    EXPECT_EQ(Hex(written), Hex(WriteFields(target)));
}

TEST_F(ScriptFieldArrayTest, AnEmptyBoolArrayIsItsCountAlone)
{
    MonoObject* source = NewInstance("Arrays");
    SetReference(source, "flags", CreateScriptingArray(mono_get_boolean_class(), 0));
    StoredBytes expected;
    expected.Int(0).Int(0);
    EXPECT_EQ(Hex(EmptyRest(expected)), Hex(WriteFields(source)));
}

TEST_F(ScriptFieldArrayTest, AListWritesItsCountNotItsCapacityAndKeepsItsArrayWhenTheCountHolds)
{
    MonoObject* holder = NewInstance("ListHolder");
    SetReference(holder, "list", MakeList(8, 3));
    ASSERT_EQ(8, Capacity(holder));
    EXPECT_EQ(Hex(StoredBytes().Int(3).Int(1).Int(2).Int(3)), Hex(WriteFields(holder)));

    ReadFields(holder, StoredBytes().Int(3).Int(7).Int(8).Int(9).Array());
    EXPECT_EQ(8, Capacity(holder));
    EXPECT_EQ((std::vector<int>{ 7, 8, 9 }), ListItems(GetReference(holder, "list")));

    ReadFields(holder, StoredBytes().Int(5).Int(1).Int(2).Int(3).Int(4).Int(5).Array());
    EXPECT_EQ(5, Capacity(holder));
    EXPECT_EQ((std::vector<int>{ 1, 2, 3, 4, 5 }), ListItems(GetReference(holder, "list")));

    // A null list receives a new one.
    MonoObject* empty = NewInstance("ListHolder");
    ReadFields(empty, StoredBytes().Int(2).Int(4).Int(6).Array());
    ASSERT_NE(nullptr, GetReference(empty, "list"));
    EXPECT_EQ((std::vector<int>{ 4, 6 }), ListItems(GetReference(empty, "list")));
}

TEST_F(ScriptFieldArrayTest, AnArrayOfTheReadLengthIsReusedAndAnotherLengthReplacesIt)
{
    MonoObject* target = NewInstance("Arrays");
    MonoArray* numbers = IntArray({ 1, 2, 3 });
    SetReference(target, "numbers", numbers);
    StoredBytes three;
    three.Int(0).Int(0).Int(3).Int(4).Int(5).Int(6).Int(0).Int(0).Int(0).Int(0).Int(0);
    ReadFields(target, three.Array());
    EXPECT_EQ((MonoObject*)numbers, GetReference(target, "numbers"));
    EXPECT_EQ(5, mono_array_get(numbers, int32_t, 1));

    StoredBytes two;
    two.Int(0).Int(0).Int(2).Int(4).Int(5).Int(0).Int(0).Int(0).Int(0).Int(0);
    ReadFields(target, two.Array());
    MonoArray* replaced = (MonoArray*)GetReference(target, "numbers");
    EXPECT_NE(numbers, replaced);
    EXPECT_EQ(2u, GetScriptingArrayLength(replaced));
}

TEST_F(ScriptFieldArrayTest, ElementsOfClassesStructsMatricesAndReferences)
{
    MonoObject* source = NewInstance("Arrays");
    MonoArray* leaves = CreateScriptingArray(FieldClass("Leaf"), 2);
    MonoObject* leaf = NewInstance("Leaf");
    SetValue<int32_t>(leaf, "value", 11);
    SetText(leaf, "text", "x");
    ScriptingArraySetObject(leaves, 0, leaf);
    SetReference(source, "leaves", leaves);
    MonoArray* matrices = CreateScriptingArray(Common().matrix4x4, 1);
    float* matrix = (float*)mono_array_addr_with_size(matrices, 64, 0);
    for (int i = 0; i < 16; i++)
        matrix[i] = (float)i;
    SetReference(source, "matrices", matrices);
    GameObject* holder = MakeGameObject();
    Object* transform = holder->QueryComponentExactType(kClassID_Transform);
    MonoArray* targets = CreateScriptingArray(EngineClass("Transform"), 2);
    ScriptingArraySetObject(targets, 1, GetScriptingObject(transform));
    SetReference(source, "targets", targets);

    StoredBytes expected;
    expected.Int(0).Int(0).Int(0).Int(0).Int(1);
    for (int k = 0; k < 16; k++)
        expected.Float((float)(4 * (k % 4) + k / 4));
    expected.Int(2).Int(11).String("x").Int(0).String("");
    expected.Int(0).Int(2).Reference(0).Reference(transform->GetInstanceID());
    dynamic_array<uint8_t> written = WriteFields(source);
    EXPECT_EQ(Hex(expected), Hex(written));
    // The null class element was filled with a constructed one.
    EXPECT_NE(nullptr, ScriptingArrayGetObject(leaves, 1));

    MonoObject* target = NewInstance("Arrays");
    ReadFields(target, written);
    EXPECT_EQ(Hex(written), Hex(WriteFields(target)));
    MonoArray* readTargets = (MonoArray*)GetReference(target, "targets");
    ASSERT_EQ(2u, GetScriptingArrayLength(readTargets));
    EXPECT_EQ(GetScriptingObject(transform), ScriptingArrayGetObject(readTargets, 1));

    // Structs are addressed inside the array's storage.
    StoredBytes pairs;
    pairs.Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(2).Int(1).Float(0.5f).Int(2).Float(1.5f).Int(0);
    ReadFields(target, pairs.Array());
    MonoObject* list = GetReference(target, "pairs");
    ASSERT_NE(nullptr, list);
    MonoArray* items = nullptr;
    mono_field_get_value(list, GetScriptingListItemsField(mono_object_get_class(list)), &items);
    ASSERT_EQ(2u, GetScriptingArrayLength(items));
    const int32_t* second = (const int32_t*)mono_array_addr_with_size(items, 8, 1);
    EXPECT_EQ(2, second[0]);
}

TEST_F(ScriptFieldArrayTest, ACountTheDataCannotHoldReadsAsAnEmptyArray)
{
    MonoObject* target = NewInstance("Arrays");
    FullLogRecorder log;
    ReadFields(target, StoredBytes().Int(0).Int(0).Int(0x40000000).Int(1).Array());
    MonoArray* numbers = (MonoArray*)GetReference(target, "numbers");
    ASSERT_NE(nullptr, numbers);
    EXPECT_EQ(0u, GetScriptingArrayLength(numbers));
    EXPECT_FALSE(log.entries.empty());
}
