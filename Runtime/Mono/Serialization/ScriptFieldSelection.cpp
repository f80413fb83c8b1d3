#include "Runtime/Mono/Serialization/ScriptFieldSelection.h"

#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    const uint32_t kFieldStatic = 0x10;
    const uint32_t kFieldInitOnly = 0x20;
    const uint32_t kFieldNotSerialized = 0x80;
    const uint32_t kTypeSerializable = 0x2000;
    const uint32_t kTypeAbstract = 0x80;
    const uint32_t kTypeInterface = 0x20;

    // Base classes only.
    bool DerivesFrom(MonoClass* klass, MonoClass* parent)
    {
        return klass != nullptr && parent != nullptr && mono_class_is_subclass_of(klass, parent, false) != 0;
    }

    // Rules 7 to 16: compared by identity, in the table's order.
    ScriptFieldKind ValueClassKind(MonoClass* klass, const CommonScriptingClasses& common)
    {
        struct Entry
        {
            MonoClass* klass;
            ScriptFieldKind kind;
        };
        const Entry entries[] = {
            { common.vector3, kScriptFieldVector3 },
            { common.vector2, kScriptFieldVector2 },
            { common.vector4, kScriptFieldVector4 },
            { common.rect, kScriptFieldRect },
            { common.quaternion, kScriptFieldQuaternion },
            { common.matrix4x4, kScriptFieldMatrix },
            { common.bounds, kScriptFieldBounds },
            { common.color, kScriptFieldColor },
            { common.color32, kScriptFieldColor32 },
            { common.layerMask, kScriptFieldLayerMask },
        };
        for (const Entry& entry : entries)
        {
            if (entry.klass != nullptr && entry.klass == klass)
                return entry.kind;
        }
        return kScriptFieldNone;
    }

    // Rules 20 to 23.
    ScriptFieldKind EngineValueClassKind(MonoClass* klass, const CommonScriptingClasses& common)
    {
        if (klass == nullptr)
            return kScriptFieldNone;
        if (klass == common.animationCurve)
            return kScriptFieldAnimationCurve;
        if (klass == common.gradient)
            return kScriptFieldGradient;
        if (klass == common.rectOffset)
            return kScriptFieldRectOffset;
        if (klass == common.guiStyle)
            return kScriptFieldGUIStyle;
        return kScriptFieldNone;
    }

    // The table for one value type: the field's own, or an array's element. An unsupported
    // enum logs and may still be nested.
    ScriptFieldKind KindOfType(MonoClass* klass, int typeCode, const ScriptFieldInfo& info)
    {
        const CommonScriptingClasses& common = *info.common;
        switch (typeCode)
        {
            case kScriptingTypeBoolean: return kScriptFieldBool;
            case kScriptingTypeByte: return kScriptFieldByte;
            case kScriptingTypeInt32: return kScriptFieldInt;
            case kScriptingTypeSingle: return kScriptFieldFloat;
            case kScriptingTypeDouble: return kScriptFieldDouble;
            case kScriptingTypeString: return kScriptFieldString;
            default: break;
        }
        ScriptFieldKind kind = ValueClassKind(klass, common);
        if (kind != kScriptFieldNone)
            return kind;
        if (IsScriptingEnum(klass))
        {
            MonoType* underlying = mono_class_enum_basetype(klass);
            int underlyingCode = underlying != nullptr ? mono_type_get_type(underlying) : 0;
            if (underlyingCode == kScriptingTypeInt32)
                return kScriptFieldInt;
            if (underlyingCode == kScriptingTypeByte)
                return kScriptFieldByte;
            core::string message;
            FormatUnsupportedEnumMessage(message, info.field);
            ErrorString(message);
        }
        else
        {
            kind = EngineValueClassKind(klass, common);
            if (kind != kScriptFieldNone)
                return kind;
            if (typeCode == kScriptingTypeClass && DerivesFrom(klass, common.engineObject))
                return kScriptFieldObjectReference;
        }
        if ((typeCode == kScriptingTypeValueType || typeCode == kScriptingTypeClass) && IsSerializableNestedClass(klass))
            return kScriptFieldNested;
        return kScriptFieldNone;
    }
}

int GetScriptingClassTypeCode(MonoClass* klass)
{
    return klass != nullptr ? mono_type_get_type(mono_class_get_type(klass)) : 0;
}

MonoClassField* GetScriptingListItemsField(MonoClass* listClass)
{
    if (!IsScriptingGenericList(listClass))
        return nullptr;
    return mono_class_get_field_from_name(listClass, "_items");
}

MonoClass* GetScriptingListElementClass(MonoClass* listClass)
{
    MonoClassField* items = GetScriptingListItemsField(listClass);
    MonoClass* arrayClass = GetScriptingFieldClass(items);
    return arrayClass != nullptr ? mono_class_get_element_class(arrayClass) : nullptr;
}

void FillScriptFieldInfo(ScriptFieldInfo& info, MonoClassField* field, MonoClass* declaringClass, const SerializationCommandKey& key, int depth,
                         const CommonScriptingClasses& common)
{
    info = ScriptFieldInfo();
    info.field = field;
    info.declaringClass = declaringClass;
    info.type = mono_field_get_type(field);
    info.klass = mono_class_from_mono_type(info.type);
    info.typeCode = mono_type_get_type(info.type);
    info.attributes = mono_field_get_flags(field);
    info.name = mono_field_get_name(field);
    info.key = key;
    info.depth = depth;
    info.common = &common;
}

bool IsArrayOrGenericList(MonoClass* klass)
{
    return klass != nullptr && (GetScriptingClassTypeCode(klass) == kScriptingTypeSingleArray || IsScriptingGenericList(klass));
}

bool IsSerializableNestedClass(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    const uint32_t flags = mono_class_get_flags(klass);
    if ((flags & kTypeSerializable) == 0 || (flags & (kTypeAbstract | kTypeInterface)) != 0)
        return false;
    // The runtime offers no public generic-class query: generic definitions carry a backquote.
    const int typeCode = GetScriptingClassTypeCode(klass);
    if (typeCode != kScriptingTypeValueType && typeCode != kScriptingTypeClass)
        return false;
    if (strchr(mono_class_get_name(klass), '`') != nullptr)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManager();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) >= 0;
}

bool IsSerializableScriptField(MonoClass* declaringClass, ScriptFieldInfo& info)
{
    const CommonScriptingClasses& common = *info.common;
    info.metaFlags = kScriptFieldMetaFlag;
    if ((info.attributes & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    if (info.typeCode == kScriptingTypeClass)
    {
        if (DerivesFrom(info.klass, common.multicastDelegate))
            return false;
        if (info.klass == declaringClass && !IsScriptingSubclassOf(declaringClass, common.engineObject))
            return false;
    }
    if (info.depth >= kMaxScriptFieldDepth && (info.typeCode == kScriptingTypeClass || IsArrayOrGenericList(info.klass)))
        return false;
    if (strchr(info.name, '.') != nullptr)
        return false;
    if (IsScriptingMemberPublic(info.attributes))
        return true;
    if (ScriptingClassHasAttribute(declaringClass, common.serializePrivateVariables))
        return true;
    return ScriptingFieldHasAttribute(declaringClass, info.field, common.serializeField);
}

bool SelectScriptFieldKind(ScriptFieldInfo& info)
{
    info.kind = kScriptFieldNone;
    info.isArray = false;
    info.isList = false;
    info.elementClass = nullptr;
    info.elementTypeCode = 0;
    if (IsArrayOrGenericList(info.klass))
    {
        info.isList = IsScriptingGenericList(info.klass);
        info.isArray = !info.isList;
        info.elementClass = info.isList ? GetScriptingListElementClass(info.klass) : mono_class_get_element_class(info.klass);
        if (info.elementClass == nullptr || IsArrayOrGenericList(info.elementClass))
            return false;
        info.elementTypeCode = GetScriptingClassTypeCode(info.elementClass);
        info.kind = KindOfType(info.elementClass, info.elementTypeCode, info);
    }
    else
    {
        info.kind = KindOfType(info.klass, info.typeCode, info);
    }
    if (info.kind == kScriptFieldBool)
        info.metaFlags |= kScriptBoolMetaFlag;
    return info.kind != kScriptFieldNone;
}

void FormatScriptPPtrTypeName(core::string& out, MonoClass* klass)
{
    out = "PPtr<$";
    out += klass != nullptr ? mono_class_get_name(klass) : "";
    out += ">";
}

MonoClass* GetScriptFieldWalkParent(MonoClass* klass, const CommonScriptingClasses& common)
{
    MonoClass* parent = GetScriptingParentClass(klass);
    if (parent == nullptr || parent == common.monoBehaviour || parent == common.scriptableObject || parent == common.systemObject)
        return nullptr;
    return parent;
}

void EnumerateScriptFields(MonoClass* klass, const SerializationCommandKey& key, int depth, const CommonScriptingClasses& common,
                           ScriptFieldVisitor visit, void* userData)
{
    if (klass == nullptr)
        return;
    if (MonoClass* parent = GetScriptFieldWalkParent(klass, common))
        EnumerateScriptFields(parent, key, depth, common, visit, userData);
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        ScriptFieldInfo info;
        FillScriptFieldInfo(info, field, klass, key, depth, common);
        if (IsSerializableScriptField(klass, info) && SelectScriptFieldKind(info))
            visit(info, userData);
    }
}
