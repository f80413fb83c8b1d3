/*
 * Supplies the object-class definitions that CGProgram's header declares by macro.
 */
#include "Runtime/Shaders/CGProgram.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(CGProgram)
