// What a level's shared asset file must load before the level: stored under local ID 1.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class PreloadData : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(PreloadData, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Assets = std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemSerialization>>;

    PreloadData(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}

    bool HasClassProperty() const override { return true; }

    Assets m_Assets;
};
