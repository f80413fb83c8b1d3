// The serialized layout of one object as a tree of named, typed fields in field-walk order.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include "Runtime/Core/Memory/STLAllocator.h"

using TypeTreeString = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTypeTree>>;

class TypeTree
{
public:
    using TypeTreeList = std::list<TypeTree, stl_allocator<TypeTree, kMemTypeTree>>;

    TypeTree();
    TypeTree(const TypeTree& other);
    // Copies the subtree and the node's description; keeps this node's own father, byte
    // offset and direct pointer.
    TypeTree& operator=(const TypeTree& other);

    TypeTreeList m_Children;
    TypeTree* m_Father;
    TypeTreeString m_Type;
    TypeTreeString m_Name;
    int32_t m_ByteSize; // -1 when variable
    int32_t m_Index;    // creation order over the whole tree, -1 when none
    int32_t m_IsArray;
    int32_t m_Version;
    int32_t m_MetaFlag;
    int32_t m_ByteOffset; // inside the object the tree was built from, -1 outside it
    void* m_DirectPtr;    // valid only while that object lives
};

bool IsEqualTypeTree(const TypeTree& a, const TypeTree& b);
// path: field names separated by ".", each matched exactly against the children in order.
const TypeTree* FindTypeTreeByPath(const TypeTree& tree, const char* path);

// Renames recorded for readers that match fields by name; the binary reader never asks.
// RegisterTypeRenames holds the engine-wide type renames. Field renames, and type renames that
// belong to one class, are registered by that class's initialiser: a class added later brings
// its own rows with it (MeshFilter's "PPtr<LodMesh>" type rename and the field renames of
// Camera, Projector, RenderSettings, LineRenderer, GUISkin, Animation, AnimationClip, the
// animator constants and the physics classes are registered when those classes are built).
void RegisterTypeRename(const char* typeA, const char* typeB);
void RegisterFieldRename(const char* className, const char* oldName, const char* newName);
void RegisterTypeRenames();
void ClearRenames();
// Queries over the registry: every second name registered with first, and the old names
// registered for (className, newName).
void GetTypeRenames(const char* first, std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>>& out);
bool GetFieldRenames(const char* className, const char* newName, std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>>& out);
