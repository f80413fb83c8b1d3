/*
 * Builds the tree by keeping a cursor on the node that is currently open. Beginning a field adds a
 * child under the cursor and moves down; ending it adds its size and alignment mark to the father
 * and moves back up. Begin and end calls must therefore pair up, and the root needs a null father
 * for the walk to finish.
 */
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& root, int flags, const void* objectBase, size_t objectSize)
    : TransferBase(flags)
    , m_Root(&root)
    , m_Current(nullptr)
    , m_ObjectBase(static_cast<const char*>(objectBase))
    , m_ObjectSize(objectSize)
    , m_NextIndex(0)
{
}

TypeTree& TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void* address, int metaFlags)
{
    TypeTree* node;
    if (m_Current != nullptr)
    {
        m_Current->m_Children.push_back(TypeTree());
        node = &m_Current->m_Children.back();
        node->m_Father = m_Current;
        // Meta flags pass down to children, except the mark saying that something below is
        // aligned, which describes the father's own subtree.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~kAnyChildUsesAlignBytesFlag;
    }
    else
    {
        node = m_Root;
        node->m_MetaFlag = metaFlags;
    }
    node->m_Name = name;
    node->m_Type = typeName;
    node->m_ByteSize = 0;

    // A skipped node does not use up a number, so the indices of the remaining nodes stay
    // consecutive.
    if ((node->m_MetaFlag & kNoIndexMetaFlag) != 0 && (m_Flags & kSkipIndexOfHiddenFields) != 0)
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;

    m_Current = node;
    if (address != nullptr && m_ObjectBase != nullptr)
    {
        const char* field = static_cast<const char*>(address);
        // Addresses outside the object, such as those of temporary container elements, keep the
        // offset at -1.
        if (field >= m_ObjectBase && static_cast<size_t>(field - m_ObjectBase) < m_ObjectSize)
            node->m_ByteOffset = static_cast<int32_t>(field - m_ObjectBase);
    }
    node->m_DirectPtr = const_cast<void*>(address);
    return *node;
}

void TypeTreeBuildTransfer::EndTransfer()
{
    TypeTree* child = m_Current;
    m_Current = child->m_Father;
    if (m_Current == nullptr)
        return;
    // Once -1, a size stays -1: fields of 4, -1 and 4 bytes give -1, while 4 and 4 give 8.
    if (m_Current->m_ByteSize == -1 || child->m_ByteSize == -1)
        m_Current->m_ByteSize = -1;
    else
        m_Current->m_ByteSize += child->m_ByteSize;
    if ((child->m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

// Leaves the array node open with "size" as its first child, so the caller's element becomes the
// second.
void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void*, int metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    BeginTransfer("size", "int", nullptr, 0);
    m_Current->m_ByteSize = 4;
    EndTransfer();
}

void TypeTreeBuildTransfer::EndArrayTransfer()
{
    // Overrides the sum of "size" and one element, which says nothing about the real length.
    m_Current->m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeBuildTransfer::SetVersion(int version)
{
    if (m_Current != nullptr)
        m_Current->m_Version = version;
}

void TypeTreeBuildTransfer::Align()
{
    // The mark goes on the last child, so this must follow that child's end call.
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    m_Current->m_Children.back().m_MetaFlag |= kAlignBytesFlag;
    m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuildTransfer::TransferTypeless(unsigned*, const char* name, int metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", nullptr, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, 0);
    m_Current->m_ByteSize = 1;
    EndTransfer();
    EndArrayTransfer();
    Align();
}
