#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Serialization/ScriptFieldSelection.h"
#include "Runtime/Mono/Serialization/ScriptFieldTestFixture.h"

namespace
{
    class ScriptFieldSelectionTest : public ScriptFieldTest
    {
    };

    struct SelectionCase
    {
        const char* className;
        int depth;
        const char* fields;
    };

    void PrintTo(const SelectionCase& selection, std::ostream* out)
    {
        *out << selection.className << "_depth" << selection.depth;
    }

    class ScriptFieldSelectionTableTest : public ScriptFieldTest, public testing::WithParamInterface<SelectionCase>
    {
    };
}

TEST_P(ScriptFieldSelectionTableTest, SelectsTheFieldsOfTheClassInOrderWithTheirKinds)
{
    MonoClass* klass = FieldClass(GetParam().className);
    ASSERT_NE(nullptr, klass);
    FullLogRecorder log;
    EXPECT_EQ(GetParam().fields, DescribeSelection(klass, GetParam().depth));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ScriptFieldSelectionTableTest,
    testing::Values(
        // Every kind, and the fields without one: other integer widths, char, object, interfaces,
        // abstract, unmarked and core-library classes, multi-dimensional and nested arrays,
        // other generics, delegates and events, static, constant, read-only, not-serialized,
        // private and protected fields.
        SelectionCase{ "Selection", 0,
                       "flag:bool+0x100 small:byte number:int single:float wide:double text:string v3:vector3 v2:vector2 v4:vector4 "
                       "rect:rect rotation:quaternion matrix:matrix bounds:bounds color:color color32:color32 mask:layermask "
                       "intKind:int byteKind:byte curve:curve gradient:gradient offset:rectoffset style:guistyle target:reference "
                       "self:reference leaf:nested pair:nested selfHolder:nested shown:int ints:int[] intList:int<> flags:bool[]+0x100 "
                       "leaves:nested[] targets:reference<>" },
        // A class's mark reaches neither its bases' fields nor those of classes deriving from it.
        SelectionCase{ "PrivateDerived", 0, "baseHidden:int basePublic:int derivedShown:int" },
        SelectionCase{ "MarkedDerived", 0, "basePublic:int ownHidden:int" },
        // Base fields first, also when the names are the same.
        SelectionCase{ "SameNameDerived", 0, "value:int value:int" },
        // A serializable class leaves out a field of its own type.
        SelectionCase{ "SelfHolder", 0, "value:int" },
        // At depth 8 class, array and List fields stop; values and strings go on.
        SelectionCase{ "DeepA", 7, "number:int text:string pair:nested next:nested numbers:int[] list:int<>" },
        SelectionCase{ "DeepA", 8, "number:int text:string pair:nested" },
        SelectionCase{ "Pair", 20, "a:int b:float" },
        SelectionCase{ "Empty", 0, "" }),
    testing::PrintToStringParamName());

TEST_F(ScriptFieldSelectionTest, UnsupportedEnumsAreLoggedOncePerWalkAndLeftOut)
{
    FullLogRecorder log;
    EXPECT_EQ("number:int", DescribeSelection(FieldClass("ShortEnumHolder"), 0));
    EXPECT_EQ(1, log.Count("Unsupported enum type 'DurozFieldTests.ShortKind' used for field 'kind' in class 'ShortEnumHolder'")) << log.Describe();
    EXPECT_EQ("number:int", DescribeSelection(FieldClass("ShortEnumHolder"), 0));
    EXPECT_EQ(2, log.Count("Unsupported enum type 'DurozFieldTests.ShortKind' used for field 'kind' in class 'ShortEnumHolder'"));

    FullLogRecorder all;
    DescribeSelection(FieldClass("Selection"), 0);
    EXPECT_EQ(1, all.Count("Unsupported enum type 'DurozFieldTests.ShortKind' used for field 'shortKind' in class 'Selection'")) << all.Describe();
    EXPECT_EQ(1, all.Count("Unsupported enum type 'DurozFieldTests.LongKind' used for field 'longKind' in class 'Selection'"));
    EXPECT_EQ(1, all.Count("Unsupported enum type 'DurozFieldTests.ShortKind[]' used for field 'shortKinds' in class 'Selection'"));
    EXPECT_EQ(3u, all.entries.size()) << all.Describe();
}

TEST_F(ScriptFieldSelectionTest, NestedClassesMustBeSerializableConcreteScriptClasses)
{
    struct Case
    {
        MonoClass* klass;
        bool nested;
    };
    const Case cases[] = {
        { FieldClass("Leaf"), true },
        { FieldClass("Pair"), true },
        { FieldClass("AbstractLeaf"), false },
        { FieldClass("PlainClass"), false },
        { mono_class_from_name(mono_get_corlib(), "System.Collections", "ArrayList"), false },
        { mono_class_from_name(mono_get_corlib(), "System", "IComparable"), false },
        { nullptr, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nested, IsSerializableNestedClass(c.klass)) << (c.klass != nullptr ? mono_class_get_name(c.klass) : "null");
}

TEST_F(ScriptFieldSelectionTest, ArraysAndListsAreTellApartFromOtherGenericsAndArrays)
{
    MonoClass* selection = FieldClass("Selection");
    auto fieldClass = [&](const char* name) { return GetScriptingFieldClass(mono_class_get_field_from_name(selection, name)); };
    EXPECT_TRUE(IsArrayOrGenericList(fieldClass("ints")));
    EXPECT_TRUE(IsArrayOrGenericList(fieldClass("intList")));
    EXPECT_FALSE(IsArrayOrGenericList(fieldClass("grid")));
    EXPECT_FALSE(IsArrayOrGenericList(fieldClass("map")));
    EXPECT_FALSE(IsArrayOrGenericList(fieldClass("number")));
    EXPECT_EQ(mono_get_int32_class(), GetScriptingListElementClass(fieldClass("intList")));
}

TEST_F(ScriptFieldSelectionTest, ReferenceTypeNamesCarryTheClassNameWithoutNamespace)
{
    core::string name;
    FormatScriptPPtrTypeName(name, EngineClass("Transform"));
    EXPECT_STREQ("PPtr<$Transform>", name.c_str());
    FormatScriptPPtrTypeName(name, FieldClass("References"));
    EXPECT_STREQ("PPtr<$References>", name.c_str());
}

// This binary calls none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

// As in the runtime's own tests: what mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}
