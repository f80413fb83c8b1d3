// The shaders always part of the build (global manager slot 6); loading the manager
// references them.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class GraphicsSettings : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Shaders = std::vector<PPtr<Shader>, stl_allocator<PPtr<Shader>, kMemRenderer>>;

    GraphicsSettings(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}

    // The list keeps its contents.
    void Reset() override {}

    // Create and destroy the camera registry; registered from the camera area, above this one.
    static void InitializeClass();
    static void CleanupClass();

    Shaders m_AlwaysIncludedShaders;
};

// Slot 6.
GraphicsSettings* GetGraphicsSettingsPtr();
