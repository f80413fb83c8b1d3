/*
 * Tracks the meta flags of enclosing fields and remaps references held as plain integers.
 */
#include "Runtime/Serialization/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(int flags, GenerateIDFunctor* functor, bool writeBack)
    : TransferBase(flags)
    , m_Functor(functor)
    , m_MetaFlagStack(kMemTempAlloc)
    , m_CachedMetaFlags(0)
    , m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    // This 0 is what back() reads while no field has pushed flags.
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlag(int flag)
{
    // Entries include the flags around them: pushing 2 inside 1 stores 3, and popping restores 1.
    m_CachedMetaFlags = flag | m_MetaFlagStack.back();
    m_MetaFlagStack.push_back(m_CachedMetaFlags);
}

void PPtrRemapTransfer::PopMetaFlag()
{
    // The bottom entry stays: field walks balance their pushes.
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_CachedMetaFlags = m_MetaFlagStack.back();
}

void PPtrRemapTransfer::TransferPlainInstanceID(int32_t& instanceID, int metaFlags)
{
    if (metaFlags != 0)
        PushMetaFlag(metaFlags);
    // Must follow the push, since the functor receives the cached flags.
    const int32_t result = GenerateInstanceID(instanceID);
    if (m_WriteBack)
        instanceID = result;
    if (metaFlags != 0)
        PopMetaFlag();
}
