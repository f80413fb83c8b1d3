// The base of game objects, components and named assets; it adds nothing to Object.
#pragma once

#include "Runtime/Objects/BaseObject.h"

class EditorExtension : public Object
{
    DUROZ_DECLARE_OBJECT_CLASS(EditorExtension, Object)
public:
    EditorExtension(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}
};
