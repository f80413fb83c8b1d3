/*
 * Keeps the raw assembly bytes of a procedural package and, per prototype name, one block of
 * linked data allocated from kMemSubstance. PackSubstances reads the assembly from here; for a
 * lone material it can also reuse a stored block or add one through SaveLinkedBinaryData. The
 * blocks belong to the package until its destructor, which first leaves the system and detaches
 * its materials, then frees them.
 */
#include "Runtime/Textures/Procedural/SubstanceArchive.h"

#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SubstanceArchive)

namespace
{
    // Equal to kLinkedDataAlignment in the linker, so data handed to the kit is aligned alike
    // whether the package or a handle record holds it.
    const size_t kArchiveLinkedDataAlignment = 32;
}

SubstanceArchive::SubstanceArchive(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Pushed(false)
    , m_PackageData(kMemDynamicArray)
{
}

SubstanceArchive::~SubstanceArchive()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->RemovePackage(this);
    // Materials that stay must not link against a package that is gone.
    dynamic_array<Object*> materials(kMemTempAlloc);
    FindObjectsOfType(kClassID_ProceduralMaterial, &materials, false);
    for (Object* object : materials)
    {
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(object);
        if (material->GetPackage() == this)
            material->SetPackage(nullptr);
    }
    for (auto& entry : m_LinkedData)
        FreeWithLabel(entry.second, kMemSubstance);
    m_LinkedData.clear();
}

void SubstanceArchive::PostInitializeClass()
{
    CreateSubstanceSystem();
}

void SubstanceArchive::CleanupClass()
{
    DestroySubstanceSystem();
}

// Replaces the whole package with a copy of the caller's bytes. Size 0 empties it and never reads
// data, which may then be null.
void SubstanceArchive::SetPackageData(const void* data, size_t size)
{
    m_PackageData.resize_uninitialized((uint32_t)size);
    if (size != 0)
        std::memcpy(m_PackageData.data(), data, size);
}

bool SubstanceArchive::SaveLinkedBinaryData(const core::string& prototype, const void* data, size_t size)
{
    if (m_LinkedData.count(prototype) != 0)
    {
        WarningStringObject("Trying to save linked substance data to a package that already has it", GetInstanceID());
        return false;
    }
    void* copy = AllocateWithLabel(size, kArchiveLinkedDataAlignment, kMemSubstance, 0, "", __LINE__);
    if (copy == nullptr)
    {
        WarningStringObject("Could not allocate memory for a Substance package linked data", GetInstanceID());
        return false;
    }
    std::memcpy(copy, data, size);
    // Entered only once the copy is complete, so after a failed allocation IsLinked still answers
    // false and a later save can succeed.
    m_LinkedData[prototype] = copy;
    return true;
}

bool SubstanceArchive::IsLinked(const core::string& prototype) const
{
    return m_LinkedData.count(prototype) != 0;
}

const void* SubstanceArchive::GetLinkedBinaryData(const core::string& prototype) const
{
    auto found = m_LinkedData.find(prototype);
    return found != m_LinkedData.end() ? found->second : nullptr;
}

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    // m_LinkedData is not transferred: linked blocks last only as long as this object.
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
}

DUROZ_IMPLEMENT_SERIALIZE(SubstanceArchive)
