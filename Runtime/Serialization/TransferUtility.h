// Whole-object transfers into and out of memory buffers, serialized copies, reference
// collection and type-tree generation.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"

class Object;
class TypeTree;

// Empties out, then writes the object's fields into it.
void WriteObjectToBuffer(Object& object, dynamic_array<uint8_t>& out, int transferFlags = 0);
void ReadObjectFromBuffer(Object& object, const dynamic_array<uint8_t>& data, int transferFlags = 0);
// Copies every serialized field into an object of the same class, then awakes it (mode 4).
void CopySerialized(Object& source, Object& destination);
// The object and everything reachable from it through references marked kStrongPPtrMask.
void CollectReferencedObjects(Object& object, InstanceIDSet& collected);
// The tree is reset first; its root is "Base" of the object's class name.
void GenerateTypeTree(Object& object, TypeTree& tree, int transferFlags = 0);
