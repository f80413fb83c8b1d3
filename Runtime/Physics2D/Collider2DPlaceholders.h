// Minimal bodies of the 2D collider classes whose own code does not exist yet
// (Collider2DPlaceholder in the class table), generated beside the base they derive from. They
// build no shape.
#pragma once

#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Physics2D/Collider2D.h"

#define DUROZ_COLLIDER2D_PLACEHOLDER_BODY_Defined(id, name, ns, base)
#define DUROZ_COLLIDER2D_PLACEHOLDER_BODY_Placeholder(id, name, ns, base)
#define DUROZ_COLLIDER2D_PLACEHOLDER_BODY_RendererPlaceholder(id, name, ns, base)
#define DUROZ_COLLIDER2D_PLACEHOLDER_BODY_TexturePlaceholder(id, name, ns, base)
#define DUROZ_COLLIDER2D_PLACEHOLDER_BODY_ColliderPlaceholder(id, name, ns, base)
#define DUROZ_COLLIDER2D_PLACEHOLDER_BODY_Collider2DPlaceholder(id, name, ns, base) DUROZ_COLLIDER2D_PLACEHOLDER_CLASS(name, base)
#define DUROZ_COLLIDER2D_PLACEHOLDER_BODY(id, name, ns, base, abstract, body) DUROZ_COLLIDER2D_PLACEHOLDER_BODY_##body(id, name, ns, base)

#define DUROZ_COLLIDER2D_PLACEHOLDER_CLASS(name, base)                     \
    class name : public base                                               \
    {                                                                      \
        DUROZ_DECLARE_OBJECT_CLASS(name, base)                             \
    public:                                                                \
        name(MemoryLabel label, CreationMode mode) : Super(label, mode) {} \
        void CreateShapes(Rigidbody2D*) override {}                        \
    };
DUROZ_CLASS_TABLE(DUROZ_COLLIDER2D_PLACEHOLDER_BODY)
#undef DUROZ_COLLIDER2D_PLACEHOLDER_BODY
