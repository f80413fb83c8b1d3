// The animation binding cache: where animated properties find the binding that reads and
// writes them. So far it holds the custom bindings that classes register at start-up.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Object;
namespace Duroz
{
    class Component;
}
class IAnimationBinding;

// Binding results: the kind of a bound property, or unbound.
enum
{
    kUnboundProperty = -1,
    kBoundFloatProperty = 100002
};

// The key of an animated property.
struct PropertyBindingKey
{
    uint32_t path;
    uint32_t attribute;
    uint16_t classID;
    uint8_t customType;
    uint8_t isObjectReference;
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

// An animated property bound to its target.
struct BoundProperty
{
    // Meaning chosen by the custom binding.
    int32_t customValue;
    // The kind of the property, or the custom-binding index.
    int32_t bindType;
    const IAnimationBinding* customBinding;
    Object* targetObject;
};

// What a class registers to have properties of its own animated. Released with its memory
// by whoever registered it.
class IAnimationBinding
{
public:
    virtual float GetFloat(const BoundProperty& bound) const = 0;
    virtual void SetFloat(const BoundProperty& bound, float value) const = 0;
    // Object references travel as instance IDs; 0 is none.
    virtual void SetObjectReference(const BoundProperty& bound, int instanceID) const = 0;
    virtual int GetObjectReference(const BoundProperty& bound) const = 0;
    // Fills the key's attribute from the attribute name; false when the name is not this
    // binding's.
    virtual bool ParseAttribute(const core::string& attribute, bool isObjectReference, PropertyBindingKey& key) const = 0;
    // kBoundFloatProperty (or another kind) with the bound property filled, or kUnboundProperty.
    virtual int Bind(Duroz::Component& target, const PropertyBindingKey& key, BoundProperty& bound) const = 0;
    // "" when the path names nothing of this binding on the target.
    virtual core::string AttributeFromPropertyPath(Object* target, const core::string& path) const = 0;
    virtual core::string PropertyPathFromAttribute(const BoundProperty& bound) const = 0;

protected:
    ~IAnimationBinding() = default;
};

// The overrides a custom binding's class declares: the whole interface.
#define DUROZ_DECLARE_ANIMATION_BINDING()                                                                               \
    float GetFloat(const BoundProperty& bound) const override;                                                          \
    void SetFloat(const BoundProperty& bound, float value) const override;                                              \
    void SetObjectReference(const BoundProperty& bound, int instanceID) const override;                                 \
    int GetObjectReference(const BoundProperty& bound) const override;                                                  \
    bool ParseAttribute(const core::string& attribute, bool isObjectReference, PropertyBindingKey& key) const override; \
    int Bind(Duroz::Component& target, const PropertyBindingKey& key, BoundProperty& bound) const override;             \
    core::string AttributeFromPropertyPath(Object* target, const core::string& path) const override;                    \
    core::string PropertyPathFromAttribute(const BoundProperty& bound) const override;

class AnimationBindingCache
{
public:
    enum
    {
        kCustomBindingCount = 25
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

private:
    dynamic_array<CustomBindingRegistration> m_Registrations;
    IAnimationBinding* m_CustomBindings[kCustomBindingCount];
};

// The process-wide cache; a start-up initialiser creates it, process clean-up destroys it.
AnimationBindingCache& GetAnimationBindingCache();
