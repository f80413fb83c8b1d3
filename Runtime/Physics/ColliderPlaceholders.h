// Minimal bodies of the collider classes whose own code does not exist yet (ColliderPlaceholder
// in the class table), generated beside the collider base they derive from.
#pragma once

#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Physics/Collider.h"

#define DUROZ_COLLIDER_PLACEHOLDER_BODY_Defined(id, name, ns, base)
#define DUROZ_COLLIDER_PLACEHOLDER_BODY_Placeholder(id, name, ns, base)
#define DUROZ_COLLIDER_PLACEHOLDER_BODY_RendererPlaceholder(id, name, ns, base)
#define DUROZ_COLLIDER_PLACEHOLDER_BODY_TexturePlaceholder(id, name, ns, base)
#define DUROZ_COLLIDER_PLACEHOLDER_BODY_ColliderPlaceholder(id, name, ns, base) DUROZ_COLLIDER_PLACEHOLDER_CLASS(name)
#define DUROZ_COLLIDER_PLACEHOLDER_BODY(id, name, ns, base, abstract, body) DUROZ_COLLIDER_PLACEHOLDER_BODY_##body(id, name, ns, base)

// A collider without a shape of its own: it never builds one.
#define DUROZ_COLLIDER_PLACEHOLDER_CLASS(name)                     \
    class name : public Collider                                   \
    {                                                              \
        DUROZ_DECLARE_OBJECT_CLASS(name, Collider)                 \
    public:                                                        \
        name(MemoryLabel label, CreationMode mode) : Super(label, mode) {} \
        void Create(const Rigidbody*) override {}                  \
        void ScaleChanged() override {}                            \
    };
DUROZ_CLASS_TABLE(DUROZ_COLLIDER_PLACEHOLDER_BODY)
#undef DUROZ_COLLIDER_PLACEHOLDER_BODY
