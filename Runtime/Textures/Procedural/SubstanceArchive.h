// A procedural package: the assembly data the kit links, and the linked data of prototypes
// kept for later loads. Its class set-up creates the procedural-texture system.
#pragma once

#include <map>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Textures/Procedural/SubstanceTypes.h"

class SubstanceArchive : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    using PushedPrototypes = std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemSubstance>>;

    SubstanceArchive(MemoryLabel label, CreationMode mode);
    // Takes its materials out of the system's queues first.
    ~SubstanceArchive() override;

    static void PostInitializeClass();
    static void CleanupClass();

    const uint8_t* GetPackageData() const { return m_PackageData.data(); }
    size_t GetPackageSize() const { return m_PackageData.size(); }
    void SetPackageData(const void* data, size_t size);

    // False, with a warning, when the prototype already has data or memory runs out.
    bool SaveLinkedBinaryData(const core::string& prototype, const void* data, size_t size);
    bool IsLinked(const core::string& prototype) const;
    const void* GetLinkedBinaryData(const core::string& prototype) const;

    // State of the link under way.
    bool m_Pushed;
    PushedPrototypes m_PushedPrototypes;

private:
    using LinkedData = std::map<core::string, void*, std::less<core::string>, stl_allocator<std::pair<const core::string, void*>, kMemSubstance>>;

    dynamic_array<uint8_t> m_PackageData;
    LinkedData m_LinkedData;
};
