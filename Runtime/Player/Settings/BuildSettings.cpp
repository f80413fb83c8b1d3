/*
 * Implements the build's scene list, its version and the lookup of class hashes. Loading fills the
 * stored fields through Transfer, after which AwakeFromLoad derives the level file names and
 * packed version and makes sure the hashes are sorted. A query function is registered at static
 * initialisation, so that serialization code can ask for hashes through a hook.
 */
#include "Runtime/Player/Settings/BuildSettings.h"
#include <algorithm>
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/PackVersionString.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/SettingsQueryHooks.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(BuildSettings)
DUROZ_IMPLEMENT_SERIALIZE(BuildSettings)

namespace
{
    // For example, "Scenes/Menu.scene" gives "Menu".
    core::string SceneName(const core::string& scenePath)
    {
        return DeletePathNameExtension(GetLastPathNameComponent(scenePath));
    }

    // Compares an entry with a bare ID, the form std::lower_bound calls, so no dummy pair is
    // needed.
    bool LessByClassID(const std::pair<int32_t, uint32_t>& entry, int32_t classID)
    {
        return entry.first < classID;
    }

    // Ignores the hash, so entries with the same ID count as equal and the stable sort keeps their
    // stored order.
    bool EntryLessByClassID(const std::pair<int32_t, uint32_t>& a, const std::pair<int32_t, uint32_t>& b)
    {
        return a.first < b.first;
    }

    // Asset bundles check their classes against these hashes.
    uint32_t SupportedClassHashOfSettings(int classID)
    {
        BuildSettings* settings = GetBuildSettingsPtr();
        // Without a settings object the answer is 0, the same as for an unlisted class.
        return settings != nullptr ? settings->GetClassHash(classID) : 0u;
    }

    void InstallSupportedClassHashQuery()
    {
        SetSupportedClassHashQuery(SupportedClassHashOfSettings);
    }

    void RemoveSupportedClassHashQuery()
    {
        SetSupportedClassHashQuery(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gSupportedClassHashRegistration(InstallSupportedClassHashQuery, RemoveSupportedClassHashQuery);
}

// Leaves the level paths empty; they exist only after AwakeFromLoad.
BuildSettings::BuildSettings(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , enableDynamicBatching(true)
    , isDebugBuild(true)
    , usesOnMouseEvents(true)
    , m_Version("1.6.0")
    , m_VersionNumber(PackVersionString("1.6.0"))
{
}

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    RebuildLevelPaths();
    // The lookup halves the list; data written out of order would hide classes that are there.
    if (!std::is_sorted(runtimeClassHashes.begin(), runtimeClassHashes.end(), EntryLessByClassID))
        std::stable_sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), EntryLessByClassID);
}

void BuildSettings::RebuildLevelPaths()
{
    m_LevelPaths.clear();
    // Guarantees at least one level, so index 0 is valid in both lists even for a build without
    // scenes.
    if (levels.empty())
        levels.push_back(core::string());
    m_LevelPaths.push_back("mainData");
    // Three scenes give mainData, level0 and level1.
    for (size_t i = 1; i < levels.size(); i++)
        m_LevelPaths.push_back(Format("level%d", (int)i - 1));
    // Packed again because loading may have replaced the version string set by the constructor.
    m_VersionNumber = PackVersionString(m_Version.c_str());
}

core::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= (int)m_LevelPaths.size())
        return core::string();
    return m_LevelPaths[index];
}

int BuildSettings::GetLevelIndex(const core::string& name) const
{
    for (size_t i = 0; i < levels.size(); i++)
    {
        if (StrICmp(SceneName(levels[i]).c_str(), name.c_str()) == 0)
            return (int)i;
    }
    return -1;
}

core::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= (int)levels.size())
        return core::string();
    return SceneName(levels[index]);
}

uint32_t BuildSettings::GetClassHash(int classID) const
{
    ClassHashes::const_iterator found = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID, LessByClassID);
    // lower_bound gives the first ID that is not smaller, so equality must be checked: with IDs 1,
    // 4 and 28, asking for 5 finds 28 and returns 0.
    return found != runtimeClassHashes.end() && found->first == classID ? found->second : 0u;
}

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The order of these calls and the alignments is the stored layout. Level paths and the packed
    // version are left out because they are derived.
    TRANSFER(levels);
    TRANSFER(enableDynamicBatching);
    TRANSFER(isDebugBuild);
    TRANSFER(usesOnMouseEvents);
    transfer.Align();
    TRANSFER(m_Version);
    transfer.Align();
    transfer.TransferWithTypeString(runtimeClassHashes, "runtimeClassHashes", "map");
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerFromContext(ManagerContext::kBuildSettings));
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPtr();
}
