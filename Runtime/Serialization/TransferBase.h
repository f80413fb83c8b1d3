// What every transfer object shares: the transfer and meta flags and the queries that class
// field walks use to tell the four transfer kinds apart.
#pragma once

#include <cstdint>

// Transfer flags: one bit set per transfer, tested by class field walks.
enum TransferInstructionFlags
{
    kNoTransferInstructionFlags = 0,
    // References are (file ID, path ID) through the persistent manager.
    kReadWriteFromSerializedFile = 0x1,
    // Type-tree build: fields carrying kNoIndexMetaFlag get no index.
    kSkipIndexOfHiddenFields = 0x20,
    // Always present in a serialized file's options.
    kSerializeGameRelease = 0x100,
    // The data is in the other byte order; nothing reads such data.
    kSwapEndianess = 0x200,
    // Set together on the unused-asset collector's reference walk.
    kPerformUnloadDependencyTracking = 0x2000,
    kCollectUnloadDependencies = 0x2000000,
    // In-memory copy (CopySerialized, cloning): hierarchy links are left out.
    kSerializeForInMemoryCopy = 0x4000,
    // Read on the loading thread with creation mode 1: no main-thread-only work.
    kThreadedSerialization = 0x800000,
    // The serialized file is a built-in resources file.
    kIsBuiltinResourcesFile = 0x1000000
};

// Meta flags: given per field by the field walk.
enum TransferMetaFlags
{
    kNoTransferFlags = 0,
    kHideInEditorMask = 0x1,
    // The reference collector follows references carrying this.
    kStrongPPtrMask = 0x40,
    kNoIndexMetaFlag = 0x1000,
    // The stream is aligned to 4 after this field.
    kAlignBytesFlag = 0x4000,
    // Some descendant carries kAlignBytesFlag.
    kAnyChildUsesAlignBytesFlag = 0x8000,
    kComponentListMetaFlags = 0x10041
};

class TransferBase
{
public:
    explicit TransferBase(int flags = 0)
        : m_Flags(flags)
        , m_UserData(0) {}

    int GetFlags() const { return m_Flags; }
    void SetFlags(int flags) { m_Flags = flags; }
    bool IsSerializingForInMemoryCopy() const { return (m_Flags & kSerializeForInMemoryCopy) != 0; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    bool IsThreadedSerialization() const { return (m_Flags & kThreadedSerialization) != 0; }
    // Each transfer answers for its own kind.
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapPPtrTransfer() const { return false; }
    bool IsTypeTreeTransfer() const { return false; }
    // Versioning only matters to the type tree.
    void SetVersion(int) {}

protected:
    int m_Flags;
    intptr_t m_UserData;
};

// A class's field walk names each field after its member.
#define TRANSFER(x) transfer.Transfer(x, #x)
#define TRANSFER_WITH_META(x, meta) transfer.Transfer(x, #x, meta)
