// The type-tree and reference-remap kinds of script fields. The tree describes, node by node,
// exactly what the write stores; the remap hands every reference of an instance to the
// transfer's functor and stores the answers back.
#include "Runtime/Mono/Serialization/ScriptFieldTreeAndRemap.h"

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Mono/Serialization/ScriptFieldArrays.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace
{
    // Added to the caller's flags for the vector, quaternion and four-float colour nodes;
    // rectangles and matrices are described without it.
    const int kVectorMetaFlag = 0x200000;
    // Contains the bit of kHiddenMetaFlag as well.
    const int kBitFieldMetaFlags = 0x400001;
    const int kHiddenMetaFlag = 1;

    // The cast is not checked, so a handler that uses it may run only from the table returned for
    // kTypeTreeCommandKey, where the context's transfer really is of this type.
    TypeTreeBuildTransfer& TreeOf(const SerializationCommandContext& context)
    {
        return *static_cast<TypeTreeBuildTransfer*>(context.transfer);
    }

    // The counterpart for the handlers in the remap table, with the same condition: only a context
    // whose transfer is a PPtrRemapTransfer may come here.
    PPtrRemapTransfer& RemapOf(const SerializationCommandContext& context)
    {
        return *static_cast<PPtrRemapTransfer*>(context.transfer);
    }

    // address: the value in the instance the tree describes, null when there is none.
    template<class T>
    void Leaf(TypeTreeBuildTransfer& transfer, const char* name, const char* typeName, int metaFlags, const char* address = nullptr)
    {
        // Only the type of this variable matters, as it gives the node its size; the zero in it is
        // not a value of the field.
        T size = T();
        transfer.BeginTransfer(name, typeName, address, metaFlags);
        transfer.TransferBasicData(size);
        transfer.EndTransfer();
    }

    // The members lie one after the other, as the binary transfers copy them.
    void FloatsNode(TypeTreeBuildTransfer& transfer, const char* name, const char* typeName, int metaFlags, const char* const* members, int count,
                    int memberMetaFlags = 0, int version = 1, const char* address = nullptr)
    {
        transfer.BeginTransfer(name, typeName, address, metaFlags);
        // Has to come after BeginTransfer, as the version belongs to the node that is open.
        // Version 1 is simply left unset.
        if (version != 1)
            transfer.SetVersion(version);
        // With an address, each float gets its own: for a Vector3f at address a, x is at a, y at a
        // + 4 and z at a + 8. Without one the members stay null too, rather than become small
        // offsets that look like pointers.
        for (int i = 0; i < count; i++)
            Leaf<float>(transfer, members[i], "float", memberMetaFlags, address != nullptr ? address + i * sizeof(float) : nullptr);
        transfer.EndTransfer();
    }

    // Lets a default-constructed native value describe itself through its own transfer. The tree
    // then follows the native class by itself, unlike the nodes spelled out by hand here, which
    // must be changed together with the code that writes them.
    template<class T>
    void NativeValueNode(TypeTreeBuildTransfer& transfer, const char* name, int metaFlags)
    {
        T value;
        transfer.Transfer(value, name, metaFlags);
    }

    // Two 4-byte ints, so a reference counts as 8 bytes in the stored data. The node gets no
    // address, because the instance holds a managed pointer at that place and not these two
    // numbers.
    void ReferenceNode(TypeTreeBuildTransfer& transfer, const char* name, const char* typeName, int metaFlags)
    {
        transfer.BeginTransfer(name, typeName, nullptr, metaFlags);
        Leaf<int32_t>(transfer, "m_FileID", "int", 0);
        Leaf<int32_t>(transfer, "m_PathID", "int", 0);
        transfer.EndTransfer();
    }

    // The character is described once, whatever the text's length. The alignment belongs after the
    // array and before the node closes: the text "abc" is a 4-byte length, three characters and
    // one byte of padding.
    void StringNode(TypeTreeBuildTransfer& transfer, const char* name, int metaFlags)
    {
        transfer.BeginTransfer(name, "string", nullptr, metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, kHiddenMetaFlag);
        Leaf<char>(transfer, "data", "char", 0);
        transfer.EndArrayTransfer();
        transfer.Align();
        transfer.EndTransfer();
    }

    // Eight colour keys in the 32-bit form, their times, the alpha times and the two counts, all
    // hidden members.
    void GradientNode(TypeTreeBuildTransfer& transfer, const char* name, int metaFlags)
    {
        // The stored size follows from the members: eight keys of 4 bytes, sixteen times of 2
        // bytes and two counts of 1 byte make 66, which the alignment at the end brings to 68.
        static const char* const keys[] = { "key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7" };
        static const char* const colorTimes[] = { "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7" };
        static const char* const alphaTimes[] = { "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7" };
        transfer.BeginTransfer(name, "GradientNEW", nullptr, metaFlags);
        for (const char* key : keys)
        {
            transfer.BeginTransfer(key, "ColorRGBA", nullptr, kHiddenMetaFlag);
            // The type name is the same as that of the four-float colour, which stays at version
            // 1. The version is what tells the packed 32-bit form from it.
            transfer.SetVersion(2);
            Leaf<uint32_t>(transfer, "rgba", "unsigned int", kHiddenMetaFlag);
            transfer.EndTransfer();
        }
        for (const char* time : colorTimes)
            Leaf<uint16_t>(transfer, time, "UInt16", kHiddenMetaFlag);
        for (const char* time : alphaTimes)
            Leaf<uint16_t>(transfer, time, "UInt16", kHiddenMetaFlag);
        Leaf<uint8_t>(transfer, "m_NumColorKeys", "UInt8", kHiddenMetaFlag);
        Leaf<uint8_t>(transfer, "m_NumAlphaKeys", "UInt8", kHiddenMetaFlag);
        transfer.Align();
        transfer.EndTransfer();
    }

    // Left and right come before top and bottom. Since all four are plain ints, a changed order
    // would still read without complaint and only swap the values.
    void RectOffsetNode(TypeTreeBuildTransfer& transfer, const char* name, int metaFlags)
    {
        transfer.BeginTransfer(name, "RectOffset", nullptr, metaFlags);
        for (const char* member : { "m_Left", "m_Right", "m_Top", "m_Bottom" })
            Leaf<int32_t>(transfer, member, "int", 0);
        transfer.EndTransfer();
    }

    // Spelled out member by member and thus bound to the order in which a style is stored. A
    // member added to one side only would shift whatever comes after it.
    void GUIStyleNode(TypeTreeBuildTransfer& transfer, const char* name, int metaFlags)
    {
        static const char* const states[] = { "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused" };
        static const char* const rgba[] = { "r", "g", "b", "a" };
        static const char* const xy[] = { "x", "y" };
        transfer.BeginTransfer(name, "GUIStyle", nullptr, metaFlags);
        StringNode(transfer, "m_Name", 0);
        transfer.Align();
        // Each state is an 8-byte reference and a colour of four floats, 24 bytes in all, so the
        // eight states take 192.
        for (const char* state : states)
        {
            transfer.BeginTransfer(state, "GUIStyleState", nullptr, 0);
            ReferenceNode(transfer, "m_Background", "PPtr<Texture2D>", 0);
            FloatsNode(transfer, "m_TextColor", "ColorRGBA", kVectorMetaFlag, rgba, 4, kHiddenMetaFlag);
            transfer.EndTransfer();
        }
        for (const char* offset : { "m_Border", "m_Margin", "m_Padding", "m_Overflow" })
            RectOffsetNode(transfer, offset, 0);
        ReferenceNode(transfer, "m_Font", "PPtr<Font>", 0);
        for (const char* member : { "m_FontSize", "m_FontStyle", "m_Alignment" })
            Leaf<int32_t>(transfer, member, "int", 0);
        // The two flags share one alignment: two bytes and two of padding, which puts the text
        // clipping on a 4-byte boundary. Aligning after each of them would describe 8 bytes
        // instead of 4. The two stretch flags at the end are treated the same way.
        Leaf<uint8_t>(transfer, "m_WordWrap", "bool", 0);
        Leaf<uint8_t>(transfer, "m_RichText", "bool", 0);
        transfer.Align();
        Leaf<int32_t>(transfer, "m_TextClipping", "int", 0);
        Leaf<int32_t>(transfer, "m_ImagePosition", "int", 0);
        FloatsNode(transfer, "m_ContentOffset", "Vector2f", kVectorMetaFlag, xy, 2);
        Leaf<float>(transfer, "m_FixedWidth", "float", 0);
        Leaf<float>(transfer, "m_FixedHeight", "float", 0);
        Leaf<uint8_t>(transfer, "m_StretchWidth", "bool", 0);
        Leaf<uint8_t>(transfer, "m_StretchHeight", "bool", 0);
        transfer.Align();
        transfer.EndTransfer();
    }

    // One value of the kind: a single field, or an array's "data" element (which aligns in
    // the array's node, not its own). Plain values and float groups carry their address in the
    // instance, so that animation can find them there.
    void DescribeValue(TypeTreeBuildTransfer& transfer, const SerializationCommand& command, const char* name, int metaFlags, bool alignBytes,
                       const char* address = nullptr)
    {
        // Shared by the vectors and the quaternion; the count passed along decides how many of the
        // names are used, so a Vector2f takes just x and y.
        static const char* const xyzw[] = { "x", "y", "z", "w" };
        static const char* const rect[] = { "x", "y", "width", "height" };
        static const char* const rgba[] = { "r", "g", "b", "a" };
        // Row by row, the order in which the matrix is stored: e03 is the last element of the
        // first row, where the x translation goes.
        static const char* const matrix[] = { "e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                              "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33" };
        switch (command.kind)
        {
            case kScriptFieldBool:
            case kScriptFieldByte:
                Leaf<uint8_t>(transfer, name, "UInt8", metaFlags, address);
                // A single bool or byte is padded to 4 bytes at once. Array elements pass false,
                // since three bytes in an array take 3 + 1 and not 12; TreeArray aligns once after
                // the last.
                if (alignBytes)
                    transfer.Align();
                break;
            case kScriptFieldInt: Leaf<int32_t>(transfer, name, "int", metaFlags, address); break;
            case kScriptFieldFloat: Leaf<float>(transfer, name, "float", metaFlags, address); break;
            case kScriptFieldDouble: Leaf<double>(transfer, name, "double", metaFlags, address); break;
            case kScriptFieldString: StringNode(transfer, name, metaFlags); break;
            case kScriptFieldVector3: FloatsNode(transfer, name, "Vector3f", metaFlags | kVectorMetaFlag, xyzw, 3, 0, 1, address); break;
            case kScriptFieldVector2: FloatsNode(transfer, name, "Vector2f", metaFlags | kVectorMetaFlag, xyzw, 2, 0, 1, address); break;
            case kScriptFieldVector4: FloatsNode(transfer, name, "Vector4f", metaFlags | kVectorMetaFlag, xyzw, 4, 0, 1, address); break;
            case kScriptFieldRect: FloatsNode(transfer, name, "Rectf", metaFlags, rect, 4, 0, 2, address); break;
            case kScriptFieldQuaternion: FloatsNode(transfer, name, "Quaternionf", metaFlags | kVectorMetaFlag, xyzw, 4, 0, 1, address); break;
            // No address is passed here. The instance keeps the matrix column by column while the
            // names run row by row, so the float 4 bytes after the first is e10 and not the e01
            // that FloatsNode would put there.
            case kScriptFieldMatrix: FloatsNode(transfer, name, "Matrix4x4f", metaFlags, matrix, 16); break;
            // Two vector nodes of 12 bytes each, center first and then extent, in the same order
            // as the six floats of the instance.
            case kScriptFieldBounds:
                transfer.BeginTransfer(name, "AABB", nullptr, metaFlags);
                FloatsNode(transfer, "m_Center", "Vector3f", kVectorMetaFlag, xyzw, 3);
                FloatsNode(transfer, "m_Extent", "Vector3f", kVectorMetaFlag, xyzw, 3);
                transfer.EndTransfer();
                break;
            case kScriptFieldColor: FloatsNode(transfer, name, "ColorRGBA", metaFlags | kVectorMetaFlag, rgba, 4, kHiddenMetaFlag, 1, address); break;
            // Four bytes described as one unsigned int. Version 2 keeps the node apart from the
            // float colour, whose type name it shares.
            case kScriptFieldColor32:
                transfer.BeginTransfer(name, "ColorRGBA", nullptr, metaFlags);
                transfer.SetVersion(2);
                Leaf<uint32_t>(transfer, "rgba", "unsigned int", kHiddenMetaFlag);
                transfer.EndTransfer();
                break;
            case kScriptFieldLayerMask:
                transfer.BeginTransfer(name, "BitField", nullptr, metaFlags);
                transfer.SetVersion(2);
                Leaf<uint32_t>(transfer, "m_Bits", "unsigned int", kBitFieldMetaFlags);
                transfer.EndTransfer();
                break;
            case kScriptFieldAnimationCurve: NativeValueNode<AnimationCurve>(transfer, name, metaFlags); break;
            case kScriptFieldGradient: GradientNode(transfer, name, metaFlags); break;
            case kScriptFieldRectOffset: RectOffsetNode(transfer, name, metaFlags); break;
            case kScriptFieldGUIStyle: GUIStyleNode(transfer, name, metaFlags); break;
            case kScriptFieldObjectReference:
            {
                // Holds the type name made from the field's class. The string has to stay alive
                // until ReferenceNode returns, because only a pointer to its characters is passed
                // on.
                core::string typeName;
                FormatScriptPPtrTypeName(typeName, command.handlerClass);
                ReferenceNode(transfer, name, typeName.c_str(), metaFlags);
                break;
            }
            // Nested values do not come here: TreeNested and the nested branch of TreeArray handle
            // them. A kind without a case would add no node, and the tree would no longer match
            // the stored data.
            default:
                break;
        }
    }

    void TreeSingle(const SerializationCommand& command, SerializationCommandContext& context)
    {
        // Asked for only when there is an instance. An address worked out from a null instance
        // would be just the field's offset, which later code could not tell from a real pointer.
        const char* address = context.instance != nullptr ? ScriptFieldAddress(command, context) : nullptr;
        DescribeValue(TreeOf(context), command, command.name, command.metaFlags, true, address);
    }

    // Set up against the instance first, so a null class field receives a constructed one.
    void TreeNested(const SerializationCommand& command, SerializationCommandContext& context)
    {
        // Taken before anything else, so that the outer run goes on after the nested commands
        // whatever happens to the instance below.
        SerializationCommandCursor sub = TakeSerializationSubCommands(context, command.commandCount);
        SerializationCommandContext nested;
        // When no nested instance can be set up, the commands still run, with a context that has
        // none. The nodes are the same either way; only the addresses in them are null, so the
        // shape of the tree does not depend on the data.
        if (!SetupNestedInstanceContext(command, context, nested))
            nested = SerializationCommandContext{ false, nullptr, command.klass, nullptr, context.transfer, nullptr };
        TypeTreeBuildTransfer& transfer = TreeOf(context);
        transfer.BeginTransfer(command.name, command.className, nullptr, command.metaFlags);
        RunSerializationCommands(sub, context.transfer, nested);
        transfer.EndTransfer();
    }

    // The element is described once, whatever the field holds. Elements of nested classes are
    // described without an element instance.
    void TreeArray(const SerializationCommand& command, SerializationCommandContext& context)
    {
        TypeTreeBuildTransfer& transfer = TreeOf(context);
        const bool nested = command.kind == kScriptFieldNested;
        // An array of nested values is named after its element class, while other arrays are
        // called "vector". The field's flags go on this outer node, and the elements are described
        // with 0.
        transfer.BeginTransfer(command.name, nested ? command.elementClassName : "vector", nullptr, command.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
        if (nested)
        {
            SerializationCommandCursor sub = TakeSerializationSubCommands(context, command.commandCount);
            SerializationCommandContext element = { false, nullptr, command.handlerClass, nullptr, context.transfer, nullptr };
            if (command.handlerTypeCode != kScriptingTypeValueType)
                element = SerializationCommandContext{ true, (char*)InstantiateScriptingObject(command.handlerClass), nullptr, nullptr, context.transfer, nullptr };
            transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
            RunSerializationCommands(sub, context.transfer, element);
            transfer.EndTransfer();
        }
        else
        {
            DescribeValue(transfer, command, "data", 0, false);
        }
        transfer.EndArrayTransfer();
        // The single alignment that DescribeValue was told to leave out: an array of five bytes
        // takes its 4-byte length, the five bytes and three of padding.
        if (command.kind == kScriptFieldBool || command.kind == kScriptFieldByte)
            transfer.Align();
        transfer.EndTransfer();
    }

    // Does nothing because TreeArray describes the element itself. The entry is still filled in,
    // since a kind without a handler is left out by the builder.
    void TreeElementUnused(const SerializationCommand&, SerializationCommandContext&)
    {
    }

    // Remap.

    // Stored back also without write-back: a dead reference becomes null either way.
    MonoObject* ResolveFitting(int32_t instanceID, MonoClass* klass, bool threaded)
    {
        MonoObject* object = InstanceIDToScriptingObject(instanceID, threaded);
        // A class of null accepts whatever was found. Otherwise an object of another class counts
        // as no object: the ID of a transform in a field for some script class gives null, so the
        // field never holds something its type does not allow.
        if (object != nullptr && klass != nullptr && mono_object_isinst(object, klass) == nullptr)
            object = nullptr;
        return object;
    }

    // Keeps pushes and pops of the transfer's flags in pairs on each way out of a scope. Flags of
    // 0 push nothing, and m_Pushed remembers this so that the destructor does not pop what an
    // outer scope has pushed. It refers to the transfer and must not outlive it.
    class ScopedMetaFlags
    {
    public:
        ScopedMetaFlags(PPtrRemapTransfer& transfer, int metaFlags)
            : m_Transfer(transfer)
            , m_Pushed(metaFlags != 0)
        {
            if (m_Pushed)
                m_Transfer.PushMetaFlag(metaFlags);
        }
        ~ScopedMetaFlags()
        {
            if (m_Pushed)
                m_Transfer.PopMetaFlag();
        }

    private:
        PPtrRemapTransfer& m_Transfer;
        bool m_Pushed;
    };

}

// Hands the ID to the functor in any case but takes over the answer only with write-back, so a
// transfer that merely collects references leaves the ID alone. If 12 is answered with 40, the
// caller sees 40 with write-back and still 12 without. The flags apply to this one call.
void RemapScriptingInstanceID(PPtrRemapTransfer& transfer, int32_t& instanceID, int metaFlags)
{
    ScopedMetaFlags flags(transfer, metaFlags);
    const int32_t answer = transfer.GenerateInstanceID(instanceID);
    if (transfer.NeedsWriteBack())
        instanceID = answer;
}

namespace
{
    void RemapReference(const SerializationCommand& command, SerializationCommandContext& context)
    {
        // Without an instance there is no reference to look up and no place to store an answer.
        if (context.instance == nullptr)
            return;
        PPtrRemapTransfer& transfer = RemapOf(context);
        char* slot = ScriptFieldAddress(command, context);
        // Managed pointer to ID, ID through the functor, and back to a managed object: the functor
        // only ever sees numbers, and the last step checks the class again because the answer may
        // name a different object.
        int32_t instanceID = GetInstanceIDFromScriptingWrapper(*(MonoObject**)slot);
        RemapScriptingInstanceID(transfer, instanceID, command.metaFlags);
        StoreScriptFieldReference(context, slot, ResolveFitting(instanceID, command.handlerClass, transfer.IsThreadedSerialization()));
    }

    // The style's textures and font; a null field receives a new style.
    void RemapStyle(const SerializationCommand& command, SerializationCommandContext& context)
    {
        if (context.instance == nullptr)
            return;
        char* slot = ScriptFieldAddress(command, context);
        MonoObject* wrapper = *(MonoObject**)slot;
        if (wrapper == nullptr)
        {
            // The object is created, constructed and only then stored in the field. This does not
            // depend on write-back, so a pass that only collects references fills a null style as
            // well.
            wrapper = InstantiateScriptingObject(command.klass);
            CallDefaultConstructorAndLog(wrapper);
            StoreScriptFieldReference(context, slot, wrapper);
        }
        if (GUIStyle* style = GetScriptEngineValue<GUIStyle>(wrapper))
            RemapOf(context).Transfer(*style, command.name, command.metaFlags);
    }

    void RemapNested(const SerializationCommand& command, SerializationCommandContext& context)
    {
        // Must come before the early return: commands left in the cursor would be run by the outer
        // loop against the outer instance, with offsets that belong to the nested class.
        SerializationCommandCursor sub = TakeSerializationSubCommands(context, command.commandCount);
        SerializationCommandContext nested;
        if (!SetupNestedInstanceContext(command, context, nested))
            return;
        // Stays in force for all the nested commands, and flags of a field further down are pushed
        // on top of it.
        ScopedMetaFlags flags(RemapOf(context), command.metaFlags);
        RunSerializationCommands(sub, context.transfer, nested);
    }

    void RemapReferenceElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        PPtrRemapTransfer& transfer = RemapOf(context);
        const ScriptingArrayView& view = *context.array;
        // Pushed once for the whole array, which is why each element below passes 0 and pushes
        // nothing of its own.
        ScopedMetaFlags flags(transfer, command.metaFlags);
        for (intptr_t i = 0; i < view.length; i++)
        {
            int32_t instanceID = GetInstanceIDFromScriptingWrapper(ScriptingArrayGetObject(view.array, (uintptr_t)i));
            RemapScriptingInstanceID(transfer, instanceID, 0);
            // Each element is stored again even if its ID did not change, so an element whose
            // object is gone or does not fit becomes null here.
            ScriptingArraySetObject(view.array, (uintptr_t)i, ResolveFitting(instanceID, command.handlerClass, transfer.IsThreadedSerialization()));
        }
    }

    void RemapStyleElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        PPtrRemapTransfer& transfer = RemapOf(context);
        const ScriptingArrayView& view = *context.array;
        for (intptr_t i = 0; i < view.length; i++)
        {
            MonoObject* wrapper = ScriptingArrayGetObject(view.array, (uintptr_t)i);
            // An array may hold nulls where a single field would; each gets a constructed style of
            // its own, stored in the array before the references in it are visited.
            if (wrapper == nullptr)
            {
                wrapper = InstantiateScriptingObject(command.handlerClass);
                CallDefaultConstructorAndLog(wrapper);
                ScriptingArraySetObject(view.array, (uintptr_t)i, wrapper);
            }
            if (GUIStyle* style = GetScriptEngineValue<GUIStyle>(wrapper))
                transfer.Transfer(*style, "data", command.metaFlags);
        }
    }

    void RemapNestedElements(const SerializationCommand& command, SerializationCommandContext& context)
    {
        // Taken once and before the loop, so the outer cursor also moves on when the array is
        // empty.
        SerializationCommandCursor sub = TakeSerializationSubCommands(context, command.commandCount);
        ScopedMetaFlags flags(RemapOf(context), command.metaFlags);
        for (intptr_t i = 0; i < context.array->length; i++)
        {
            SerializationCommandContext element;
            // An element that cannot be set up is passed over, and the ones after it are still
            // remapped.
            if (!SetupArrayElementContext(command, context, (uintptr_t)i, element))
                continue;
            // A fresh copy for each element, so that each run starts at the first nested command.
            // With three elements and two commands, both commands are run three times.
            SerializationCommandCursor cursor = sub;
            RunSerializationCommands(cursor, context.transfer, element);
        }
    }

    void RemapArrayField(const SerializationCommand& command, SerializationCommandContext& context)
    {
        ScriptingArrayFieldAccessor accessor(command, context);
        ScriptingArrayView view;
        // The handler runs first and fills the view; the array goes back into the field only if
        // the handler succeeded and the transfer writes back. The order of the two conditions
        // matters, because a pass that only collects references must visit the elements too.
        if (RunScriptArrayElementHandler(command, context, accessor, view) && RemapOf(context).NeedsWriteBack())
            accessor.SetArray(view);
    }

    void RemapCallback(const SerializationCommand& command, SerializationCommandContext& context)
    {
        // Structs have no object to call a method on, and isObject is also what makes the cast to
        // MonoObject below valid.
        if (!context.isObject || context.instance == nullptr)
            return;
        // The callback after a transfer tells the script that its fields may have changed, which
        // only write-back can bring about. The one before it runs in both cases, so that the
        // fields are up to date when the references are read.
        if (command.after && !RemapOf(context).NeedsWriteBack())
            return;
        ScriptingInvocationNoArgs invocation(command.method);
        invocation.object = (MonoObject*)context.instance;
        invocation.Invoke();
    }

    SerializationHandlerTable MakeTreeTable()
    {
        SerializationHandlerTable table = {};
        // Relies on the order of the enumeration: kinds from bool up to, but not including, nested
        // get the common handler. A new kind placed in that range is picked up here without
        // further change but still needs its case in DescribeValue. The callback entry stays null,
        // so this table offers no handler for callbacks.
        for (int kind = kScriptFieldBool; kind < kScriptFieldNested; kind++)
        {
            table.single[kind] = TreeSingle;
            table.element[kind] = TreeElementUnused;
        }
        table.single[kScriptFieldNested] = TreeNested;
        table.element[kScriptFieldNested] = TreeElementUnused;
        table.array = TreeArray;
        return table;
    }

    // Only what can hold a reference gets a handler; the builder leaves out the rest.
    SerializationHandlerTable MakeRemapTable()
    {
        SerializationHandlerTable table = {};
        table.single[kScriptFieldObjectReference] = RemapReference;
        table.single[kScriptFieldGUIStyle] = RemapStyle;
        table.single[kScriptFieldNested] = RemapNested;
        table.element[kScriptFieldObjectReference] = RemapReferenceElements;
        table.element[kScriptFieldGUIStyle] = RemapStyleElements;
        table.element[kScriptFieldNested] = RemapNestedElements;
        table.array = RemapArrayField;
        table.callback = RemapCallback;
        return table;
    }
}

// Both tables are built on the first call, which C++ guarantees to happen once even with several
// threads, and they live until the program ends, so callers may keep the pointer. A key of another
// kind gives null.
const SerializationHandlerTable* GetScriptFieldTreeAndRemapHandlerTable(const SerializationCommandKey& key)
{
    static const SerializationHandlerTable tree = MakeTreeTable();
    static const SerializationHandlerTable remap = MakeRemapTable();
    if (key == kTypeTreeCommandKey)
        return &tree;
    if (key == kRemapCommandKey)
        return &remap;
    return nullptr;
}
