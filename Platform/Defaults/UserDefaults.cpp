#include "Platform/Defaults/UserDefaults.h"
#include <cstdio>
#include <map>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    // Kinds as the file names them; kinds this layer does not handle yet are kept as read.
    const char* const kIntegerKind = "integer";

    struct Store
    {
        core::string path;
        bool loaded = false;
        // The file held something other than a store: kept aside before the next write.
        bool unreadable = false;
        std::map<core::string, nlohmann::json, std::less<core::string>, stl_allocator<std::pair<const core::string, nlohmann::json>, kMemDefault> > values;
    };

    Store* gStore = nullptr;
    core::string* gTestPath = nullptr;

    core::string DefaultPath()
    {
        return AppendPathName(AppendPathName(SystemFolders::Get(SystemFolders::kLibrary), "Preferences"), "UserDefaults.json");
    }

    bool ReadAll(const core::string& path, std::string& contents)
    {
        FILE* file = fopen(path.c_str(), "rb");
        if (file == nullptr)
            return false;
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
            contents.append(buffer, count);
        fclose(file);
        return true;
    }

    void Load(Store& store)
    {
        store.loaded = true;
        std::string contents;
        if (!ReadAll(store.path, contents))
            return;
        nlohmann::json parsed = nlohmann::json::parse(contents, nullptr, false);
        if (!parsed.is_object())
        {
            ErrorString(Format("Stored preferences in '%s' could not be read; they are kept aside and the store starts empty.", store.path.c_str()));
            store.unreadable = true;
            return;
        }
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
        {
            // Each entry is {"kind": ..., "value": ...}; anything else is left out.
            if (it.value().is_object() && it.value().contains("kind") && it.value().contains("value"))
                store.values[core::string(it.key().c_str())] = it.value();
        }
    }

    Store& GetStore()
    {
        if (gStore == nullptr)
            gStore = DUROZ_NEW(Store, kMemDefault)();
        if (!gStore->loaded)
        {
            gStore->path = gTestPath != nullptr ? *gTestPath : DefaultPath();
            Load(*gStore);
        }
        return *gStore;
    }

    void DropStore()
    {
        DUROZ_DELETE(gStore, kMemDefault);
        gStore = nullptr;
    }

    bool CreateFolders(const core::string& folder)
    {
        if (folder.empty() || IsDirectoryCreated(folder))
            return true;
        const core::string parent = DeleteLastPathNameComponent(folder);
        if (parent != folder && !CreateFolders(parent))
            return false;
        return CreateDirectory(folder);
    }

    bool WriteAtomically(const core::string& path, const std::string& contents)
    {
        const core::string temporary = path + ".tmp";
        FILE* file = fopen(temporary.c_str(), "wb");
        if (file == nullptr)
            return false;
        bool written = fwrite(contents.data(), 1, contents.size(), file) == contents.size();
        written = fflush(file) == 0 && written;
        written = fsync(fileno(file)) == 0 && written;
        written = fclose(file) == 0 && written;
        if (!written || rename(temporary.c_str(), path.c_str()) != 0)
        {
            remove(temporary.c_str());
            return false;
        }
        return true;
    }
}

void UserDefaults::SetInteger(const core::string& key, int value)
{
    GetStore().values[key] = nlohmann::json{ { "kind", kIntegerKind }, { "value", value } };
}

bool UserDefaults::GetInteger(const core::string& key, int& value)
{
    Store& store = GetStore();
    auto found = store.values.find(key);
    if (found == store.values.end() || found->second["kind"] != kIntegerKind)
        return false;
    const nlohmann::json& stored = found->second["value"];
    if (!stored.is_number_integer())
        return false;
    value = stored.get<int>();
    return true;
}

bool UserDefaults::Synchronize()
{
    Store& store = GetStore();
    nlohmann::json all = nlohmann::json::object();
    for (const auto& entry : store.values)
        all[entry.first.c_str()] = entry.second;
    CreateFolders(DeleteLastPathNameComponent(store.path));
    if (store.unreadable)
    {
        MoveFileOrDirectory(store.path, store.path + ".unreadable");
        store.unreadable = false;
    }
    if (!WriteAtomically(store.path, all.dump(1)))
    {
        ErrorString(Format("Stored preferences could not be written to '%s'.", store.path.c_str()));
        return false;
    }
    return true;
}

void UserDefaults::SetPathForTesting(const char* path)
{
    DropStore();
    if (gTestPath == nullptr)
        gTestPath = DUROZ_NEW(core::string, kMemDefault)();
    *gTestPath = path != nullptr ? path : "";
}

void UserDefaults::ResetForTesting()
{
    DropStore();
    DUROZ_DELETE(gTestPath, kMemDefault);
    gTestPath = nullptr;
}
