/*
 * Keeps the allocator that constant reads use, one per thread, and registers the renamed constant
 * fields. A scope saves the current allocator when it opens and puts it back when it ends, so
 * scopes can nest but must close in reverse order.
 */
#include "Runtime/Animator/vavizav/ConstantTransfer.h"

#include "Runtime/Animator/vavizav/ConstantRenames.h"
#include "Runtime/Serialization/TypeTree.h"

namespace vavizav
{
    namespace
    {
        thread_local memory::Allocator* tCurrentAllocator = nullptr;
    }

    ConstantTransferScope::ConstantTransferScope(memory::Allocator& allocator)
        : m_Previous(tCurrentAllocator)
    {
        // Only the address is kept, so the allocator must outlive the scope.
        tCurrentAllocator = &allocator;
    }

    ConstantTransferScope::~ConstantTransferScope()
    {
        tCurrentAllocator = m_Previous;
    }

    memory::Allocator* ConstantTransferScope::Current()
    {
        return tCurrentAllocator;
    }

    void RegisterConstantFieldRenames()
    {
        RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
        RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
        RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
        RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
        RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
    }
}
