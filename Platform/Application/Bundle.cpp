#include "Platform/Application/Bundle.h"
#include <cstdio>
#include <nlohmann/json.hpp>
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    const char* const kInfoFile = "Info.json";

    struct InfoDictionary
    {
        bool loaded = false;
        nlohmann::json values = nlohmann::json::object();
    };
    InfoDictionary* gInfo = nullptr;

    void Parse(InfoDictionary& info, const std::string& text, const char* origin)
    {
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_object())
            info.values = std::move(parsed);
        else
        {
            info.values = nlohmann::json::object();
            ErrorString(Format("The information dictionary '%s' is not a JSON object; it is read as empty.", origin));
        }
    }

    const nlohmann::json* Find(const char* key)
    {
        if (gInfo == nullptr)
            gInfo = DUROZ_NEW(InfoDictionary, kMemSTL)();
        InfoDictionary& info = *gInfo;
        if (!info.loaded)
        {
            info.loaded = true;
            const core::string path = AppendPathName(Bundle::Main().GetBundlePath(), kInfoFile);
            FILE* file = fopen(path.c_str(), "rb");
            if (file != nullptr)
            {
                std::string text;
                char buffer[4096];
                size_t count;
                while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
                    text.append(buffer, count);
                fclose(file);
                Parse(info, text, path.c_str());
            }
        }
        if (key == nullptr)
            return nullptr;
        auto it = info.values.find(key);
        return it != info.values.end() ? &*it : nullptr;
    }
}

Bundle& Bundle::Main()
{
    static Bundle bundle;
    return bundle;
}

core::string Bundle::GetBundlePath() const
{
    return SystemFolders::Get(SystemFolders::kPackage);
}

bool Bundle::HasInfoKey(const char* key) const
{
    return Find(key) != nullptr;
}

bool Bundle::GetInfoString(const char* key, core::string& value) const
{
    const nlohmann::json* found = Find(key);
    if (found == nullptr || !found->is_string())
        return false;
    value = found->get<std::string>().c_str();
    return true;
}

bool Bundle::GetInfoBool(const char* key, bool& value) const
{
    const nlohmann::json* found = Find(key);
    if (found == nullptr || !found->is_boolean())
        return false;
    value = found->get<bool>();
    return true;
}

bool Bundle::GetInfoStrings(const char* key, Strings& values) const
{
    const nlohmann::json* found = Find(key);
    if (found == nullptr || !found->is_array())
        return false;
    Strings read;
    for (const nlohmann::json& item : *found)
    {
        if (!item.is_string())
            return false;
        read.push_back(item.get<std::string>().c_str());
    }
    values.swap(read);
    return true;
}

void Bundle::SetInfoForTesting(const char* json)
{
    if (gInfo == nullptr)
        gInfo = DUROZ_NEW(InfoDictionary, kMemSTL)();
    if (json == nullptr)
    {
        gInfo->loaded = false;
        gInfo->values = nlohmann::json::object();
        return;
    }
    gInfo->loaded = true;
    Parse(*gInfo, json, "(test)");
}
