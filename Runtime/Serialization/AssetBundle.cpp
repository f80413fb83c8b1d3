// AssetBundle, in this order: helpers; the bundle (serialization, container look-up, loading
// assets, compatibility checks); AssetBundleCreateRequest; opening a bundle from a file or a
// download, and unloading it; loading and preloading one asset of a bundle asynchronously.
#include "Runtime/Serialization/AssetBundle.h"
#include <atomic>
#include <cstring>
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Core/Web/FileStream.h"
#include "Runtime/Core/Web/WWW.h"
#include "Runtime/Core/Web/WebFileHeader.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/AssetBundles/WWWCached.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Serialization/SettingsQueryHooks.h"

// Opens containers of packed serialized files and hands out the AssetBundle object stored in the
// first packed file, whose table then serves asset look-ups by name and type. Memory data and
// streamed downloads meet in ExtractAssetBundle, while a container on disk gets its own entry
// list; both paths go on through RegisterBundleFiles and LoadAssetBundleFromPersistentManager. The
// bundle keeps a record of its source (stream, cached names or file entries), and
// UnloadAssetBundle takes the file names from it. The order is therefore fixed: register the
// files, attach the source, and only then check compatibility, because a refused bundle is undone
// through that source.
DUROZ_IMPLEMENT_OBJECT_CLASS(AssetBundle)
DUROZ_IMPLEMENT_SERIALIZE(AssetBundle)

namespace
{
    const char kNotAValidBundle[] = "The reraz3a file is not a valid asset bundle.";
    const char kUnknownName[] = "<unknown>";
    // Signature, format version, header size, level counts: what the file loader needs before
    // it knows how long the header is. The version strings may be of any length.
    const size_t kFileHeaderProbeSize = 43;
    // Signature, version strings and header size must all end within this many bytes, or opening
    // the file fails in ReadRawHeaderStart.
    const size_t kFileHeaderPrefixLimit = 4096;

    // Both hooks are null until installed. Readers load the pointer once into a local, so the null
    // test and the call see the same value.
    std::atomic<AssetBundleScriptHashLookup> gScriptHashLookup(nullptr);
    std::atomic<AssetBundleScriptingClassMatch> gScriptingClassMatch(nullptr);

    bool IsBundleFileName(const core::string& name)
    {
        return BeginsWith(name.c_str(), "BuildPlayer-") || BeginsWith(name.c_str(), "CustomAssetBundle") || BeginsWith(name.c_str(), "CAB");
    }

    struct PackedFile
    {
        core::string name;
        // Only the pointer is copied; the bytes stay with the stream, which has to outlive the
        // registration of these files.
        uint8_t** blocks;
        uint32_t start;
        uint32_t end;
    };
    using PackedFiles = std::vector<PackedFile, stl_allocator<PackedFile, kMemTempAlloc>>;

    // The directory as it stands once the stream is done; empty without a file stream.
    bool CopyStreamDirectory(DurozWebStream& stream, PackedFiles& files)
    {
        // The list mutex is taken before the entry mutex, and the entries are copied, so callers
        // can register or unload files without holding either lock.
        Mutex::AutoLock list(DurozWebStream::GetStreamListMutex());
        FileStream* fileStream = stream.GetFileStream();
        if (fileStream == nullptr)
            return false;
        Mutex::AutoLock entries(fileStream->GetEntryMutex());
        for (const WebDirectoryEntry& entry : fileStream->GetEntries())
            files.push_back(PackedFile{ entry.name, entry.blocks, entry.start, entry.end });
        return true;
    }

    bool IsStreamBundleDirectory(const PackedFiles& files)
    {
        if (files.empty())
            return false;
        // A stream is also accepted when only its second file has the BuildPlayer- prefix; a
        // container opened from disk is judged by its first file alone.
        return IsBundleFileName(files[0].name) || (files.size() > 1 && BeginsWith(files[1].name.c_str(), "BuildPlayer-"));
    }

    // Files this call registered go again when a later one fails, so that they neither
    // outlive their data nor block a retry.
    // The preload table slice of an asset; the indices come from the file.
    template<class Visit>
    void ForEachPreloadInstanceID(const AssetBundle& bundle, const AssetBundle::AssetInfo& info, Visit visit)
    {
        for (int32_t i = 0; i < info.preloadSize; i++)
        {
            // The sum is made in 64 bits, so an index near the 32-bit limit can't wrap round to a
            // valid one. With a table of 10 entries, index 8 and size 5, entries 8 and 9 are
            // visited and the walk stops at 10. A negative index stops at once, and a negative
            // size never enters the loop.
            const int64_t index = int64_t(info.preloadIndex) + i;
            if (index < 0 || index >= int64_t(bundle.m_PreloadTable.size()))
                break;
            visit(bundle.m_PreloadTable[size_t(index)].GetInstanceID());
        }
    }

    void PreloadAssetInfoObjects(const AssetBundle& bundle, const AssetBundle::AssetInfo& info)
    {
        ForEachPreloadInstanceID(bundle, info, [](int instanceID) { ResolveInstanceID(instanceID); });
    }

    // Every packed file is new to the manager and registers, or none of them stays registered.
    template<class Files, class RegisterFile>
    bool RegisterBundleFiles(const Files& files, const core::string& bundleName, const char* alreadyLoadedFormat,
                             RegisterFile registerFile)
    {
        // The names are collected in the order of files, so the index that RegisterPackedFiles
        // passes back picks the matching element in the callback. The same template serves stream
        // files and disk entries; they differ only in registerFile and in the message format,
        // which must take one string.
        AssetBundleFileNames names;
        for (const auto& file : files)
            names.push_back(file.name);
        const PackedFileRegistration registration = RegisterPackedFiles(
            names, [&files, &registerFile](PersistentManager& manager, size_t index) { return registerFile(manager, files[index]); });
        if (registration == kPackedFileAlreadyLoaded)
            ErrorString(Format(alreadyLoadedFormat, bundleName.c_str()));
        else if (registration == kPackedFileNotRegistered)
            ErrorString(Format("The asset bundle '%s' can't be loaded because it was not built with the right version or build target.",
                               bundleName.c_str()));
        return registration == kPackedFilesRegistered;
    }

    bool ReadFileBytes(File& file, size_t position, size_t size, dynamic_array<uint8_t>& out)
    {
        out.resize_uninitialized(size);
        // An empty read succeeds without touching the file. A directory size of 0 therefore gets
        // past this step and fails later, when ReadFileDirectory finds no count.
        if (size == 0)
            return true;
        return file.ReadAt(int(position), out.data(), size) == size;
    }

    // Entry offsets count from the data area; they become file offsets here. Every entry must
    // lie inside the file.
    bool ReadFileDirectory(const uint8_t* data, size_t length, uint32_t headerSize, uint64_t fileLength,
                           AssetBundleFileEntries& entries)
    {
        const uint8_t* cursor = data;
        const uint8_t* end = data + length;
        uint32_t count;
        // The count isn't used to reserve memory: each entry has to be read from the remaining
        // bytes, so an excessive count simply ends in false. Entries read before a failure stay in
        // the list, and the caller must discard it.
        if (!ReadBigEndianUInt32(cursor, end, count))
            return false;
        for (uint32_t i = 0; i < count; i++)
        {
            AssetBundleFileEntry entry;
            uint32_t offset, size;
            if (!ReadNullTerminatedString(cursor, end, entry.name) || !ReadBigEndianUInt32(cursor, end, offset) ||
                !ReadBigEndianUInt32(cursor, end, size))
                return false;
            // Offset and size are added in 64 bits, so the bounds test can't wrap. With a header
            // of 60 bytes, an offset of 100 and a size of 50, the entry starts at 160 and the file
            // must have at least 210 bytes.
            const uint64_t fileOffset = uint64_t(offset) + headerSize;
            if (fileOffset + size > fileLength)
                return false;
            entry.offset = size_t(fileOffset);
            entry.size = size;
            entries.push_back(entry);
        }
        return true;
    }

    // Signature, format version, the two version strings, file size and header size.
    bool ReadRawHeaderStart(const uint8_t*& cursor, const uint8_t* end, uint32_t& version, uint32_t& headerSize)
    {
        core::string text;
        uint32_t ignored;
        // The reads follow the file's layout and stop at the first that fails. The cursor is the
        // caller's own, so ParseRawBundleHeader carries on right behind the header size; text and
        // ignored only step over fields.
        return ReadNullTerminatedString(cursor, end, text) && ReadBigEndianUInt32(cursor, end, version) &&
            ReadNullTerminatedString(cursor, end, text) && ReadNullTerminatedString(cursor, end, text) &&
            ReadBigEndianUInt32(cursor, end, ignored) && ReadBigEndianUInt32(cursor, end, headerSize);
    }

    // The header of a "DurozRaw" version 3 file, read field by field from its start: the level
    // table follows the version strings, wherever they end.
    bool ParseRawBundleHeader(const uint8_t* header, size_t length, uint32_t& directorySize)
    {
        const uint8_t* cursor = header;
        const uint8_t* end = header + length;
        uint32_t version, headerSize, levelCount, levelEntryCount, completeSize;
        if (!ReadRawHeaderStart(cursor, end, version, headerSize) || !ReadBigEndianUInt32(cursor, end, levelCount) ||
            !ReadBigEndianUInt32(cursor, end, levelEntryCount))
            return false;
        // The product is taken in 64 bits: a count of 536870912 times 8 is 4294967296, which would
        // be 0 in 32 bits and pass the test. With a count of 3, the cursor then skips 24 bytes.
        if (version != 3 || uint64_t(levelEntryCount) * 8 > uint64_t(end - cursor))
            return false;
        cursor += size_t(levelEntryCount) * 8;
        return ReadBigEndianUInt32(cursor, end, completeSize) && ReadBigEndianUInt32(cursor, end, directorySize);
    }
}

PackedFileRegistration RegisterPackedFiles(const AssetBundleFileNames& names,
                                           const std::function<bool(PersistentManager&, size_t)>& registerFile)
{
    PersistentManager& manager = *GetPersistentManager();
    // The lock covers both loops, so the names found free in the first are still free when the
    // second registers them.
    ScopedPersistentManagerLock lock(manager);
    for (const core::string& name : names)
    {
        if (manager.IsFileLoaded(name))
            return kPackedFileAlreadyLoaded;
    }
    // If the third of three files fails, the loop below takes the first two out again, their
    // objects before their streams. The failing file itself isn't touched, so registerFile must
    // leave nothing behind when it returns false.
    for (size_t registered = 0; registered < names.size(); registered++)
    {
        if (registerFile(manager, registered))
            continue;
        for (size_t done = 0; done < registered; done++)
        {
            manager.RemoveObjectsOfFile(names[done]);
            manager.UnloadStream(names[done]);
        }
        return kPackedFileNotRegistered;
    }
    return kPackedFilesRegistered;
}

AssetBundle* ResolveAssetBundle(int instanceID)
{
    Object* object = ResolveInstanceID(instanceID);
    // The class is tested before the cast, so the ID of some other kind of object gives null
    // instead of a mistyped pointer.
    return object != nullptr && object->IsDerivedFrom(kClassID_AssetBundle) ? static_cast<AssetBundle*>(object) : nullptr;
}

void SetAssetBundleScriptHashLookup(AssetBundleScriptHashLookup lookup)
{
    gScriptHashLookup.store(lookup);
}

void SetAssetBundleScriptingClassMatch(AssetBundleScriptingClassMatch match)
{
    gScriptingClassMatch.store(match);
}

// A requested type: an engine class, or the runtime class of a managed type.
struct AssetBundle::TypeMatch
{
    // klass decides when it is set, and classID is then ignored; the managed overloads of Load and
    // LoadAll pass kClassID_Object merely to fill the field.
    int classID;
    MonoClass* klass;

    bool MatchesAsset(Object& asset) const
    {
        if (klass == nullptr)
            return asset.IsDerivedFrom(classID);
        AssetBundleScriptingClassMatch match = gScriptingClassMatch.load();
        return match != nullptr && match(asset, klass);
    }

    Duroz::Component* FindComponent(Duroz::GameObject& gameObject) const
    {
        // A game object isn't a component of itself; a request for that class is answered by
        // MatchesAsset, so no component look-up is made for it.
        if (klass == nullptr)
            return classID != kClassID_GameObject ? gameObject.QueryComponentImplementation(classID) : nullptr;
        return gameObject.QueryComponentByScriptingType(klass);
    }
};

// Runtime compatibility starts at 1, which CheckCompatibility accepts. It becomes 0 in two places:
// in Transfer, before reading a stream that may lack the field, and for the substitute object in
// LoadAssetBundleFromPersistentManager.
AssetBundle::AssetBundle(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_RuntimeCompatibility(1)
    , m_WebStream(nullptr)
    , m_CachedFiles(nullptr)
    , m_FileEntries(nullptr)
{
    SetHideFlags(kHideFlagDontSave);
}

AssetBundle::~AssetBundle()
{
    // The setters do the clean-up: null drops the stream reference and frees the two owned
    // records.
    SetWebStream(nullptr);
    SetCachedFiles(nullptr);
    SetFileEntries(nullptr);
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // These three fields hold object references and so take part in a remap pass; what follows the
    // early return is plain data. The order of the calls is the order in the stream, so moving one
    // changes the format.
    TRANSFER(m_PreloadTable);
    TRANSFER(m_Container);
    TRANSFER(m_MainAsset);
    if (transfer.IsRemapPPtrTransfer())
        return;
    TRANSFER(m_ScriptCompatibility);
    TRANSFER(m_ClassCompatibility);
    // A stream that ends before the field was built for an older runtime.
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    TRANSFER(m_RuntimeCompatibility);
}

void AssetBundle::SetWebStream(DurozWebStream* stream)
{
    // The new reference is taken before the old one is dropped, so setting the stream already held
    // can't destroy it in between.
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetCachedFiles(AssetBundleCachedFiles* files)
{
    // Setting the record already held must not free it, hence the comparison; any other held
    // record is deleted here.
    if (m_CachedFiles != nullptr && m_CachedFiles != files)
        DUROZ_DELETE(m_CachedFiles, kMemFile);
    m_CachedFiles = files;
}

void AssetBundle::SetFileEntries(AssetBundleFileEntries* entries)
{
    if (m_FileEntries != nullptr && m_FileEntries != entries)
        DUROZ_DELETE(m_FileEntries, kMemFile);
    m_FileEntries = entries;
}

AssetBundle::Range AssetBundle::GetContainerRange(const core::string& name) const
{
    // Several assets may share one name, so the result is a range; it is empty when the name is
    // unknown. The comparison is exact, so a name with capitals doesn't find a lower-case key.
    return m_Container.equal_range(name);
}

bool AssetBundle::Contains(const core::string& name) const
{
    Range range = GetContainerRange(ToLowerCopy(name));
    return range.first != range.second;
}

// Resolves each asset in the range and tests the asset itself first, then, for a game object, its
// components. If one name covers a texture and a game object, a request for a component class
// passes over the texture and yields the game object's component. Dependencies are preloaded only
// for a match, so assets that don't fit don't pull in theirs. An asset that can't be resolved is
// skipped.
void AssetBundle::CollectAssetsOfType(AssetMap::const_iterator begin, AssetMap::const_iterator end, const TypeMatch& type,
                                      ObjectList& objects, bool stopAtFirst)
{
    for (AssetMap::const_iterator it = begin; it != end; ++it)
    {
        Object* asset = ResolveInstanceID(it->second.asset.GetInstanceID());
        if (asset == nullptr)
            continue;
        if (type.MatchesAsset(*asset))
        {
            PreloadAssetInfoObjects(*this, it->second);
            objects.push_back(asset);
            if (stopAtFirst)
                return;
        }
        if (asset->IsDerivedFrom(kClassID_GameObject))
        {
            Duroz::Component* component = type.FindComponent(*static_cast<Duroz::GameObject*>(asset));
            if (component != nullptr)
            {
                PreloadAssetInfoObjects(*this, it->second);
                objects.push_back(static_cast<Object*>(component));
                if (stopAtFirst)
                    return;
            }
        }
    }
}

Object* AssetBundle::Load(const core::string& name, int classID)
{
    Range range = GetContainerRange(ToLowerCopy(name));
    ObjectList objects;
    // With stopAtFirst set, the list holds one object at most, the first match in container order.
    CollectAssetsOfType(range.first, range.second, TypeMatch{ classID, nullptr }, objects, true);
    return objects.empty() ? nullptr : objects[0];
}

void AssetBundle::LoadAll(int classID, ObjectList& objects)
{
    CollectAssetsOfType(m_Container.begin(), m_Container.end(), TypeMatch{ classID, nullptr }, objects, false);
}

Object* AssetBundle::Load(const core::string& name, MonoClass* type)
{
    if (type == nullptr)
        return nullptr;
    Range range = GetContainerRange(ToLowerCopy(name));
    ObjectList objects;
    CollectAssetsOfType(range.first, range.second, TypeMatch{ kClassID_Object, type }, objects, true);
    return objects.empty() ? nullptr : objects[0];
}

void AssetBundle::LoadAll(MonoClass* type, ObjectList& objects)
{
    if (type != nullptr)
        CollectAssetsOfType(m_Container.begin(), m_Container.end(), TypeMatch{ kClassID_Object, type }, objects, false);
}

Object* AssetBundle::GetMainAsset()
{
    // The default name stands for the main asset, whose dependencies are brought in before the
    // asset itself is resolved.
    PreloadAssetBundleAsset(*this, core::string());
    return ResolveInstanceID(m_MainAsset.asset.GetInstanceID());
}

bool AssetBundle::CheckCompatibility(const core::string& name, core::string& error) const
{
    // The checks run in three stages: scripts, engine classes, then the runtime field. A stage
    // logs every mismatch it finds before it fails, but a failed stage ends the check, so class
    // mismatches aren't reported while scripts still differ.
    error.clear();
    AssetBundleScriptHashLookup lookup = gScriptHashLookup.load();
    bool scriptsDiffer = false;
    for (const AssetBundleScriptInfo& script : m_ScriptCompatibility)
    {
        uint32_t supported = 0;
        // A script the lookup doesn't know is passed over, not counted as a mismatch; the bundle
        // may therefore load without that script.
        if (lookup == nullptr || !lookup(script.className, script.nameSpace, script.assemblyName, supported))
            continue;
        if (supported == script.hash)
            continue;
        // Namespace Game and class Player give Game.Player; without a namespace the class name
        // stands alone.
        const core::string fullName = script.nameSpace.empty() ? script.className : script.nameSpace + "." + script.className;
        WarningString(Format("AssetBundle loading failed because the %s script serialization hash does not match. Supported: %08x, loading: %08x\n",
                             fullName.c_str(), supported, script.hash));
        scriptsDiffer = true;
    }
    if (scriptsDiffer)
    {
        error = Format("The asset bundle '%s' could not be loaded because it references scripts that are not compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                       name.c_str());
        return false;
    }

    bool classesDiffer = false;
    for (const std::pair<int32_t, uint32_t>& entry : m_ClassCompatibility)
    {
        const uint32_t supported = GetSupportedClassHash(entry.first);
        // A supported hash of 0 means there is nothing to compare with, so the class is let
        // through.
        if (supported == 0 || supported == entry.second)
            continue;
        const char* className = ClassIDToString(entry.first);
        WarningString(Format("AssetBundle loading failed because the %s class serialization hash does not match. Supported: %08x, loading: %08x\n",
                             className != nullptr ? className : "", supported, entry.second));
        classesDiffer = true;
    }
    if (classesDiffer)
    {
        error = Format("The asset bundle '%s' could not be loaded because it contains run-time classes of incompatible version. Rebuild the AssetBundle to fix this error.",
                       name.c_str());
        return false;
    }

    if (m_RuntimeCompatibility == 0)
    {
        error = Format("The asset bundle '%s' could not be loaded because it is not compatible with this newer version of the Duroz runtime. Rebuild the AssetBundle to fix this error.",
                       name.c_str());
        return false;
    }
    return true;
}

AssetBundle* LoadAssetBundleFromPersistentManager(const core::string& name, const core::string& firstFileName,
                                                  AssetBundleFileEntries* entries, DurozWebStream* stream,
                                                  bool checkCompatibility)
{
    PersistentManager& manager = *GetPersistentManager();
    AssetBundle* bundle = nullptr;
    LocalIdentifierInFileType localID = 1;
    // The bundle object is looked for under local ID 1, then under 2. If neither is an
    // AssetBundle, or the object can't be resolved, bundle stays null and a substitute is made
    // below.
    if (manager.GetClassIDFromPathAndLocalID(firstFileName, localID) != kClassID_AssetBundle)
        localID = 2;
    if (manager.GetClassIDFromPathAndLocalID(firstFileName, localID) == kClassID_AssetBundle)
    {
        Object* object = ResolveInstanceID(manager.GetInstanceIDFromPathAndLocalID(firstFileName, localID));
        if (object != nullptr && object->IsDerivedFrom(kClassID_AssetBundle))
            bundle = static_cast<AssetBundle*>(object);
    }

    if (bundle == nullptr)
    {
        // The substitute has an empty container and no script or class entries, so it passes the
        // first two stages of CheckCompatibility and fails on the runtime field. Callers get to
        // see it only when checkCompatibility is false.
        bundle = static_cast<AssetBundle*>(CreateObjectFromClassID(kClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        if (bundle == nullptr)
        {
            // The entries belong to this function from the call on, so they have to be freed here,
            // where no bundle exists to take them.
            if (entries != nullptr)
                DUROZ_DELETE(entries, kMemFile);
            return nullptr;
        }
        bundle->Reset();
        bundle->AwakeFromLoad(kAwakeCreatedByCode);
        // A container without a bundle object was built for an older runtime.
        bundle->m_RuntimeCompatibility = 0;
    }

    // The source is attached before the compatibility check because UnloadAssetBundle gets the
    // file names from it. Without it, refusing the bundle would leave its packed files registered,
    // and a later attempt would be told they are already loaded.
    bundle->SetFileEntries(entries);
    if (stream != nullptr)
    {
        bundle->SetWebStream(stream);
        // ExtractAssetBundle uses this ID to return the same bundle when asked for the stream
        // again.
        stream->SetBundleInstanceID(bundle->GetInstanceID());
    }

    if (checkCompatibility)
    {
        core::string error;
        if (!bundle->CheckCompatibility(name, error))
        {
            ErrorString(error);
            UnloadAssetBundle(bundle, true);
            return nullptr;
        }
    }
    return bundle;
}

AssetBundle* ExtractAssetBundle(DurozWebStream* stream, const core::string& name, bool checkCompatibility)
{
    if (stream == nullptr)
        return nullptr;
    PackedFiles files;
    if (!CopyStreamDirectory(*stream, files))
        return nullptr;

    if (!files.empty())
    {
        // This look-up must come before registration: the files of a stream that already gave its
        // bundle are known to the manager, and registering them again would be reported as a
        // conflict.
        if (AssetBundle* existing = ResolveAssetBundle(stream->GetBundleInstanceID()))
            return existing;
    }

    // Data that did not arrive whole must not be read as serialized files.
    if (stream->HasFailed())
    {
        ErrorString(stream->GetError());
        return nullptr;
    }

    if (!IsStreamBundleDirectory(files))
    {
        ErrorString(kNotAValidBundle);
        return nullptr;
    }

    const bool registered = RegisterBundleFiles(
        files, name, "The asset bundle '%s' can't be loaded because another asset bundle with the same files are already loaded",
        [](PersistentManager& manager, const PackedFile& file) {
            // The manager gets the stream's own blocks, not a copy. They stay alive because the
            // bundle takes a reference to the stream in LoadAssetBundleFromPersistentManager.
            return manager.LoadMemoryBlockStream(file.name, file.blocks, file.start, file.end);
        });
    if (!registered)
        return nullptr;
    return LoadAssetBundleFromPersistentManager(name, files[0].name, nullptr, stream, checkCompatibility);
}

namespace
{
    // Null (with the text logged) when the bytes are not a complete container header.
    DurozWebStream* MakeMemoryStream(const void* data, size_t length)
    {
        // The header is parsed before a stream is made, so bad or cut-off data is reported at
        // once. The length must fit 32 bits because it is narrowed when fed to the stream:
        // 4294967296 bytes would turn into 0.
        WebFileHeader header;
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        const int result = length > UINT32_MAX ? kWebFileHeaderInvalid : ParseWebFileHeader(header, begin, begin + length);
        if (result == kWebFileHeaderInvalid)
        {
            ErrorString("Error parsing asset bundle");
            return nullptr;
        }
        if (result == kWebFileHeaderNeedsMoreData)
        {
            ErrorString("Asset bundle is incomplete");
            return nullptr;
        }
        DurozWebStream* stream = new DurozWebStream(nullptr, 0, 0);
        // This reference passes to the caller, which has to release it.
        stream->Retain();
        stream->GetThread().SetPriority(GetPreloadManager().GetThreadPriority());
        stream->FeedDownloadedData(begin, uint32_t(length), true);
        return stream;
    }
}

AssetBundle* CreateAssetBundleFromMemoryImmediate(const void* data, size_t length, bool checkCompatibility)
{
    if (data == nullptr || length == 0)
        return nullptr;
    DurozWebStream* stream = MakeMemoryStream(data, length);
    if (stream == nullptr)
        return nullptr;
    // The directory is complete only once the stream has finished, so the wait comes before
    // extraction.
    stream->WaitAndUpdate();
    AssetBundle* bundle = ExtractAssetBundle(stream, kUnknownName, checkCompatibility);
    // This drops the reference from MakeMemoryStream; a bundle that was opened holds one of its
    // own.
    stream->Release();
    return bundle;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(const void* data, size_t length)
    : m_WebStream(nullptr)
    , m_BundleInstanceID(0)
    , m_CheckCompatibility(true)
{
    // Null, empty or unreadable data leaves the stream null. Such a request is marked done on the
    // spot with a bundle ID of 0 and never enters the queue, so Perform and IntegrateMainThread
    // can count on a queued request having had a stream.
    if (data != nullptr && length != 0)
        m_WebStream = MakeMemoryStream(data, length);
    if (m_WebStream == nullptr)
    {
        SetProgress(1.0f);
        SetDone();
        return;
    }
    // Queuing comes last, since the preload thread may run Perform as soon as the request is in
    // the queue.
    GetPreloadManager().AddToQueue(this);
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    // The stream is still held here only if the request goes before integration;
    // IntegrateMainThread sets it to null after releasing it.
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

float AssetBundleCreateRequest::GetProgress()
{
    if (m_WebStream == nullptr)
        return 1.0f;
    // Only the main thread moves the stream forward; a call from another thread just reads the
    // progress reached so far.
    if (Thread::CurrentThreadIsMainThread())
        m_WebStream->Update();
    const float progress = m_WebStream->GetProgress();
    SetProgress(progress);
    return progress;
}

void AssetBundleCreateRequest::Perform()
{
    // The waiting is done here, on the preload thread, so that the main thread finds a finished
    // stream when it integrates.
    if (m_WebStream != nullptr)
        m_WebStream->WaitAndUpdate();
}

void AssetBundleCreateRequest::IntegrateMainThread()
{
    AssetBundle* bundle = ExtractAssetBundle(m_WebStream, kUnknownName, m_CheckCompatibility);
    // The ID is kept instead of the pointer, so a request that outlives its bundle never holds a
    // dangling pointer; GetAssetBundle resolves the ID afresh on each call.
    m_BundleInstanceID = bundle != nullptr ? bundle->GetInstanceID() : 0;
    // The bundle holds the stream from here on. The request may live on for long after (a
    // behaviour's request object goes only with a collection), and must not keep the stream's
    // blocks alive past the bundle's unloading.
    m_WebStream->Release();
    m_WebStream = nullptr;
    SetProgress(1.0f);
    SetDone();
}

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() const
{
    return ResolveAssetBundle(m_BundleInstanceID);
}

AssetBundle* CreateAssetBundleFromFile(const core::string& path)
{
    File file;
    if (!file.Open(path, kReadPermission, kFileOpenQuiet))
        return nullptr;
    const uint64_t fileLength = GetFileLength(path);

    // The header size follows the version strings, which need not fit the probe: one read
    // takes the probe and whatever of the header the prefix limit allows.
    const size_t prefixSize = size_t(fileLength < kFileHeaderPrefixLimit ? fileLength : kFileHeaderPrefixLimit);
    // A file of 1000 bytes is read whole here, one of 10000 bytes up to 4096. The file must be at
    // least as long as the probe, so the signature test below stays inside the buffer.
    dynamic_array<uint8_t> prefix(kMemTempAlloc);
    if (fileLength < kFileHeaderProbeSize || !ReadFileBytes(file, 0, prefixSize, prefix))
    {
        file.Close();
        ErrorString("Error while reading asset bundle header!");
        return nullptr;
    }
    const uint8_t* cursor = prefix.data();
    core::string signature;
    // If no terminator turns up within the probe, the signature is cut at the probe's end, so the
    // error message can't run past the buffer.
    if (!ReadNullTerminatedString(cursor, prefix.data() + kFileHeaderProbeSize, signature))
        signature.assign(reinterpret_cast<const char*>(prefix.data()), strnlen(reinterpret_cast<const char*>(prefix.data()), kFileHeaderProbeSize));
    if (signature != "DurozRaw")
    {
        file.Close();
        ErrorString(Format("This asset bundle was not created with UncompressedAssetBundle flag, expected id 'DurozRaw', got '%s'",
                           signature.c_str()));
        return nullptr;
    }

    // Reading starts over at the first byte, because ReadRawHeaderStart steps over the signature
    // itself.
    const uint8_t* at = prefix.data();
    uint32_t version = 0, headerSize = 0;
    if (!ReadRawHeaderStart(at, prefix.data() + prefix.size(), version, headerSize))
    {
        file.Close();
        return nullptr;
    }

    dynamic_array<uint8_t> header(kMemTempAlloc);
    uint32_t directorySize = 0;
    // The header size is compared with the file length before it sets the size of a buffer, and
    // the directory must fit behind the header: 60 bytes of header and 40 of directory need a file
    // of at least 100. The header is read again in full because its level table may reach beyond
    // the prefix.
    if (headerSize > fileLength || !ReadFileBytes(file, 0, headerSize, header) ||
        !ParseRawBundleHeader(header.data(), header.size(), directorySize) ||
        uint64_t(headerSize) + directorySize > fileLength)
    {
        file.Close();
        return nullptr;
    }

    dynamic_array<uint8_t> directory(kMemTempAlloc);
    // The list is on the heap because the bundle is to own it. Until the hand-over in the last
    // line, each failure exit has to delete it.
    AssetBundleFileEntries* entries = DUROZ_NEW(AssetBundleFileEntries, kMemFile)();
    const bool directoryRead = ReadFileBytes(file, headerSize, directorySize, directory) &&
        ReadFileDirectory(directory.data(), directory.size(), headerSize, fileLength, *entries);
    // The open file isn't needed any further: registration passes the manager the path and each
    // entry's offset.
    file.Close();
    if (!directoryRead)
    {
        DUROZ_DELETE(entries, kMemFile);
        ErrorString("Failed to parsed asset bundle header");
        return nullptr;
    }
    if (entries->empty() || !IsBundleFileName((*entries)[0].name))
    {
        DUROZ_DELETE(entries, kMemFile);
        ErrorString(kNotAValidBundle);
        return nullptr;
    }

    const bool registered = RegisterBundleFiles(
        *entries, path, "The asset bundle '%s' can't be loaded because another asset bundle with the same files are already loaded.",
        [&path](PersistentManager& manager, const AssetBundleFileEntry& entry) {
            return manager.LoadExternalStreamAt(entry.name, path, kSerializeGameRelease, entry.offset);
        });
    if (!registered)
    {
        DUROZ_DELETE(entries, kMemFile);
        return nullptr;
    }
    // The name is copied because ownership of the list passes on in the next call, which may free
    // it; a reference into the list could then dangle.
    const core::string firstName = (*entries)[0].name;
    return LoadAssetBundleFromPersistentManager(path, firstName, entries, nullptr, true);
}

AssetBundle* GetAssetBundleFromWWW(WWW& download)
{
    if (!download.CanAccessData())
        return nullptr;
    download.BlockUntilDone();
    // The kind is tested before the downcast; every other download gives its bundle through its
    // stream.
    if (download.GetKind() == WWW::kCachedDownload)
        return static_cast<WWWCached&>(download).GetAssetBundle();
    return ExtractAssetBundle(download.GetDurozWebStream(), download.GetUrl(), true);
}

void UnloadAssetBundle(AssetBundle* bundle, bool unloadLoadedObjects)
{
    if (bundle == nullptr)
        return;
    PreloadManager& preload = GetPreloadManager();
    // Preloading stays locked while objects and files are taken apart. Both ways out below must
    // unlock it, and so must any new return.
    preload.LockPreloading();

    AssetBundleFileNames names;
    DurozWebStream* stream = bundle->GetWebStream();
    bool hasFiles = false;
    PackedFiles streamFiles;
    // The sources are tried in order: stream, cached names, file entries. A stream counts only if
    // its directory has files and the first still has its blocks. The names are copied in each
    // case, since the bundle's records are gone before the last loop uses them.
    if (stream != nullptr && CopyStreamDirectory(*stream, streamFiles) && !streamFiles.empty() && streamFiles[0].blocks != nullptr)
    {
        for (const PackedFile& file : streamFiles)
            names.push_back(file.name);
        hasFiles = true;
    }
    else if (bundle->GetCachedFiles() != nullptr)
    {
        names = bundle->GetCachedFiles()->names;
        hasFiles = true;
    }
    else if (bundle->GetFileEntries() != nullptr)
    {
        for (const AssetBundleFileEntry& entry : *bundle->GetFileEntries())
            names.push_back(entry.name);
        hasFiles = true;
    }
    // Nothing left to unload: the bundle stays as it is.
    if (!hasFiles)
    {
        ErrorString("Resource file has already been unloaded.");
        preload.UnlockPreloading();
        return;
    }

    PersistentManager& manager = *GetPersistentManager();
    const int bundleID = bundle->GetInstanceID();
    for (const core::string& name : names)
    {
        // The IDs are gathered in a local set first, so unloading or detaching objects doesn't
        // disturb the iteration.
        InstanceIDSet objects;
        manager.GetLoadedObjectsOfFile(name, objects);
        for (InstanceIDSet::const_iterator it = objects.begin(); it != objects.end(); ++it)
        {
            // The bundle object is itself stored in one of these files. It is skipped because it
            // has to last until its own step below, and because it is destroyed even when the
            // other objects are kept.
            if (*it == bundleID)
                continue;
            if (unloadLoadedObjects)
                UnloadObject(*it);
            else
                manager.MakeObjectUnpersistent(*it, 0);
        }
    }

    // The bundle holds the stream that keeps the memory files readable: it goes last.
    if (stream != nullptr)
        stream->Retain();
    // Destroying the bundle drops its stream reference; the extra one taken above keeps the blocks
    // alive until the manager has let go of every file. From here on the bundle pointer is
    // invalid, and only the copied names and the stream are used.
    UnloadObject(bundleID);
    for (const core::string& name : names)
    {
        manager.RemoveObjectsOfFile(name);
        manager.UnloadStream(name);
    }
    if (stream != nullptr)
        stream->Release();
    preload.UnlockPreloading();
}

namespace
{
    const AssetBundle::AssetInfo* FindAssetInfo(const AssetBundle& bundle, const core::string& name)
    {
        // The result points into the bundle, so it is valid only while the bundle and its
        // container stay unchanged. If assets share a name, the first one's entry is taken. The
        // name must already be in lower case, as nothing converts it here.
        if (name.empty())
            return &bundle.m_MainAsset;
        AssetBundle::Range range = bundle.GetContainerRange(name);
        return range.first != range.second ? &range.first->second : nullptr;
    }
}

PreloadManagerOperation* LoadAssetBundleAssetAsync(AssetBundle& bundle, const core::string& name)
{
    const AssetBundle::AssetInfo* info = FindAssetInfo(bundle, name);
    // An unknown name, an asset already in memory or an empty preload slice leaves nothing to do,
    // so the caller gets an operation that is already finished and needs no null test.
    if (info == nullptr || FindObjectByInstanceIDLocked(info->asset.GetInstanceID()) != nullptr || info->preloadSize <= 0)
        return CreateFinishedPreloadOperation();
    PreloadLevelOperation* operation = DUROZ_NEW(PreloadLevelOperation, kMemManager)(core::string(), core::string(), -1, kLoadAssetBundleAsset, false, nullptr);
    // The list is filled before the operation is queued, because the preload thread may start on
    // it right away.
    ForEachPreloadInstanceID(bundle, *info, [operation](int instanceID) { operation->GetPreloadList().push_back(instanceID); });
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void PreloadAssetBundleAsset(AssetBundle& bundle, const core::string& name)
{
    const AssetBundle::AssetInfo* info = FindAssetInfo(bundle, name);
    // An asset already in memory ends the call without a look at its dependencies. An empty
    // preload slice needs no test here, as the loop then visits nothing.
    if (info == nullptr || FindObjectByInstanceIDLocked(info->asset.GetInstanceID()) != nullptr)
        return;
    PreloadAssetInfoObjects(bundle, *info);
}
