/*
 * Defines a RegisterObjectClassCallbacks function for each Collider2DPlaceholder row of the class
 * table; rows of the other body kinds expand to nothing.
 */
#include "Runtime/Physics2D/Collider2DPlaceholders.h"

// Their base's message handlers serve them; they register none of their own.
#define DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS_Defined(name)
#define DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS_Placeholder(name)
#define DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS_RendererPlaceholder(name)
#define DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS_TexturePlaceholder(name)
#define DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS_ColliderPlaceholder(name)
#define DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS_Collider2DPlaceholder(name)                                                      \
    void RegisterObjectClassCallbacks_##name()                                                                                \
    {                                                                                                                         \
        RegisterClassCallbacks(kClassID_##name, &RegisterObjectClassRTTI<ClassIDToType<kClassID_##name>::Type>, nullptr, nullptr, nullptr); \
    }
// Pastes the row's body word onto the macro name, so a row marked Placeholder picks the empty
// helper above. A body kind that is new to the table needs a helper here as well, or the expansion
// does not compile.
#define DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS(id, name, ns, base, abstract, body) DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS_##body(name)
DUROZ_CLASS_TABLE(DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS)
#undef DUROZ_COLLIDER2D_PLACEHOLDER_CALLBACKS
