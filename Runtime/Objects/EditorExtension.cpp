#include "Runtime/Objects/EditorExtension.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(EditorExtension)
