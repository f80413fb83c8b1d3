// What the built application is made of (global manager slot 10): the scenes in build order,
// from which level indices and level file names derive, a few build-wide switches, the
// version of the engine that built the data and the class hashes bundles are checked against.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameManager.h"

class BuildSettings : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Strings = std::vector<core::string, stl_allocator<core::string, kMemManager>>;
    // Sorted by class ID as stored.
    using ClassHashes = std::vector<std::pair<int32_t, uint32_t>, stl_allocator<std::pair<int32_t, uint32_t>, kMemManager>>;

    BuildSettings(MemoryLabel label, CreationMode mode);

    // Rebuilds the level file names and the version number.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // "mainData" for level 0, "level%d" with index - 1 for the others; "" out of range.
    core::string GetLevelPathName(int index) const;
    // The first level whose scene name (last path component without extension) equals the
    // name, ASCII case ignored; -1 when none does.
    int GetLevelIndex(const core::string& name) const;
    core::string GetLevelName(int index) const;
    int GetLevelCount() const { return (int)levels.size(); }
    // 0 when the class is not listed.
    uint32_t GetClassHash(int classID) const;
    uint32_t GetVersionNumber() const { return m_VersionNumber; }

    Strings levels;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    core::string m_Version;
    ClassHashes runtimeClassHashes;

private:
    void RebuildLevelPaths();

    Strings m_LevelPaths;
    uint32_t m_VersionNumber;
};

// Slot 10; callers that run before the managers exist test the pointer first.
BuildSettings* GetBuildSettingsPtr();
BuildSettings& GetBuildSettings();
