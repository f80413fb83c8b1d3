/*
 * Turns an already cached entry into a loaded bundle object in two phases that share m_Bundle.
 * Perform marks the entry as used, optionally sums its files, registers them with the persistent
 * manager and leaves a bundle pointer behind. IntegrateMainThread must come afterwards: it gives
 * the bundle an instance ID if it has none and swaps the pointer for that ID. A failed step in the
 * first phase leaves m_Bundle null, so the second phase then reports ID 0.
 */
#include "Runtime/Serialization/AssetBundles/AsyncCachedDurozWebStream.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/AssetBundles/CachingManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"

namespace
{
    const size_t kCRCReadSize = 64 * 1024;

    // One CRC runs on across the files in the order of the names, so the order in the entry's info
    // is part of the result.
    uint32_t ComputeCachedFilesCRC(const core::string& folder, const AssetBundleFileNames& names)
    {
        uint8_t* buffer = static_cast<uint8_t*>(DUROZ_MALLOC(kMemTempAlloc, kCRCReadSize));
        uint32_t crc = CRC32Init();
        for (const core::string& name : names)
        {
            const core::string path = AppendPathName(folder, name);
            File file;
            if (buffer == NULL || !file.Open(path, kReadPermission))
                continue;
            const size_t length = GetFileLength(path);
            for (size_t done = 0; done < length;)
            {
                // A file of 150000 bytes is read as 65536, 65536 and 18928 bytes.
                const size_t want = length - done < kCRCReadSize ? length - done : kCRCReadSize;
                const size_t read = file.Read(buffer, want);
                // The file may end before the length that was measured; without this exit the loop
                // would spin, as done would stop growing.
                if (read == 0)
                    break;
                crc = CRC32(crc, buffer, read);
                done += read;
            }
            file.Close();
        }
        FreeWithLabel(buffer, kMemTempAlloc);
        return CRC32Finish(crc);
    }
}

AsyncCachedDurozWebStream::AsyncCachedDurozWebStream(const core::string& url, int version, uint32_t expectedCRC)
    : m_BundleInstanceID(0)
    , m_Bundle(NULL)
    , m_URL(url)
    , m_Version(version)
    , m_ExpectedCRC(expectedCRC)
    , m_Failed(false)
{
}

void AsyncCachedDurozWebStream::Perform()
{
    LoadCachedBundle();
    SetProgress(1.0f);
}

void AsyncCachedDurozWebStream::LoadCachedBundle()
{
    core::string folder;
    AssetBundleFileNames names;
    // Besides filling folder and names, this renews the entry's time on disk and in the current
    // cache before any file is opened.
    if (!MarkAsUsed(m_URL, m_Version, folder, names))
    {
        m_Error = "Could not read __info file.";
        return;
    }

    // An expected CRC of 0 means that no check was asked for, which saves reading the files here.
    if (m_ExpectedCRC != 0)
    {
        const uint32_t crc = ComputeCachedFilesCRC(folder, names);
        if (crc != m_ExpectedCRC)
        {
            // The whole entry goes, so a later request misses it instead of failing on the same
            // files. The cache still lists it until FreeSpace finds the folder missing.
            DeleteFileOrDirectory(folder);
            m_Error = Format("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached AssetBundle", m_ExpectedCRC, crc);
            return;
        }
    }

    const PackedFileRegistration registration = RegisterPackedFiles(names, [&](PersistentManager& manager, size_t index) {
        return manager.LoadExternalStream(names[index], AppendPathName(folder, names[index]));
    });
    if (registration == kPackedFileAlreadyLoaded)
    {
        m_Error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.";
        m_Failed = true;
        return;
    }
    if (registration == kPackedFileNotRegistered)
    {
        m_Error = "Cannot load cached AssetBundle.";
        return;
    }

    PersistentManager& manager = *GetPersistentManager();
    const core::string& first = names[0];
    // Local ID 1 is either the bundle itself or preload data, in which case the bundle is looked
    // for at 2. names[0] exists because ReadEntryInfo refuses an entry with no files.
    LocalIdentifierInFileType localID = manager.GetClassIDFromPathAndLocalID(first, 1) == kClassID_PreloadData ? 2 : 1;
    if (manager.GetClassIDFromPathAndLocalID(first, localID) == kClassID_AssetBundle)
    {
        Object* object = InstanceIDToObjectThreadSafe(manager.GetInstanceIDFromPathAndLocalID(first, localID));
        if (object != NULL && object->IsDerivedFrom(kClassID_AssetBundle))
            m_Bundle = static_cast<AssetBundle*>(object);
    }
    if (m_Bundle == NULL)
    {
        // No bundle object came out of the files, so an empty one stands in for it. It is created
        // with instance ID 0, which IntegrateMainThread takes as the sign that an ID is still to
        // be allocated.
        m_Bundle = static_cast<AssetBundle*>(CreateObjectFromClassID(kClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectFromNonMainThread));
        if (m_Bundle == NULL)
            return;
        m_Bundle->Reset();
        m_Bundle->AwakeOnLoadingThread();
    }
    AssetBundleCachedFiles* files = DUROZ_NEW(AssetBundleCachedFiles, kMemFile)();
    files->version = m_Version;
    files->names = names;
    m_Bundle->SetCachedFiles(files);
}

void AsyncCachedDurozWebStream::IntegrateMainThread()
{
    // Objects loaded on the other thread are integrated before the bundle's ID is looked at.
    GetPersistentManager()->IntegrateAllThreadedObjects();
    if (m_Bundle != NULL && m_Bundle->GetInstanceID() == 0)
    {
        AllocateNextLowestInstanceID(m_Bundle);
        m_Bundle->AwakeFromLoad(kAwakeCachedBundle);
    }
    m_BundleInstanceID = m_Bundle != NULL ? m_Bundle->GetInstanceID() : 0;
    // From here on just the ID is kept, so the operation holds no pointer that could outlive the
    // bundle.
    m_Bundle = NULL;
    SetProgress(1.0f);
    SetDone();
}

AsyncCachedDurozWebStream* QueueLoadFromCache(const core::string& url, int version, uint32_t crc)
{
    AsyncCachedDurozWebStream* operation = DUROZ_NEW(AsyncCachedDurozWebStream, kMemManager)(url, version, crc);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
