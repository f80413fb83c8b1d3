// The animation binding cache: where animated properties find the binding that reads and
// writes them: the custom bindings that classes register at start-up, and the animatable
// fields of each engine class and each script class met.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class MonoBehaviour;
class Object;
class IAnimationBinding;
class Transform;
class TypeTree;

// Value kinds a binding answers: a bool or a float target, a class ID for an object-reference
// target, or unbound.
enum
{
    kUnboundProperty = -1,
    kBoundBoolProperty = 100001,
    kBoundFloatProperty = 100002
};

// A curve's target as clips store it for the Animator: hashes of the transform path and the
// attribute, the script (instance ID, 0 for none), the class and the custom binding.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    int32_t script = 0;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    // 20 bytes in the stream, the script as a reference, no padding.
    static const char* GetTypeString() { return "GenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A GenericBinding bound to its target: the animated field, or a word a custom binding chose
// (a blend-shape index, a material slot, a material-property word).
struct GenericBoundCurve
{
    void* targetPtr = nullptr;
    int bindType = 0;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
    // For a script field, the behaviour's managed instance the target lies in: once the
    // behaviour holds another instance the field is neither written nor read.
    MonoObject* scriptInstance = nullptr;

    int32_t GetTargetWord() const { return (int32_t)(intptr_t)targetPtr; }
    void SetTargetWord(int32_t word) { targetPtr = reinterpret_cast<void*>((intptr_t)word); }
};

// What a class registers to have properties of its own animated; one stateless instance per
// kind, released with its memory by whoever registered it.
class IAnimationBinding
{
public:
    virtual float GetFloatValue(const GenericBoundCurve& bound) const = 0;
    virtual void SetFloatValue(const GenericBoundCurve& bound, float value) const = 0;
    // Object references travel as instance IDs; 0 is none.
    virtual void SetPPtrValue(const GenericBoundCurve& bound, int instanceID) const = 0;
    virtual int GetPPtrValue(const GenericBoundCurve& bound) const = 0;
    // Stores the attribute code in out.attribute; false when the name is not this binding's.
    virtual bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& out) const = 0;
    // The value kind with out filled as the binding needs it, or kUnboundProperty.
    virtual int BindValue(Object& target, const GenericBinding& binding, GenericBoundCurve& out) const = 0;
    // "" when the path names nothing of this binding on the target.
    virtual core::string SerializedPropertyPathToCurveAttribute(Object*, const core::string&) const { return core::string(); }
    virtual core::string CurveAttributeToSerializedPath(const GenericBoundCurve&) const { return core::string(); }

protected:
    ~IAnimationBinding() = default;
};

// The overrides every custom binding's class declares; the two authoring conversions are
// declared where a binding has them.
#define DUROZ_DECLARE_ANIMATION_BINDING()                                                                             \
    float GetFloatValue(const GenericBoundCurve& bound) const override;                                               \
    void SetFloatValue(const GenericBoundCurve& bound, float value) const override;                                   \
    void SetPPtrValue(const GenericBoundCurve& bound, int instanceID) const override;                                 \
    int GetPPtrValue(const GenericBoundCurve& bound) const override;                                                  \
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;        \
    int BindValue(Object& target, const GenericBinding& binding, GenericBoundCurve& out) const override;

// Bind types of a GenericBoundCurve besides the custom ones (20 to 24).
enum
{
    kGenericBindFloat = 5,
    kGenericBindBool = 6,
    kGenericBindGameObjectActive = 7
};

// One animatable field of a class: the CRC-32 of its dotted path, its byte offset, its kind.
struct BindingField
{
    uint32_t hash;
    int offset;
    int kind;
};

// The CRC-32 of a name path as the bindings hash it ("" gives 0).
uint32_t AnimationNameHash(const char* text);
// The path's hash, registered in the map unless its hash is there already (the first path
// keeps it).
uint32_t HashPathAndRegister(std::map<uint32_t, std::string>& paths, const std::string& path);
// The animatable fields of a type tree built from an object, sorted by hash. With a script
// instance given, fields are those whose data lies inside it, at offsets from its start.
void CollectBindingFields(const TypeTree& root, dynamic_array<BindingField>& out, const void* scriptInstance = nullptr, int scriptInstanceSize = 0);
// The behaviour of the game object that a behaviour curve's script names: the first with a
// managed instance of that script's class or a class derived from it; null when the script is
// not a script asset or has no class.
MonoBehaviour* FindBehaviourForScript(Transform& target, int scriptInstanceID);

class AnimationBindingCache
{
public:
    enum
    {
        kCustomBindingCount = 25,
        kClassFieldTableCount = 236
    };

    struct CustomBindingRegistration
    {
        int classID;
        int customIndex;
    };

    AnimationBindingCache();

    // Remembers {class ID, index} and puts the binding into entry index; an index outside
    // the table is refused with an error.
    void RegisterBinding(int classID, int customIndex, IAnimationBinding* binding);

    // Null for an empty entry or an index outside the table.
    IAnimationBinding* GetCustomBinding(int customIndex) const;
    const dynamic_array<CustomBindingRegistration>& GetCustomBindingRegistrations() const { return m_Registrations; }

    // The value kind bound (out filled), or kUnboundProperty with out's bind type 0.
    int BindGenericBinding(const GenericBinding& binding, Transform& target, GenericBoundCurve& out);
    // Only custom bindings take object references.
    int BindPPtrGenericBinding(const GenericBinding& binding, Transform& target, GenericBoundCurve& out);

    // The fields of script classes are kept per class until scripts reload.
    void ReleaseScriptFieldTables();
    size_t GetScriptFieldTableCount() const { return m_ScriptFields.size(); }

    ~AnimationBindingCache();

private:
    struct ScriptFieldTable
    {
        MonoClass* scriptClass;
        dynamic_array<BindingField> fields;
    };

    int BindCustom(const GenericBinding& binding, Transform& target, GenericBoundCurve& out);
    int BindScriptField(const GenericBinding& binding, Transform& target, GenericBoundCurve& out);
    const dynamic_array<BindingField>* GetClassFields(int classID, Object& sample);
    const dynamic_array<BindingField>& GetScriptFields(MonoBehaviour& behaviour, MonoObject* instance);
    dynamic_array<BindingField>* m_ClassFields[kClassFieldTableCount];
    dynamic_array<ScriptFieldTable*> m_ScriptFields;
    uint32_t m_IsActiveHash;

    dynamic_array<CustomBindingRegistration> m_Registrations;
    IAnimationBinding* m_CustomBindings[kCustomBindingCount];
};

// The process-wide cache; a start-up initialiser creates it, process clean-up destroys it.
AnimationBindingCache& GetAnimationBindingCache();

void SetGenericBoundCurveValue(const GenericBoundCurve& curve, float value);
float GetGenericBoundCurveValue(const GenericBoundCurve& curve);
bool IsFieldBinding(const GenericBoundCurve& curve);
// Tells the object that animation wrote into its fields.
void NotifyObjectAnimated(Object& object);
