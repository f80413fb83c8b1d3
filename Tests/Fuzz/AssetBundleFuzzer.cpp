// Asset bundles opened from bytes in memory, as a download or a script hands them over: the
// container is decoded, its packed files registered, the bundle object found or made, every
// asset of its table loaded by name and the main asset resolved; then the bundle is unloaded
// with its objects. With the file bit the same bytes are also opened in place from disk, which
// reads the container header and directory with a parser of its own.
//
// Input: control byte (bit 0: compatibility checks on; bit 1: also open from a file), then the
// container.
//
// Containers whose data area, or LZMA dictionary, claims more than kMaxDeclaredSize are not
// opened: both are allocated whole up front.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
    const uint32_t kMaxDeclaredSize = 16 * 1024 * 1024;
    const size_t kMaxAssetsLoaded = 64;

    // Every asset the table names, its dependencies with it, and the main asset.
    void Exercise(AssetBundle* bundle)
    {
        if (bundle == nullptr)
            return;
        std::vector<core::string> names;
        for (AssetBundle::AssetMap::const_iterator it = bundle->m_Container.begin();
             it != bundle->m_Container.end() && names.size() < kMaxAssetsLoaded; ++it)
            names.push_back(it->first);
        for (const core::string& name : names)
            bundle->Load(name, kClassID_Object);
        bundle->Contains("x");
        bundle->GetMainAsset();
        UnloadAssetBundle(bundle, true);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    if (GetPersistentManager() == nullptr)
        CreatePathNamePersistentManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool checkCompatibility = (data[0] & 1) != 0;
    const bool fromFile = (data[0] & 2) != 0;
    const uint8_t* container = data + 1;
    const size_t length = size - 1;
    if (FuzzDeclaredContainerSize(container, length, length) > kMaxDeclaredSize)
        return 0;
    Exercise(CreateAssetBundleFromMemoryImmediate(container, length, checkCompatibility));
    if (fromFile)
        Exercise(CreateAssetBundleFromFile(FuzzWriteDiskFile(container, length, "fuzz.duroz3d")));
    return 0;
}
