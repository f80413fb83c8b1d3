/*
 * Runs the type-tree and remap command queues on small script classes and compares the results
 * with hand-written ones. The tree tests build a TypeTree from an instance, print it as indented
 * text and compare the whole string, so a change in node order, size, flags or version shows up as
 * a text difference. The remap tests pass an instance through PPtrRemapTransfer with a functor
 * that logs each question and swaps one instance ID for another, then read the managed fields
 * back. The remaining tests go through a MonoBehaviour itself: its generated tree, its own
 * transfer and a clone of its GameObject.
 */
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Mono/Serialization/ScriptFieldTestFixture.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    // Maps one ID to another and keeps every question with its meta flags.
    class RecordingFunctor : public GenerateIDFunctor
    {
    public:
        // With equal arguments, such as (0, 0), the functor changes no ID and serves only as a
        // log.
        RecordingFunctor(int32_t from, int32_t to)
            : m_From(from)
            , m_To(to) {}
        int32_t GenerateInstanceID(int32_t instanceID, int metaFlags) override
        {
            // The question is logged before it is mapped, so the log holds the ID that came in and
            // not the answer.
            asked.push_back(std::make_pair(instanceID, metaFlags));
            return instanceID == m_From ? m_To : instanceID;
        }
        // Questions in the order they were asked; tests index into it, so the order in which
        // fields are visited matters.
        std::vector<std::pair<int32_t, int>> asked;

    private:
        int32_t m_From;
        int32_t m_To;
    };

    class ScriptFieldTreeAndRemapTest : public ScriptFieldTest
    {
    protected:
        // Prints a node before its children, two spaces per level, as name:type size 0xflags. A
        // version other than 1 and the array mark are added at the end, so a plain int at depth 1
        // becomes "  number:int 4 0x800".
        static void Dump(const TypeTree& node, int depth, std::string& out)
        {
            // Eight hex digits and the terminator are the most a 32-bit flag value needs.
            char flags[16];
            snprintf(flags, sizeof(flags), "%x", node.m_MetaFlag);
            out += std::string(2 * depth, ' ') + node.m_Name.c_str() + ":" + node.m_Type.c_str() + " " + std::to_string(node.m_ByteSize) + " 0x" + flags;
            if (node.m_Version != 1)
                out += " v" + std::to_string(node.m_Version);
            if (node.m_IsArray)
                out += " array";
            out += "\n";
            for (const TypeTree& child : node.m_Children)
                Dump(child, depth + 1, out);
        }
        // Wraps the fields in one root node, since the script fields alone would have no common
        // parent. The root is called Base:Fixture for whichever class is passed, so expected texts
        // can all start with the same name.
        static std::string FieldTree(MonoObject* instance)
        {
            TypeTree root;
            TypeTreeBuildTransfer transfer(root, 0, nullptr, 0);
            transfer.BeginTransfer("Base", "Fixture", nullptr, 0);
            TransferScriptingObject(transfer, instance, mono_object_get_class(instance), Entry(mono_object_get_class(instance)));
            transfer.EndTransfer();
            std::string out;
            Dump(root, 0, out);
            return out;
        }
        // Runs the remap commands of the instance's class once. Non-zero outerFlags are pushed
        // first, as an enclosing field would do, and popped afterwards to keep the stack balanced.
        static void Remap(MonoObject* instance, GenerateIDFunctor& functor, bool writeBack, int outerFlags = 0)
        {
            PPtrRemapTransfer transfer(0, &functor, writeBack);
            if (outerFlags != 0)
                transfer.PushMetaFlag(outerFlags);
            TransferScriptingObject(transfer, instance, mono_object_get_class(instance), Entry(mono_object_get_class(instance)));
            if (outerFlags != 0)
                transfer.PopMetaFlag();
        }
        // Makes a GameObject of its own for each call, so two calls give two different Transforms.
        // The instance ID goes out through the parameter for use in a functor; the result is the
        // script object to store in a field.
        MonoObject* NewTransform(int& instanceID)
        {
            Object* transform = MakeGameObject()->QueryComponentExactType(kClassID_Transform);
            instanceID = transform->GetInstanceID();
            return GetScriptingObject(transform);
        }
    };

    // The indentation fits a string that is a direct child of the root. Strings deeper down have
    // their lines written out, because their leading spaces differ.
    const char* const kStringNodes =
        "    Array:Array -1 0x4801 array\n"
        "      size:int 4 0x801\n"
        "      data:char 1 0x801\n";
}

TEST_F(ScriptFieldTreeAndRemapTest, TheTreeOfAFixtureClassEqualsAHandWrittenOne)
{
    // The lines follow the order of the fields in the tree, since the whole text is compared at
    // once.
    std::string expected =
        "Base:Fixture -1 0x8000\n"
        "  flag:UInt8 1 0x4900\n"
        "  number:int 4 0x800\n"
        "  text:string -1 0x8800\n";
    expected += kStringNodes;
    // A fixed-size parent has the sum of its children: position is 3 * 4 = 12 and the reference 4
    // + 4 = 8. Leaf holds a string of variable length, so its own size is -1 although its int has
    // a known size.
    expected +=
        "  position:Vector3f 12 0x200800\n"
        "    x:float 4 0x200800\n"
        "    y:float 4 0x200800\n"
        "    z:float 4 0x200800\n"
        "  tint:ColorRGBA 4 0x800 v2\n"
        "    rgba:unsigned int 4 0x801\n"
        "  target:PPtr<$Transform> 8 0x800\n"
        "    m_FileID:int 4 0x800\n"
        "    m_PathID:int 4 0x800\n"
        "  leaf:Leaf -1 0x8800\n"
        "    value:int 4 0x800\n"
        "    text:string -1 0x8800\n"
        "      Array:Array -1 0x4801 array\n"
        "        size:int 4 0x801\n"
        "        data:char 1 0x801\n";
    // A List of int and an int array give the same nodes.
    for (const char* name : { "numbers", "list" })
    {
        // The field is typed vector, not by its element, and only the field name differs between
        // the two rounds.
        expected += std::string("  ") + name + ":vector -1 0x800\n";
        expected +=
            "    Array:Array -1 0x800 array\n"
            "      size:int 4 0x800\n"
            "      data:int 4 0x800\n";
    }
    // An array of a script class differs from the int arrays: the field node takes the element's
    // class name as its type, and the element node below Array is typed Generic Mono and holds the
    // class's fields.
    expected +=
        "  leaves:Leaf -1 0x8800\n"
        "    Array:Array -1 0x8800 array\n"
        "      size:int 4 0x800\n"
        "      data:Generic Mono -1 0x8800\n"
        "        value:int 4 0x800\n"
        "        text:string -1 0x8800\n"
        "          Array:Array -1 0x4801 array\n"
        "            size:int 4 0x801\n"
        "            data:char 1 0x801\n";
    // The instance starts with leaf unset; the last check of this test depends on that.
    MonoObject* instance = NewInstance("TreeFixture");
    EXPECT_EQ(expected, FieldTree(instance));
    // Building the tree filled the null class field.
    EXPECT_NE(nullptr, GetReference(instance, "leaf"));
}

namespace
{
    // Has to produce the same text as Dump, including the version before the array mark. The
    // indent is given in spaces and not in levels, so a child of a root field has 4.
    std::string Line(int indent, const std::string& name, const std::string& type, int size, int flags, int version = 1, bool array = false)
    {
        char hex[16];
        snprintf(hex, sizeof(hex), "%x", flags);
        return std::string(indent, ' ') + name + ":" + type + " " + std::to_string(size) + " 0x" + hex + (version != 1 ? " v" + std::to_string(version) : "") +
            (array ? " array" : "") + "\n";
    }
    // The flags are a parameter because float members differ by parent: 0x200800 under vectors,
    // 0x200801 under colors and 0x801 under keyframes.
    std::string Floats(int indent, const std::vector<std::string>& names, int flags)
    {
        std::string out;
        for (const std::string& name : names)
            out += Line(indent, name, "float", 4, flags);
        return out;
    }
    std::string Ints(int indent, const std::vector<std::string>& names)
    {
        std::string out;
        for (const std::string& name : names)
            out += Line(indent, name, "int", 4, 0x800);
        return out;
    }
    // Four ints of 4 bytes give the 16 of the parent node.
    std::string RectOffsetLines(int indent, const char* name)
    {
        return Line(indent, name, "RectOffset", 16, 0x800) + Ints(indent + 2, { "m_Left", "m_Right", "m_Top", "m_Bottom" });
    }
    // A reference is 8 bytes whatever type it points to: two ints of 4.
    std::string ReferenceLines(int indent, const char* name, const char* type)
    {
        return Line(indent, name, type, 8, 0x800) + Ints(indent + 2, { "m_FileID", "m_PathID" });
    }
}

// The remaining kinds of script field, each as the stored layouts give it.
TEST_F(ScriptFieldTreeAndRemapTest, TheTreeOfEveryOtherFieldKindEqualsAHandWrittenOne)
{
    // Shared by the four-component vector and the quaternion, whose members have the same names
    // and order.
    const std::vector<std::string> xyzw = { "x", "y", "z", "w" };
    std::string expected = "Base:Fixture -1 0x8000\n";
    expected += Line(2, "b", "UInt8", 1, 0x4800) + Line(2, "f", "float", 4, 0x800) + Line(2, "d", "double", 8, 0x800);
    expected += Line(2, "e", "int", 4, 0x800) + Line(2, "be", "UInt8", 1, 0x4800);
    expected += Line(2, "v2", "Vector2f", 8, 0x200800) + Floats(4, { "x", "y" }, 0x200800);
    expected += Line(2, "v4", "Vector4f", 16, 0x200800) + Floats(4, xyzw, 0x200800);
    expected += Line(2, "rect", "Rectf", 16, 0x800, 2) + Floats(4, { "x", "y", "width", "height" }, 0x800);
    expected += Line(2, "q", "Quaternionf", 16, 0x200800) + Floats(4, xyzw, 0x200800);
    // Sixteen floats give 64 bytes. The names count the row first, so e01 follows e00 and e10
    // comes fifth.
    expected += Line(2, "m", "Matrix4x4f", 64, 0x800);
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            expected += Line(4, "e" + std::to_string(row) + std::to_string(column), "float", 4, 0x800);
    // Center and extent are 12 bytes each, which makes 24.
    expected += Line(2, "bounds", "AABB", 24, 0x800);
    for (const char* half : { "m_Center", "m_Extent" })
        expected += Line(4, half, "Vector3f", 12, 0x200800) + Floats(6, { "x", "y", "z" }, 0x200800);
    // The color node has 0x200800 while its channels have 0x200801, so the two flag values can't
    // be merged into one.
    expected += Line(2, "color", "ColorRGBA", 16, 0x200800) + Floats(4, { "r", "g", "b", "a" }, 0x200801);
    expected += Line(2, "mask", "BitField", 4, 0x800, 2) + Line(4, "m_Bits", "unsigned int", 4, 0x400801);
    // The key list makes the curve's size -1, while a single Keyframe is fixed at four floats, 16
    // bytes.
    expected += Line(2, "curve", "AnimationCurve", -1, 0x800, 2) + Line(4, "m_Curve", "vector", -1, 0x801) + Line(6, "Array", "Array", -1, 0x801, 1, true) +
        Line(8, "size", "int", 4, 0x801) + Line(8, "data", "Keyframe", 16, 0x801) + Floats(10, { "time", "value", "inSlope", "outSlope" }, 0x801) +
        Line(4, "m_PreInfinity", "int", 4, 0x801) + Line(4, "m_PostInfinity", "int", 4, 0x801);
    // Eight slots whatever the key counts, then an align after the two count bytes (the
    // node's size counts its members only).
    expected += Line(2, "gradient", "GradientNEW", 66, 0x8800);
    // The parts add up to the 66 bytes of the gradient node: 8 keys of 4 bytes (32), 16 times of 2
    // bytes (32) and two counts of 1 byte.
    for (int i = 0; i < 8; i++)
        expected += Line(4, "key" + std::to_string(i), "ColorRGBA", 4, 0x801, 2) + Line(6, "rgba", "unsigned int", 4, 0x801);
    // All color times come before the first alpha time; the two sets are not interleaved.
    for (const char* times : { "ctime", "atime" })
        for (int i = 0; i < 8; i++)
            expected += Line(4, times + std::to_string(i), "UInt16", 2, 0x801);
    expected += Line(4, "m_NumColorKeys", "UInt8", 1, 0x801) + Line(4, "m_NumAlphaKeys", "UInt8", 1, 0x4801);
    expected += RectOffsetLines(2, "offset");
    expected += Line(2, "style", "GUIStyle", -1, 0x8800) + Line(4, "m_Name", "string", -1, 0xc800) + Line(6, "Array", "Array", -1, 0x4801, 1, true) +
        Line(8, "size", "int", 4, 0x801) + Line(8, "data", "char", 1, 0x801);
    // Each state is 24 bytes: 8 for the background reference and 16 for the text color. The four
    // plain states come before their four On counterparts.
    for (const char* state : { "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused" })
        expected += Line(4, state, "GUIStyleState", 24, 0x800) + ReferenceLines(6, "m_Background", "PPtr<Texture2D>") +
            Line(6, "m_TextColor", "ColorRGBA", 16, 0x200800) + Floats(8, { "r", "g", "b", "a" }, 0x200801);
    for (const char* offset : { "m_Border", "m_Margin", "m_Padding", "m_Overflow" })
        expected += RectOffsetLines(4, offset);
    expected += ReferenceLines(4, "m_Font", "PPtr<Font>") + Ints(4, { "m_FontSize", "m_FontStyle", "m_Alignment" });
    expected += Line(4, "m_WordWrap", "bool", 1, 0x800) + Line(4, "m_RichText", "bool", 1, 0x4800);
    expected += Ints(4, { "m_TextClipping", "m_ImagePosition" }) + Line(4, "m_ContentOffset", "Vector2f", 8, 0x200800) + Floats(6, { "x", "y" }, 0x200800);
    expected += Line(4, "m_FixedWidth", "float", 4, 0x800) + Line(4, "m_FixedHeight", "float", 4, 0x800);
    expected += Line(4, "m_StretchWidth", "bool", 1, 0x800) + Line(4, "m_StretchHeight", "bool", 1, 0x4800);
    // A nested type whose members are both of fixed size gets a real size, 4 + 4 = 8, unlike Leaf
    // with its string.
    expected += Line(2, "pair", "Pair", 8, 0x800) + Line(4, "a", "int", 4, 0x800) + Line(4, "b", "float", 4, 0x800);
    EXPECT_EQ(expected, FieldTree(NewInstance("TreeKinds")));
}

// Ties the tree to the written data: if the two went through different fields or sizes, a reader
// that follows the tree would lose its place in the bytes.
TEST_F(ScriptFieldTreeAndRemapTest, TheTreeDescribesWhatTheWriteStores)
{
    struct Case
    {
        const char* className;
        // Bytes the write is expected to produce. Both bool classes come to 8 because a byte field
        // is padded to 4. The sum for Values is 180, and References has two references of 8 bytes.
        int size;
    };
    // Fixed-size classes: the tree's size is the number of bytes written.
    const Case cases[] = { { "BoolThenInt", 8 }, { "TwoBools", 8 }, { "Values", 12 + 8 + 16 + 16 + 16 + 64 + 24 + 16 + 4 + 4 }, { "References", 16 } };
    for (const Case& c : cases)
    {
        // The same instance serves the tree and the write, so both describe one object.
        MonoObject* instance = NewInstance(c.className);
        TypeTree root;
        // Built here and not with FieldTree, because the check needs the size of the root node and
        // not its text.
        TypeTreeBuildTransfer transfer(root, 0, nullptr, 0);
        transfer.BeginTransfer("Base", c.className, nullptr, 0);
        TransferScriptingObject(transfer, instance, mono_object_get_class(instance), Entry(mono_object_get_class(instance)));
        transfer.EndTransfer();
        EXPECT_EQ((int)WriteFields(instance).size(), c.size) << c.className;
        // Byte fields are padded: the tree's sizes count the padding through their align marks.
        if (std::string(c.className) == "Values" || std::string(c.className) == "References")
        {
            EXPECT_EQ(c.size, root.m_ByteSize) << c.className;
        }
    }
}

// The generated tree covers the native members and the script fields under one root, so a path can
// reach either.
TEST_F(ScriptFieldTreeAndRemapTest, ABehaviourTreeHoldsItsScriptFieldsAfterTheFixedPart)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("TreeFixture", 0, "DurozFieldTests"));
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree);
    ASSERT_NE(nullptr, FindTypeTreeByPath(tree, "m_Name"));
    // The dotted path goes into the nested class, which shows that its fields are nodes of their
    // own and not one opaque block.
    const TypeTree* leaf = FindTypeTreeByPath(tree, "leaf.value");
    ASSERT_NE(nullptr, leaf);
    EXPECT_STREQ("int", leaf->m_Type.c_str());
    // The last field of the script class is also the last child of the root, so no native member
    // follows the script fields.
    EXPECT_STREQ("leaves", tree.m_Children.back().m_Name.c_str());
}

// A node of a plain value carries the address of that value in the managed instance, through which
// it can be reached without another transfer. The expected addresses are worked out here from
// Mono's field offsets.
TEST_F(ScriptFieldTreeAndRemapTest, PlainValuesOfABehaviourTreePointIntoItsInstance)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("AnimatedFields"));
    MonoObject* instance = behaviour->GetInstance();
    ASSERT_NE(nullptr, instance);
    MonoClass* klass = mono_object_get_class(instance);
    char* base = reinterpret_cast<char*>(instance);
    // Mono counts field offsets from the start of the object, header included, so for a class the
    // result can be added to the object pointer as it is.
    auto offsetOf = [](MonoClass* owner, const char* name) { return int(mono_field_get_offset(mono_class_get_field_from_name(owner, name))); };
    MonoObject* leaf = nullptr;
    // Read before the tree is generated, so the expected address belongs to the object the field
    // already held; a replacement made while the tree is built would fail the comparison below.
    mono_field_get_value(instance, mono_class_get_field_from_name(klass, "leaf"), &leaf);
    ASSERT_NE(nullptr, leaf);
    MonoClass* pair = mono_class_from_name(TheHostedRuntime().behaviours, "DurozTests", "AnimatedPair");
    ASSERT_NE(nullptr, pair);

    TypeTree tree;
    GenerateTypeTree(*behaviour, tree);
    struct Case
    {
        const char* path;
        const void* expected;
    };
    // Inside a struct the offsets are counted in floats: z is the third, 2 * 4 = 8, and a is the
    // fourth, 3 * 4 = 12. For pair.share the header is subtracted because Mono includes it even
    // for value types: with a 16-byte header, an offset of 20 means 4 bytes into the value.
    const Case cases[] = {
        { "speed", base + offsetOf(klass, "speed") },
        { "flag", base + offsetOf(klass, "flag") },
        { "count", base + offsetOf(klass, "count") },
        { "offset", base + offsetOf(klass, "offset") },
        { "offset.z", base + offsetOf(klass, "offset") + 8 },
        { "tint.a", base + offsetOf(klass, "tint") + 12 },
        // A value type's field: its offset inside the value has no object header.
        { "pair.share", base + offsetOf(klass, "pair") + offsetOf(pair, "share") - int(sizeof(MonoObject)) },
        // A class-typed field's values lie in the object it holds.
        { "leaf.inner", reinterpret_cast<char*>(leaf) + offsetOf(mono_object_get_class(leaf), "inner") },
        { "label", nullptr },
    };
    for (const Case& c : cases)
    {
        // The node must exist even where no address is expected, so label is told apart from a
        // path that was not found.
        const TypeTree* node = FindTypeTreeByPath(tree, c.path);
        ASSERT_NE(nullptr, node) << c.path;
        EXPECT_EQ(c.expected, node->m_DirectPtr) << c.path;
        EXPECT_EQ(-1, node->m_ByteOffset) << c.path << ": not inside the behaviour itself";
    }
}

// Covers three outcomes on one class: a live reference is replaced only when writing back, empty
// fields are filled along the way, and a reference to a destroyed object becomes null in both
// modes.
TEST_F(ScriptFieldTreeAndRemapTest, RemapChangesReferencesOnlyWithWriteBackAndDropsDeadOnes)
{
    int aID = 0;
    int bID = 0;
    MonoObject* a = NewTransform(aID);
    MonoObject* b = NewTransform(bID);
    for (bool writeBack : { false, true })
    {
        // A fresh instance for each mode, because a run fills null fields and would spoil the null
        // checks of the next.
        MonoObject* instance = NewInstance("RemapFixture");
        SetReference(instance, "target", a);
        RecordingFunctor functor(aID, bID);
        Remap(instance, functor, writeBack, 0x40);
        EXPECT_EQ(writeBack ? b : a, GetReference(instance, "target")) << writeBack;
        ASSERT_FALSE(functor.asked.empty());
        EXPECT_EQ(aID, functor.asked[0].first);
        // The field's flags ORed with those already on the stack.
        EXPECT_EQ(0x840, functor.asked[0].second);
        // A null array of references reaches no question: it is empty.
        MonoArray* targets = (MonoArray*)GetReference(instance, "targets");
        // Writing back turns the null array into an empty one. Without it the field keeps its
        // null.
        if (writeBack)
        {
            ASSERT_NE(nullptr, targets);
            EXPECT_EQ(0u, GetScriptingArrayLength(targets));
        }
        else
        {
            EXPECT_EQ(nullptr, targets);
        }
        // The nested class with a reference was visited, and given an instance; the one
        // without was not.
        EXPECT_NE(nullptr, GetReference(instance, "withReference"));
        // Its class has nothing to remap, so its nested queue is empty and AppendFieldCommands
        // leaves the field out; no handler ever reaches it to create an object.
        EXPECT_EQ(nullptr, GetReference(instance, "withoutReference"));
        // One question for target and one for the target inside withReference. The second is a
        // null reference, which is still asked about, as ID 0.
        ASSERT_EQ(2u, functor.asked.size());
        EXPECT_EQ(0, functor.asked[1].first);
    }

    GameObject* doomed = MakeGameObject();
    Object* doomedTransform = doomed->QueryComponentExactType(kClassID_Transform);
    // The script object has to be fetched while the Transform still exists. It outlives the native
    // object and becomes the dead reference stored below.
    MonoObject* dead = GetScriptingObject(doomedTransform);
    DestroyObjectImmediate(doomed);
    for (bool writeBack : { false, true })
    {
        // The functor maps nothing here, so a null in target can come only from the handling of
        // dead references.
        MonoObject* instance = NewInstance("RemapFixture");
        SetReference(instance, "target", dead);
        RecordingFunctor functor(0, 0);
        Remap(instance, functor, writeBack);
        EXPECT_EQ(nullptr, GetReference(instance, "target")) << writeBack;
    }
}

// The elements are changed in place: code that holds the same array sees the new references.
TEST_F(ScriptFieldTreeAndRemapTest, AnArrayOfReferencesKeepsItsArrayAndHasItsElementsRemapped)
{
    int aID = 0;
    int bID = 0;
    MonoObject* a = NewTransform(aID);
    MonoObject* b = NewTransform(bID);
    MonoObject* instance = NewInstance("RemapFixture");
    // Element 1 is not set and stays null, which puts a null between two live references.
    MonoArray* targets = CreateScriptingArray(EngineClass("Transform"), 3);
    ScriptingArraySetObject(targets, 0, a);
    ScriptingArraySetObject(targets, 2, b);
    SetReference(instance, "targets", targets);
    RecordingFunctor functor(aID, bID);
    Remap(instance, functor, true);
    // Compares the array object itself, not its contents; a copy with the right elements would
    // fail.
    EXPECT_EQ((MonoObject*)targets, GetReference(instance, "targets"));
    EXPECT_EQ(b, ScriptingArrayGetObject(targets, 0));
    EXPECT_EQ(nullptr, ScriptingArrayGetObject(targets, 1));
    // This element already was b, which is not the ID being replaced, so the functor returns it
    // unchanged.
    EXPECT_EQ(b, ScriptingArrayGetObject(targets, 2));
    // target (null), three elements, withReference's target (null).
    EXPECT_EQ(5u, functor.asked.size());
}

// An empty queue is a valid result and differs from null, which means that no queue exists for the
// key.
TEST_F(ScriptFieldTreeAndRemapTest, AClassWithoutReferencesHasAnEmptyRemapQueue)
{
    MonoObject* instance = NewInstance("PlainRemap");
    const SerializationCommandQueue* queue = GetSerializationCommands(Entry(mono_object_get_class(instance)), kRemapCommandKey);
    ASSERT_NE(nullptr, queue);
    EXPECT_TRUE(queue->empty());
    RecordingFunctor functor(0, 0);
    Remap(instance, functor, true);
    EXPECT_TRUE(functor.asked.empty());
}

// The nested callbacks are enclosed by those of the holder, because each class puts its before
// command first and its after command last, with the field commands between them.
TEST_F(ScriptFieldTreeAndRemapTest, RemapCallbacksRunBeforeAndAfterOnlyWithWriteBack)
{
    MonoObject* instance = NewInstance("CallbackHolder");
    // Drops what creating the instance recorded, so the next text holds only the callbacks of the
    // remap.
    TakeRecorded();
    RecordingFunctor functor(0, 0);
    Remap(instance, functor, false);
    // The nested class's callbacks put it into the remap queue.
    EXPECT_EQ("holder before;leaf before", TakeRecorded());
    Remap(instance, functor, true);
    // The after callbacks run from the inside out: the leaf finishes before the holder, which can
    // then rely on its nested object being complete.
    EXPECT_EQ("holder before;leaf before;leaf after 0;holder after 0", TakeRecorded());
}

// A style is a native value behind a script object, yet its references take part in the remap like
// those of script fields.
TEST_F(ScriptFieldTreeAndRemapTest, AStyleHasItsTexturesAndFontRemappedAndANullStyleIsFilled)
{
    MonoObject* instance = NewInstance("EngineValues");
    RecordingFunctor untouched(0, 0);
    // Even without write-back the null style gets an object, which the next lines fetch and use.
    Remap(instance, untouched, false);
    MonoObject* style = GetReference(instance, "style");
    ASSERT_NE(nullptr, style);
    // Eight backgrounds and the font, none set.
    EXPECT_EQ(9u, untouched.asked.size());

    // The style holds its references as instance IDs, so the mapping can be checked on the numbers
    // without making any objects for them. One background and the font get the same ID to show
    // that both are replaced.
    GetScriptEngineValue<GUIStyle>(style)->states[2].background = PPtr<Object>::FromInstanceID(-400);
    GetScriptEngineValue<GUIStyle>(style)->font = PPtr<Object>::FromInstanceID(-400);
    RecordingFunctor functor(-400, -402);
    Remap(instance, functor, true);
    EXPECT_EQ(-402, GetScriptEngineValue<GUIStyle>(style)->states[2].background.GetInstanceID());
    EXPECT_EQ(-402, GetScriptEngineValue<GUIStyle>(style)->font.GetInstanceID());
    // Nothing was pushed beforehand, so these are the plain flags of the field, where the earlier
    // test with 0x40 on the stack saw 0x840.
    EXPECT_EQ(0x800, functor.asked[0].second);
}

// Enters through the behaviour's own transfer and not through the Remap helper, so it also proves
// that the native side passes the transfer on to the script instance.
TEST_F(ScriptFieldTreeAndRemapTest, RemappingABehaviourReachesItsScriptFields)
{
    int aID = 0;
    int bID = 0;
    MonoObject* a = NewTransform(aID);
    MonoObject* b = NewTransform(bID);
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("References", 0, "DurozFieldTests"));
    SetReference(behaviour->GetInstance(), "target", a);
    RecordingFunctor functor(aID, bID);
    PPtrRemapTransfer transfer(0, &functor, true);
    behaviour->VirtualRedirectTransfer(transfer);
    EXPECT_EQ(b, GetReference(behaviour->GetInstance(), "target"));
    bool askedForTarget = false;
    // The search makes no assumption about where the question comes, since the behaviour has
    // native members that the same transfer visits.
    for (const std::pair<int32_t, int>& question : functor.asked)
        askedForTarget = askedForTarget || question.first == aID;
    EXPECT_TRUE(askedForTarget);
}

// A clone must not point back into its source: references to objects that were cloned along are
// redirected to their copies, and references to anything else are kept.
TEST_F(ScriptFieldTreeAndRemapTest, AClonedBehaviourCopiesItsFieldsAndPointsAtTheClonedObjects)
{
    GameObject* original = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(original, MakeScript("References", 0, "DurozFieldTests"));
    Object* ownTransform = original->QueryComponentExactType(kClassID_Transform);
    int outsideID = 0;
    MonoObject* outside = NewTransform(outsideID);
    // Two references within the cloned group, one to a sibling component and one to the behaviour
    // itself.
    SetReference(behaviour->GetInstance(), "target", GetScriptingObject(ownTransform));
    SetReference(behaviour->GetInstance(), "other", behaviour->GetInstance());

    GameObject* clone = static_cast<GameObject*>(CloneObject(*original));
    ASSERT_NE(nullptr, clone);
    m_Made.push_back(clone->GetInstanceID());
    MonoBehaviour* cloned = nullptr;
    // The clone's components are searched by class ID, which needs no assumption about their
    // order.
    for (int i = 0; i < clone->GetComponentCount(); i++)
    {
        if (clone->GetComponentClassIDAtIndex(i) == kClassID_MonoBehaviour)
            cloned = static_cast<MonoBehaviour*>(clone->GetComponentPtrAtIndex(i));
    }
    ASSERT_NE(nullptr, cloned);
    ASSERT_NE(nullptr, cloned->GetInstance());
    // Compared with the Transform of the clone; the original's Transform here would mean the field
    // was copied but not remapped.
    EXPECT_EQ(GetScriptingObject(clone->QueryComponentExactType(kClassID_Transform)), GetReference(cloned->GetInstance(), "target"));
    EXPECT_EQ(cloned->GetInstance(), GetReference(cloned->GetInstance(), "other"));

    // A reference outside the cloned objects stays as it was.
    SetReference(behaviour->GetInstance(), "target", outside);
    // A second clone is needed because the first was made before target was pointed at the outside
    // object.
    GameObject* second = static_cast<GameObject*>(CloneObject(*original));
    m_Made.push_back(second->GetInstanceID());
    for (int i = 0; i < second->GetComponentCount(); i++)
    {
        if (second->GetComponentClassIDAtIndex(i) == kClassID_MonoBehaviour)
        {
            EXPECT_EQ(outside, GetReference(static_cast<MonoBehaviour*>(second->GetComponentPtrAtIndex(i))->GetInstance(), "target"));
        }
    }
}
