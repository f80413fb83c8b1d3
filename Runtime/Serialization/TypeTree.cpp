/*
 * Copies, compares and searches trees of serialized field descriptions, and keeps a process-wide
 * registry of renamed types and fields. The tree functions recurse or walk through the child
 * lists, and copying rebuilds the father links that a plain member copy would leave pointing into
 * the source. The registry is two heap containers behind global pointers, filled by the Register
 * functions and read by the Get functions. A null pointer there counts as an empty registry, so
 * queries work before the first registration and after cleanup.
 */
#include "Runtime/Serialization/TypeTree.h"
#include <cstring>
#include <map>
#include <set>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

TypeTree::TypeTree()
    : m_Father(nullptr)
    , m_ByteSize(-1)
    , m_Index(-1)
    , m_IsArray(0)
    , m_Version(1)
    , m_MetaFlag(0)
    , m_ByteOffset(-1)
    , m_DirectPtr(nullptr)
{
}

// Delegating first gives the new node a null father, a null direct pointer and offset -1, the
// three members the assignment leaves alone.
TypeTree::TypeTree(const TypeTree& other)
    : TypeTree()
{
    *this = other;
}

// Recurses through the children, which start as default nodes, so every copied descendant has byte
// offset -1 and a null direct pointer whatever the source held.
TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    // Copy from a snapshot: other may be one of our own descendants.
    TypeTreeList children;
    for (TypeTreeList::const_iterator i = other.m_Children.begin(); i != other.m_Children.end(); ++i)
    {
        children.push_back(TypeTree());
        children.back() = *i;
    }
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    // After the swap the old children live in the local list until return. If other is one of
    // them, it therefore outlives every read above.
    m_Children.swap(children);
    // Only the direct children need relinking here: deeper levels were linked by their own
    // assignments, and swapping lists does not move the nodes.
    for (TypeTreeList::iterator i = m_Children.begin(); i != m_Children.end(); ++i)
        i->m_Father = this;
    return *this;
}

// Index, byte offset, direct pointer, array mark and all meta bits but one are left out, so trees
// built with different index flags can still match. Children are compared in order, so the same
// fields in another order are unequal.
bool IsEqualTypeTree(const TypeTree& a, const TypeTree& b)
{
    const int kAlignBytes = 0x4000;
    if (a.m_ByteSize != b.m_ByteSize || a.m_Version != b.m_Version)
        return false;
    if ((a.m_MetaFlag & kAlignBytes) != (b.m_MetaFlag & kAlignBytes))
        return false;
    if (a.m_Type != b.m_Type || a.m_Name != b.m_Name)
        return false;
    // Equal counts are what let j advance in step with i below without its own end check.
    if (a.m_Children.size() != b.m_Children.size())
        return false;
    TypeTree::TypeTreeList::const_iterator j = b.m_Children.begin();
    for (TypeTree::TypeTreeList::const_iterator i = a.m_Children.begin(); i != a.m_Children.end(); ++i, ++j)
    {
        if (!IsEqualTypeTree(*i, *j))
            return false;
    }
    return true;
}

// Descends one level per component: "m_Name.Array" first matches 6 characters among the root's
// children, then 5 among that node's children. The first child with a matching name wins, and a
// miss at any level gives null. The result points into the tree and lasts only as long as that
// node.
const TypeTree* FindTypeTreeByPath(const TypeTree& tree, const char* path)
{
    const TypeTree* current = &tree;
    const char* component = path;
    for (;;)
    {
        const char* dot = strchr(component, '.');
        const size_t length = dot != nullptr ? static_cast<size_t>(dot - component) : strlen(component);
        const TypeTree* found = nullptr;
        for (TypeTree::TypeTreeList::const_iterator i = current->m_Children.begin(); i != current->m_Children.end(); ++i)
        {
            // The length test comes first, so a prefix such as "m_Nam" does not match "m_Name" and
            // memcmp stays inside both strings.
            if (i->m_Name.size() == length && memcmp(i->m_Name.data(), component, length) == 0)
            {
                found = &*i;
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        current = found;
        if (dot == nullptr)
            return current;
        component = dot + 1;
    }
}

namespace
{
    using RenameString = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemManager>>;
    // A multimap, since one first name may have several second names; equal pairs are kept as
    // separate entries.
    typedef std::multimap<RenameString, RenameString, std::less<RenameString>,
                          stl_allocator<std::pair<const RenameString, RenameString>, kMemManager>>
        TypeRenames;
    using FieldKey = std::pair<RenameString, RenameString>;
    using OldNames = std::set<RenameString, std::less<RenameString>, stl_allocator<RenameString, kMemManager>>;
    using FieldRenames = std::map<FieldKey, OldNames, std::less<FieldKey>, stl_allocator<std::pair<const FieldKey, OldNames>, kMemManager>>;

    TypeRenames* gTypeRenames = nullptr;
    FieldRenames* gFieldRenames = nullptr;

    // The Register functions call this as well as the startup hook, so it must leave existing
    // containers, and the rows in them, untouched.
    void InitializeRenames()
    {
        if (gTypeRenames == nullptr)
            gTypeRenames = DUROZ_NEW(TypeRenames, kMemManager)();
        if (gFieldRenames == nullptr)
            gFieldRenames = DUROZ_NEW(FieldRenames, kMemManager)();
    }

    void CleanupRenames()
    {
        DUROZ_DELETE(gTypeRenames, kMemManager);
        DUROZ_DELETE(gFieldRenames, kMemManager);
        gTypeRenames = nullptr;
        gFieldRenames = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup s_RenameRegistry(InitializeRenames, CleanupRenames, 0);

    // Each row is {first, second} and lookups go by the first. Rows sharing a first name are
    // returned in table order.
    const char* const kTypeRenames[][2] = {
        { "PPtr<TransformComponent>", "PPtr<Transform>" },
        { "PPtr<FileTexture>", "PPtr<Texture2D>" },
        { "PPtr<FileTexture>", "PPtr<Texture>" },
        { "PPtr<Animation>", "PPtr<AnimationClip>" },
        { "PPtr<GOComponent>", "PPtr<Component>" },
        { "PPtr<Script>", "PPtr<TextAsset>" },
        { "UniqueIdentifier", "GUID" },
        { "Vector3f", "Vector2f" },
        { "Vector3f", "Vector4f" },
        { "vector_set", "set" },
        { "vector_map", "map" },
        { "map", "vector" },
        { "set", "vector" },
        { "list", "vector" },
        { "deque", "vector" },
        { "dynamic_array", "vector" },
        { "TypelessData", "dynamic_array" },
        { "tricky_vector", "vector" },
        { "PPtr<DataTemplate>", "PPtr<Prefab>" },
        { "PPtr<EditorExtension>", "PPtr<Object>" },
        { "GUIStyle", "vector" },
        { "Generic Mono", "GUIStyle" },
        { "Generic Mono", "RectOffset" },
        { "Generic Mono", "GUIStyleState" },
        { "PPtr<$Texture2D>", "PPtr<Texture2D>" },
        { "PPtr<$Font>", "PPtr<Font>" },
        { "PPtr<AvatarBodyMask>", "PPtr<AvatarMask>" },
        { "PPtr<AnimationSet>", "PPtr<AnimatorOverrideController>" },
        { "AvatarSkeletonMaskElement", "TransformMaskElement" },
        { "HumanLayerConstant", "LayerConstant" },
        { "PPtr<AnimatorController>", "PPtr<RuntimeAnimatorController>" },
    };
}

void RegisterTypeRename(const char* typeA, const char* typeB)
{
    InitializeRenames();
    gTypeRenames->insert(std::make_pair(RenameString(typeA), RenameString(typeB)));
}

// The key holds the new name and the set gathers the old ones, so one field can have several
// former names and a repeated registration adds nothing.
void RegisterFieldRename(const char* className, const char* oldName, const char* newName)
{
    InitializeRenames();
    (*gFieldRenames)[FieldKey(RenameString(className), RenameString(newName))].insert(RenameString(oldName));
}

void RegisterTypeRenames()
{
    for (size_t i = 0; i < sizeof(kTypeRenames) / sizeof(kTypeRenames[0]); i++)
        RegisterTypeRename(kTypeRenames[i][0], kTypeRenames[i][1]);
}

// Empties the containers but keeps them allocated; only the cleanup hook frees them.
void ClearRenames()
{
    if (gTypeRenames != nullptr)
        gTypeRenames->clear();
    if (gFieldRenames != nullptr)
        gFieldRenames->clear();
}

// Looks up one direction and one step: "vector_map" gives "map", not the "vector" that "map" leads
// to.
void GetTypeRenames(const char* first, std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>>& out)
{
    out.clear();
    if (gTypeRenames == nullptr)
        return;
    std::pair<TypeRenames::const_iterator, TypeRenames::const_iterator> range = gTypeRenames->equal_range(RenameString(first));
    for (TypeRenames::const_iterator i = range.first; i != range.second; ++i)
        out.push_back(TypeTreeString(i->second.c_str()));
}

// Old names come out in sorted order, not in order of registration. On false the list is empty,
// because it is cleared before any early return.
bool GetFieldRenames(const char* className, const char* newName, std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>>& out)
{
    out.clear();
    if (gFieldRenames == nullptr)
        return false;
    FieldRenames::const_iterator found = gFieldRenames->find(FieldKey(RenameString(className), RenameString(newName)));
    if (found == gFieldRenames->end())
        return false;
    for (OldNames::const_iterator i = found->second.begin(); i != found->second.end(); ++i)
        out.push_back(TypeTreeString(i->c_str()));
    return true;
}
