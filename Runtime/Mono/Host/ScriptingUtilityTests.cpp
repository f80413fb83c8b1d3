/*
 * Exercises the native scripting helpers against a live Mono runtime, with managed test classes
 * supplying the objects, fields and methods. A test makes or looks up something managed, hands it
 * to a helper, and checks the outcome through the plain Mono embedding API, through managed code
 * or through a second helper. Objects that must outlive a collection at a known address are held
 * by a GC handle, which is freed once the checks are done. Several tests collect first, so that
 * the holder is old, and store a new object afterwards; that order is what puts the write barrier
 * to the test.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // The lookups and reads below use Mono's own functions instead of the helpers under test, so a
    // helper with a wrong offset cannot confirm its own result.
    class ScriptingUtilityTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            // The returned text is dropped on purpose. Taking it empties the record, so a later
            // comparison such as "Inner();Inner()" sees only what the test body caused.
            TakeRecorded();
        }

        static MonoClassField* Field(const char* className, const char* fieldName)
        {
            return mono_class_get_field_from_name(TestClass(className), fieldName);
        }
        static int StaticInt(const char* className, const char* fieldName)
        {
            MonoClass* klass = TestClass(className);
            int32_t value = 0;
            // Static fields belong to a class within a domain, so the read goes through the
            // class's vtable in the current domain. Mono copies as many bytes as the field is
            // wide, so this fits 32-bit fields only.
            mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), Field(className, fieldName), &value);
            return value;
        }
        static MonoObject* FieldObject(MonoObject* object, const char* fieldName)
        {
            MonoObject* value = nullptr;
            // For a reference field Mono writes the reference itself into the variable, hence a
            // MonoObject* whose address is passed. The field is looked up on the object's actual
            // class, so callers need not name the class.
            mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), fieldName), &value);
            return value;
        }
        static int FieldInt(MonoObject* object, const char* fieldName)
        {
            int32_t value = 0;
            // The bytes are copied without conversion, so the named field has to be a 32-bit
            // integer; a wider one would be written past the end of value.
            mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), fieldName), &value);
            return value;
        }
        // After this call a surviving object counts as old. Tests of the write barrier rely on
        // that: a collection of the young generation alone finds a new object in an old holder
        // only if the store was recorded.
        static void CollectEverything()
        {
            mono_gc_collect(mono_gc_max_generation());
            mono_gc_collect(0);
        }
    };
}

TEST_F(ScriptingUtilityTest, WrapperFieldsAreReadAtTheRuntimesOffsets)
{
    MonoClass* objectClass = EngineClass("Object");
    MonoClassField* instanceIDField = mono_class_get_field_from_name(objectClass, "m_InstanceID");
    MonoClassField* cachedPtrField = mono_class_get_field_from_name(objectClass, "m_CachedPtr");
    ASSERT_NE(nullptr, instanceIDField);
    ASSERT_NE(nullptr, cachedPtrField);
    // After the 16-byte header; the pointer is pointer-sized and aligned.
    EXPECT_GE(mono_field_get_offset(instanceIDField), sizeof(MonoObject));
    EXPECT_EQ(0u, mono_field_get_offset(cachedPtrField) % sizeof(void*));

    // The id and pointer are written by the helpers and then read twice, first by the matching
    // getters and then by managed code or Mono's field access. An offset that is wrong in the same
    // way for setter and getter would pass the first round and fail the second.
    MonoObject* wrapper = InstantiateScriptingObject(TestClass("DerivedBehaviour"));
    SetInstanceIDOnScriptingWrapper(wrapper, -1234);
    int dummy = 0;
    // The address of a local serves as a recognisable pointer. It is only compared here and never
    // followed.
    SetCachedPtrOnScriptingWrapper(wrapper, &dummy);
    EXPECT_EQ(-1234, GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ(&dummy, GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(&dummy, GetCachedPtrFromScriptingWrapperNullSafe(wrapper));

    // Managed code sees the same field.
    MonoMethod* getInstanceID = mono_class_get_method_from_name(objectClass, "GetInstanceID", 0);
    MonoObject* raised = nullptr;
    MonoObject* seen = mono_runtime_invoke(getInstanceID, wrapper, nullptr, &raised);
    // An int returned from an invoke arrives boxed, so the number has to be read from behind the
    // object header.
    EXPECT_EQ(-1234, *(int32_t*)mono_object_unbox(seen));
    void* stored = nullptr;
    mono_field_get_value(wrapper, cachedPtrField, &stored);
    EXPECT_EQ(&dummy, stored);

    // A null wrapper reads as id 0 and as a null pointer. For the pointer only the NullSafe getter
    // is asked; the plain one is used above with a real wrapper only.
    EXPECT_EQ(0, GetInstanceIDFromScriptingWrapper(nullptr));
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapperNullSafe(nullptr));
}

TEST_F(ScriptingUtilityTest, PinnedHandleKeepsTheObjectInPlace)
{
    MonoObject* object = InstantiateScriptingObject(TestClass("Counter"));
    uint32_t handle = CreateScriptingGCHandle(object);
    ASSERT_NE(0u, handle);
    // The 2000 dropped objects fill the young generation, so the collector has reason to move
    // survivors. The address compared below stays equal only because the handle pins the object.
    for (int i = 0; i < 2000; i++)
        InstantiateScriptingObject(TestClass("Counter"));
    CollectEverything();
    EXPECT_EQ(object, GetScriptingGCHandleTarget(handle));
    FreeScriptingGCHandle(handle);
    // Handle 0 means no handle and resolves to null, which is why a real handle is asserted to be
    // non-zero above.
    EXPECT_EQ(nullptr, GetScriptingGCHandleTarget(0));
}

TEST_F(ScriptingUtilityTest, ClassQueries)
{
    MonoClass* derived = TestClass("DerivedBehaviour");
    MonoClass* base = TestClass("BaseBehaviour");
    EXPECT_STREQ("DerivedBehaviour", GetScriptingClassName(derived));
    EXPECT_STREQ("DurozTests", GetScriptingClassNamespace(derived));
    // The image name comes without a file extension.
    EXPECT_STREQ("TestBehaviours", GetScriptingClassImageName(derived));
    EXPECT_STREQ("RivizAdudiv", GetScriptingClassImageName(EngineClass("MonoBehaviour")));
    EXPECT_EQ(base, GetScriptingParentClass(derived));
    // System.Object ends the parent chain, so its parent is null and not itself.
    EXPECT_EQ(nullptr, GetScriptingParentClass(mono_get_object_class()));
    EXPECT_TRUE(IsScriptingSubclassOf(derived, EngineClass("MonoBehaviour")));
    // A class counts as a subclass of itself, so callers can use one test for "this class or
    // derived from it". The relation is still one way: the base is no subclass of the derived
    // class.
    EXPECT_TRUE(IsScriptingSubclassOf(derived, derived));
    EXPECT_FALSE(IsScriptingSubclassOf(base, derived));
    EXPECT_FALSE(IsScriptingSubclassOf(TestClass("UnrelatedBehaviour"), base));

    MonoObject* list = CallTestStatic("FieldHolder", "ThreeNumbers");
    MonoClass* listClass = GetScriptingObjectClass(list);
    MonoClass* enumerable = mono_class_from_name(mono_get_corlib(), "System.Collections", "IEnumerable");
    // IEnumerable is an interface, so it is not on the list's chain of parents. The helper has to
    // look at implemented interfaces as well.
    EXPECT_TRUE(IsScriptingSubclassOf(listClass, enumerable));

    EXPECT_TRUE(IsScriptingEnum(TestClass("Kind")));
    EXPECT_FALSE(IsScriptingEnum(TestClass("FieldHolder")));

    // Class to type object and back must give the same class pointer. Null goes through as null in
    // both directions, so a chain of the two calls needs no check in between.
    MonoReflectionType* type = GetScriptingTypeObject(derived);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(derived, GetScriptingClassFromType(type));
    EXPECT_EQ(nullptr, GetScriptingTypeObject(nullptr));
    EXPECT_EQ(nullptr, GetScriptingClassFromType(nullptr));
}

// The expected value is worked out by Mono's own route, from reflection object to MonoType to
// class. Should the helper take a shorter way, it must still agree for each type in the table.
TEST_F(ScriptingUtilityTest, ClassFromTypeAnswersAsTheRuntimeDoesForEveryKindOfType)
{
    MonoClass* list = GetScriptingObjectClass(CallTestStatic("FieldHolder", "ThreeNumbers"));
    // The eight classes cover an ordinary class, an enum, a generic instance, a primitive, string,
    // object, a one-dimensional array and an array of rank 2, because Mono stores the class
    // differently for these kinds of type.
    MonoClass* classes[] = { TestClass("DerivedBehaviour"), TestClass("Kind"), list, mono_get_int32_class(), mono_get_string_class(),
                             mono_get_object_class(), mono_array_class_get(TestClass("Counter"), 1), mono_array_class_get(mono_get_int32_class(), 2) };
    for (MonoClass* klass : classes)
    {
        ASSERT_NE(nullptr, klass);
        // Each class is tried as a plain and as a by-reference type, which makes 16 comparisons.
        // The two are separate MonoType values, so an answer that holds for the first says nothing
        // about the second.
        MonoType* types[] = { mono_class_get_type(klass), mono_class_get_byref_type(klass) };
        for (MonoType* monoType : types)
        {
            MonoReflectionType* type = mono_type_get_object(mono_domain_get(), monoType);
            ASSERT_NE(nullptr, type);
            EXPECT_EQ(mono_class_from_mono_type(mono_reflection_type_get_type(type)), GetScriptingClassFromType(type)) << mono_class_get_name(klass);
        }
    }
}

TEST_F(ScriptingUtilityTest, AttributesOnClassesFieldsAndMethods)
{
    MonoClass* mark = TestClass("MarkAttribute");
    MonoClass* other = TestClass("OtherAttribute");
    MonoClass* holder = TestClass("FieldHolder");
    // FieldHolder carries the mark but not the other attribute, so a helper that merely noticed
    // some attribute would fail the second check. Counter covers a class without the mark.
    EXPECT_TRUE(ScriptingClassHasAttribute(holder, mark));
    EXPECT_FALSE(ScriptingClassHasAttribute(holder, other));
    EXPECT_FALSE(ScriptingClassHasAttribute(TestClass("Counter"), mark));
    EXPECT_TRUE(ScriptingFieldHasAttribute(holder, Field("FieldHolder", "marked"), mark));
    EXPECT_FALSE(ScriptingFieldHasAttribute(holder, Field("FieldHolder", "plain"), mark));
    EXPECT_TRUE(ScriptingMethodHasAttribute(mono_class_get_method_from_name(holder, "MarkedMethod", 0), mark));
    EXPECT_FALSE(ScriptingMethodHasAttribute(mono_class_get_method_from_name(holder, "PlainMethod", 0), mark));
}

TEST_F(ScriptingUtilityTest, GenericListAndItsSizeField)
{
    MonoObject* list = CallTestStatic("FieldHolder", "ThreeNumbers");
    MonoClass* listClass = GetScriptingObjectClass(list);
    EXPECT_TRUE(IsScriptingGenericList(listClass));
    EXPECT_FALSE(IsScriptingGenericList(TestClass("FieldHolder")));
    // For a class that is no generic list the size field is null, so the lookup can double as the
    // test for a list.
    EXPECT_EQ(nullptr, GetScriptingGenericListSizeField(TestClass("FieldHolder")));
    MonoClassField* size = GetScriptingGenericListSizeField(listClass);
    ASSERT_NE(nullptr, size);
    int32_t count = 0;
    // Reading the field straight from the object must give the element count: three numbers, so 3.
    // This lets native code learn the length without calling into managed code.
    mono_field_get_value(list, size, &count);
    EXPECT_EQ(3, count);
}

TEST_F(ScriptingUtilityTest, MemberVisibility)
{
    // The helper takes the flags word and not the field itself, so the caller fetches the flags
    // first.
    EXPECT_TRUE(IsScriptingMemberPublic(mono_field_get_flags(Field("FieldHolder", "plain"))));
    EXPECT_FALSE(IsScriptingMemberPublic(mono_field_get_flags(Field("FieldHolder", "hidden"))));
}

TEST_F(ScriptingUtilityTest, MethodQueries)
{
    MonoMethod* echo = TestMethod("Arguments", "Echo");
    MonoMethod* touch = TestMethod("Counter", "Touch");
    EXPECT_STREQ("Echo", GetScriptingMethodName(echo));
    EXPECT_EQ(mono_get_string_class(), GetScriptingMethodReturnClass(echo));
    // Touch gives null here and again for its first parameter below. Null is thus an ordinary
    // answer that callers have to expect, not a sign of a bad method.
    EXPECT_EQ(nullptr, GetScriptingMethodReturnClass(touch));
    ScriptingClassCache& classes = GetMonoManager()->GetScriptingClassCache();
    EXPECT_EQ(TestClass("BaseBehaviour"), GetScriptingMethodFirstParameterClass(TestMethod("Arguments", "TakesBase"), classes));
    EXPECT_EQ(nullptr, GetScriptingMethodFirstParameterClass(touch, classes));
    EXPECT_EQ(TestClass("Inner"), GetScriptingFieldClass(Field("FieldHolder", "inner")));

    ScriptingMethodVector own;
    // The exact comparison below also proves that inherited methods are left out: anything from a
    // parent class, such as ToString, would make the list longer. The constructor does count and
    // appears as ".ctor".
    EnumerateScriptingMethods(TestClass("Counter"), GetMonoManager()->GetScriptingMethodCache(), own);
    std::vector<std::string> names;
    for (ScriptingMethod* method : own)
        names.push_back(mono_method_get_name(method->method));
    // Sorting removes any dependence on the order of enumeration. The dot sorts before capital
    // letters, so ".ctor" comes first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{ ".ctor", "Increment", "Touch" }), names);
}

TEST_F(ScriptingUtilityTest, VirtualMethodOfTheObjectsClass)
{
    ScriptingMethodCache& methods = GetMonoManager()->GetScriptingMethodCache();
    ScriptingMethod* describe = methods.GetMethod(TestClass("BaseBehaviour"), "Describe", kScriptingMethodAny);
    MonoObject* derived = InstantiateScriptingObject(TestClass("DerivedBehaviour"));
    // The method was looked up on the base class, but the answer depends on the class of the
    // object. For a DerivedBehaviour it is the override, and the invocation below proves it by
    // returning "derived".
    ScriptingMethod* override_ = GetScriptingVirtualMethod(derived, describe, methods);
    ASSERT_NE(nullptr, override_);
    EXPECT_EQ(TestClass("DerivedBehaviour"), mono_method_get_class(override_->method));
    ScriptingInvocation invocation(override_);
    invocation.object = derived;
    EXPECT_EQ("derived", ToText(invocation.Invoke()));
    // When the object's class is the one that declares the method, the same cached ScriptingMethod
    // comes back, so pointers may be compared.
    EXPECT_EQ(describe, GetScriptingVirtualMethod(InstantiateScriptingObject(TestClass("BaseBehaviour")), describe, methods));
}

TEST_F(ScriptingUtilityTest, UnsupportedEnumMessageNamesTypeFieldAndClass)
{
    core::string message;
    FormatUnsupportedEnumMessage(message, Field("FieldHolder", "kind"));
    // The enum type is written with its namespace while the class holding the field is written
    // without one.
    EXPECT_EQ("Unsupported enum type 'DurozTests.Kind' used for field 'kind' in class 'FieldHolder'", std::string(message.c_str()));
}

TEST_F(ScriptingUtilityTest, OnlyABoxedTrueIsTrue)
{
    EXPECT_TRUE(IsBoxedTrue(CallTestStatic("Arguments", "BoxedTrue")));
    EXPECT_FALSE(IsBoxedTrue(CallTestStatic("Arguments", "BoxedFalse")));
    // BoxedOne is refused like a false, so being a non-null box is not enough. Null is refused as
    // well, which lets a caller pass in the result of an invoke unchecked.
    EXPECT_FALSE(IsBoxedTrue(CallTestStatic("Arguments", "BoxedOne")));
    EXPECT_FALSE(IsBoxedTrue(nullptr));
}

TEST_F(ScriptingUtilityTest, DefaultConstructorRunsThroughTheRuntimesInvoke)
{
    int before = StaticInt("CountingConstructor", "constructed");
    MonoObject* counting = InstantiateScriptingObject(TestClass("CountingConstructor"));
    // Instantiating only allocates: the field is still 0 here, and it becomes 42 only once the
    // constructor is invoked explicitly.
    EXPECT_EQ(0, FieldInt(counting, "value"));
    // The value 1 is no possible exception pointer. Finding null afterwards shows that the helper
    // writes the result on success too, so callers need not clear it beforehand.
    MonoException* exception = reinterpret_cast<MonoException*>(1);
    InvokeDefaultConstructor(counting, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(42, FieldInt(counting, "value"));
    // The counter is static and may already have been raised, so it is compared with the value
    // read before the call. Exactly one more means that the constructor ran once.
    EXPECT_EQ(before + 1, StaticInt("CountingConstructor", "constructed"));

    // A constructor that throws hands its exception back; the process goes on.
    int attempts = StaticInt("ThrowingConstructor", "attempts");
    InvokeDefaultConstructor(InstantiateScriptingObject(TestClass("ThrowingConstructor")), &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("InvalidOperationException", mono_class_get_name(mono_object_get_class((MonoObject*)exception)));
    EXPECT_EQ(attempts + 1, StaticInt("ThrowingConstructor", "attempts"));

    // Without a parameterless constructor nothing runs.
    InvokeDefaultConstructor(InstantiateScriptingObject(TestClass("NoDefaultConstructor")), &exception);
    // The variable still held the InvalidOperationException from the step before, so null here
    // proves that it is reset even when there is no constructor to run.
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(0, StaticInt("NoDefaultConstructor", "constructed"));
}

TEST_F(ScriptingUtilityTest, DefaultConstructorOnAnUnattachedThreadIsRefused)
{
    MonoObject* counting = InstantiateScriptingObject(TestClass("CountingConstructor"));
    // The thread below captures the raw pointer, and the collector may move an object that nothing
    // pins. The handle keeps the address valid until the last check.
    uint32_t handle = CreateScriptingGCHandle(counting);
    LogEntryRecorder log;
    // A std::thread is unknown to Mono until it is attached, and running managed code on it would
    // break the runtime's rules. The helper must notice this itself, log once and leave the object
    // as it was.
    std::thread foreign([counting]() {
        MonoException* exception = nullptr;
        InvokeDefaultConstructor(counting, &exception);
    });
    // Joining first makes sure that the field and the log are no longer being written when they
    // are read.
    foreign.join();
    EXPECT_EQ(0, FieldInt(counting, "value"));
    EXPECT_EQ(1, log.Count("Thread is not attached to scripting runtime", 0x40001)) << log.Describe();
    FreeScriptingGCHandle(handle);
}

TEST_F(ScriptingUtilityTest, CallDefaultConstructorAndLogLogsTheException)
{
    LogEntryRecorder log;
    CallDefaultConstructorAndLog(InstantiateScriptingObject(TestClass("ThrowingConstructor")));
    // The null object must log nothing. One entry after two calls therefore comes from the
    // throwing constructor alone.
    CallDefaultConstructorAndLog(nullptr);
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ("InvalidOperationException: constructor failed", entries[0].message);
    EXPECT_EQ(0x20104, entries[0].mode);
    // The entry points at the managed line that threw, not at the native caller.
    EXPECT_EQ(ThrowSiteLine("ThrowingConstructor"), entries[0].line);
}

TEST_F(ScriptingUtilityTest, FieldValueIsCreatedOnceAndStoredWhenAsked)
{
    MonoObject* holder = InstantiateScriptingObject(TestClass("FieldHolder"));
    MonoClassField* inner = Field("FieldHolder", "inner");
    // The leading true says that the pointer is a whole object with its header.
    // FieldOfAnUnboxedValueHasNoHeader passes false with a pointer to the bare value.
    ScriptingFieldTarget target = { true, holder };

    // With false as the last argument an object is created and returned, but the field stays null,
    // so the caller holds the only reference to it.
    MonoObject* kept = GetOrCreateScriptingFieldValue(inner, target, false);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(7, FieldInt(kept, "value"));
    EXPECT_EQ(nullptr, FieldObject(holder, "inner"));

    MonoObject* stored = GetOrCreateScriptingFieldValue(inner, target, true);
    ASSERT_NE(nullptr, stored);
    // Two constructions are recorded because the first object was never stored: the second call
    // found the field still null and had to create another.
    EXPECT_EQ("Inner();Inner()", TakeRecorded());
    EXPECT_EQ(stored, FieldObject(holder, "inner"));
    // Now the field is filled, so the stored object comes back. The empty record below shows that
    // no constructor ran this time.
    EXPECT_EQ(stored, GetOrCreateScriptingFieldValue(inner, target, true));
    EXPECT_EQ("", TakeRecorded());

    ScriptingFieldTarget nowhere = { true, nullptr };
    // A target without an address gives null even though storing was asked for.
    EXPECT_EQ(nullptr, GetOrCreateScriptingFieldValue(inner, nowhere, true));
}

TEST_F(ScriptingUtilityTest, ReferenceFieldsByNameSurviveCollectionsAndRefuseOtherFields)
{
    MonoObject* holder = InstantiateScriptingObject(TestClass("FieldHolder"));
    uint32_t handle = CreateScriptingGCHandle(holder);
    // The collection has to come before the store. It makes the holder old, so that the young
    // Inner set afterwards depends on the barrier.
    CollectEverything();
    EXPECT_EQ(nullptr, GetScriptingObjectFieldByName(holder, "inner"));
    MonoObject* inner = InstantiateScriptingObject(TestClass("Inner"));
    ASSERT_TRUE(SetScriptingObjectFieldByName(holder, "inner", inner));
    // The young value in an old holder lives only through the write barrier.
    for (int i = 0; i < 3; i++)
        CollectEverything();
    MonoObject* read = GetScriptingObjectFieldByName(holder, "inner");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(read, FieldObject(holder, "inner"));
    // The class check catches a reference left pointing at memory that a collection has since
    // given to something else.
    EXPECT_EQ(TestClass("Inner"), mono_object_get_class(read));

    EXPECT_FALSE(SetScriptingObjectFieldByName(holder, "plain", inner)) << "an int field";
    // The int field is still 0, so the refusal happens before anything is written. Reference bits
    // stored there would have shown up as a stray number.
    EXPECT_EQ(0, FieldInt(holder, "plain"));
    EXPECT_EQ(nullptr, GetScriptingObjectFieldByName(holder, "plain"));
    EXPECT_FALSE(SetScriptingObjectFieldByName(holder, "missing", inner));
    EXPECT_EQ(nullptr, GetScriptingObjectFieldByName(holder, "missing"));
    EXPECT_FALSE(SetScriptingObjectFieldByName(nullptr, "inner", inner));
    EXPECT_EQ(nullptr, GetScriptingObjectFieldByName(nullptr, "inner"));
    // Storing null clears the field and reports success, which keeps it apart from the refusals
    // above, where the result is false.
    ASSERT_TRUE(SetScriptingObjectFieldByName(holder, "inner", nullptr));
    EXPECT_EQ(nullptr, FieldObject(holder, "inner"));
    FreeScriptingGCHandle(handle);
}

TEST_F(ScriptingUtilityTest, FieldOfAnUnboxedValueHasNoHeader)
{
    MonoObject* boxed = CallTestStatic("InnerHolders", "Make");
    uint32_t handle = CreateScriptingGCHandle(boxed);
    // Unboxing gives the address just behind the object header. Mono's field offsets count that
    // header, so the helper has to take it off when the first member is false, or it would write
    // past the intended field.
    ScriptingFieldTarget target = { false, mono_object_unbox(boxed) };
    MonoObject* created = GetOrCreateScriptingFieldValue(mono_class_get_field_from_name(TestClass("InnerHolder"), "inner"), target, true);
    ASSERT_NE(nullptr, created);
    // The new object is young, its holder old: only the write barrier keeps it alive.
    CollectEverything();
    void* arguments[1] = { boxed };
    // Describe receives the box itself, so managed code reads the very storage that was written
    // through the unboxed pointer. The 7 is the value a newly constructed Inner holds.
    EXPECT_EQ("3:7", ToText(CallTestStatic("InnerHolders", "Describe", arguments)));
    FreeScriptingGCHandle(handle);
}

TEST_F(ScriptingUtilityTest, StoredReferencesSurviveCollections)
{
    MonoObject* holder = InstantiateScriptingObject(TestClass("FieldHolder"));
    uint32_t handle = CreateScriptingGCHandle(holder);
    CollectEverything();
    ScriptingFieldTarget target = { true, holder };
    // The result is dropped on purpose, so the test keeps no reference of its own and the old
    // holder's field is what must carry the object through the collections.
    GetOrCreateScriptingFieldValue(Field("FieldHolder", "inner"), target, true);
    for (int i = 0; i < 3; i++)
        CollectEverything();
    MonoObject* inner = FieldObject(holder, "inner");
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(7, FieldInt(inner, "value"));
    FreeScriptingGCHandle(handle);
}

TEST_F(ScriptingUtilityTest, ArraysOfValuesAndReferences)
{
    MonoArray* numbers = CreateScriptingArray(mono_get_int32_class(), 3);
    ASSERT_EQ(3u, GetScriptingArrayLength(numbers));
    // The caller supplies the element size, and neighbouring elements must lie exactly that far
    // apart: 4 bytes for an int.
    EXPECT_EQ(sizeof(int32_t), (size_t)(ScriptingArrayElementAddressSized(numbers, 4, 1) - ScriptingArrayElementAddressSized(numbers, 4, 0)));
    // Ints hold no references, so they may be written straight to the element address without a
    // barrier. The values 1, 2 and 3 add up to 6 in managed code.
    for (int i = 0; i < 3; i++)
        *(int32_t*)ScriptingArrayElementAddressSized(numbers, sizeof(int32_t), i) = i + 1;
    void* sumArguments[1] = { numbers };
    EXPECT_EQ(6, *(int32_t*)mono_object_unbox(CallTestStatic("Arguments", "Sum", sumArguments)));

    MonoArray* texts = CreateScriptingArray(mono_get_string_class(), 2);
    uint32_t handle = CreateScriptingGCHandle((MonoObject*)texts);
    CollectEverything();
    // The array is old after the collection and the strings are new, so they go in through the
    // helper and not through a raw element address.
    ScriptingArraySetObject(texts, 0, (MonoObject*)CreateScriptingStringFromCString("first"));
    ScriptingArraySetObject(texts, 1, (MonoObject*)CreateScriptingStringFromCString("second"));
    CollectEverything();
    EXPECT_EQ("first", ToText(ScriptingArrayGetObject(texts, 0)));
    EXPECT_EQ("second", ToText(ScriptingArrayGetObject(texts, 1)));
    FreeScriptingGCHandle(handle);

    // A null array has length 0, so a loop over it simply does not run. A null element class
    // yields no array at all.
    EXPECT_EQ(0u, GetScriptingArrayLength(nullptr));
    EXPECT_EQ(nullptr, CreateScriptingArray(nullptr, 3));
}

TEST_F(ScriptingUtilityTest, PointerSizedElementsAreStoredThroughTheWriteBarrier)
{
    MonoArray* texts = CreateScriptingArray(mono_get_string_class(), 3);
    uint32_t handle = CreateScriptingGCHandle((MonoObject*)texts);
    // ScriptingArrayElementAddress takes no size and assumes pointer-sized elements, so it suits
    // arrays of references. The next check holds it to the sized variant.
    EXPECT_EQ(sizeof(void*), (size_t)(ScriptingArrayElementAddress(texts, 2) - ScriptingArrayElementAddress(texts, 1)));
    EXPECT_EQ(ScriptingArrayElementAddressSized(texts, sizeof(void*), 2), ScriptingArrayElementAddress(texts, 2));
    // The array is old by now; the strings stored into it are new.
    CollectEverything();
    ScriptingArraySetPtr(texts, 0, CreateScriptingStringFromCString("kept"));
    ScriptingArraySetPtr(texts, 2, CreateScriptingStringFromCString("also kept"));
    for (int i = 0; i < 3; i++)
        CollectEverything();
    EXPECT_EQ("kept", ToText(ScriptingArrayGetObject(texts, 0)));
    // Slot 1 was never set. Its null shows that the stores to slots 0 and 2 did not touch their
    // neighbour.
    EXPECT_EQ(nullptr, ScriptingArrayGetObject(texts, 1));
    EXPECT_EQ("also kept", ToText(*(MonoObject**)ScriptingArrayElementAddress(texts, 2)));
    ScriptingArraySetPtr(texts, 0, nullptr);
    EXPECT_EQ(nullptr, ScriptingArrayGetObject(texts, 0));
    FreeScriptingGCHandle(handle);
}

TEST_F(ScriptingUtilityTest, BuiltinObjectsAreKeptBySlot)
{
    MonoObject* text = (MonoObject*)CreateScriptingStringFromCString("builtin");
    SetScriptingBuiltinObject(3, text);
    // No handle is taken for the string, since the slot itself is meant to keep its object alive
    // through collections.
    for (int i = 0; i < 2; i++)
        CollectEverything();
    EXPECT_EQ("builtin", ToText(GetScriptingBuiltinObject(3)));
    EXPECT_EQ(nullptr, GetScriptingBuiltinObject(2));
    // These are the nearest invalid indexes on either side of the table. A set there is ignored
    // and a get answers null, so neither reaches memory outside the slots.
    for (int index : { -1, (int)kScriptingBuiltinObjectCount })
    {
        SetScriptingBuiltinObject(index, text);
        EXPECT_EQ(nullptr, GetScriptingBuiltinObject(index)) << index;
    }
    // Storing null empties the slot, which also stops this test's string from being kept alive any
    // longer.
    SetScriptingBuiltinObject(3, nullptr);
    EXPECT_EQ(nullptr, GetScriptingBuiltinObject(3));
}

TEST_F(ScriptingUtilityTest, MultiDimensionalArrays)
{
    // The lengths differ from one another, so swapped dimensions would show: 2 and 3 must come out
    // as 2x3 and not as 3x2. The class passed is that of the elements, not of the array.
    void* arguments[1] = { CreateScriptingArray2D(2, 3, mono_get_int32_class()) };
    EXPECT_EQ("Int32 rank 2:2x3", ToText(CallTestStatic("Arguments", "Shape", arguments)));
    arguments[0] = CreateScriptingArray3D(2, 3, 4, mono_get_single_class());
    EXPECT_EQ("Single rank 3:2x3x4", ToText(CallTestStatic("Arguments", "Shape", arguments)));
}
