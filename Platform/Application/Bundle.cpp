/*
 * Answers queries about the package folder and its information dictionary. Each getter goes
 * through Find, which loads the file at the first query and keeps the result in one process-wide
 * dictionary; the getter then checks the value's kind before it writes its output.
 * SetInfoForTesting replaces that dictionary or marks it for reloading. There is no locking, so
 * the first query and any replacement must not run alongside other queries.
 */
#include "Platform/Application/Bundle.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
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
        // The last argument turns exceptions off: broken text yields a discarded value, which is
        // not an object and so takes the same path as a valid array or number.
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_object())
            info.values = std::move(parsed);
        else
        {
            info.values = nlohmann::json::object();
            ErrorString(Format("The information dictionary '%s' is not a JSON object; it is read as empty.", origin));
        }
    }

    // The pointer leads into the shared dictionary and holds only until SetInfoForTesting changes
    // it, so the getters copy the value out at once.
    const nlohmann::json* Find(const char* key)
    {
        if (gInfo == nullptr)
            gInfo = DUROZ_NEW(InfoDictionary, kMemSTL)();
        InfoDictionary& info = *gInfo;
        if (!info.loaded)
        {
            // Set before the file is opened, so an absent or broken file is tried once and not at
            // every query.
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
    // Collected aside and swapped in at the end, so a list such as ["a", 1] fails without touching
    // the caller's values. An empty array succeeds and empties them.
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

bool Bundle::GetInfoInt(const char* key, int& value) const
{
    const nlohmann::json* found = Find(key);
    if (found == nullptr)
        return false;
    // JSON true and false are not numbers here, so they fall through to the string check and are
    // refused.
    if (found->is_number())
    {
        const double number = found->get<double>();
        // The limits are tested while the value is still a double, because converting one beyond
        // int's range is undefined. 1e12 becomes 2147483647, and 2.9 is cut to 2. The minimum is
        // written as a subtraction since 2147483648 does not fit an int.
        value = number >= 2147483647.0 ? 2147483647 : number <= -2147483648.0 ? -2147483647 - 1
                                                                              : int(number);
        return true;
    }
    if (!found->is_string())
        return false;
    // strtol stops at the first character that is no digit: "1 spinner" gives 1 and "spinner"
    // gives 0, both counted as found.
    const long parsed = strtol(found->get<std::string>().c_str(), nullptr, 10);
    value = parsed > 2147483647L ? 2147483647 : parsed < -2147483648L ? -2147483647 - 1
                                                                      : int(parsed);
    return true;
}

core::string Bundle::PathForResource(const char* name, const char* type) const
{
    if (name == nullptr || *name == '\0' || strchr(name, '/') != nullptr)
        return core::string();
    core::string file(name);
    // With a null or empty type the name is used alone, without a trailing dot.
    if (type != nullptr && *type != '\0')
    {
        file += ".";
        file += type;
    }
    const core::string path = AppendPathName(GetBundlePath(), file);
    struct stat info;
    // Existence is not enough: a folder with a matching name also passes stat, so only regular
    // files count.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return core::string();
    return path;
}

void Bundle::SetInfoForTesting(const char* json)
{
    if (gInfo == nullptr)
        gInfo = DUROZ_NEW(InfoDictionary, kMemSTL)();
    if (json == nullptr)
    {
        // Only marks the dictionary as unread; the file is opened by the next query, so a test can
        // still write it after this call.
        gInfo->loaded = false;
        gInfo->values = nlohmann::json::object();
        return;
    }
    gInfo->loaded = true;
    Parse(*gInfo, json, "(test)");
}
