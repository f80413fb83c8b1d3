/*
 * Keeps typed preferences in memory and saves them as one JSON file. The first call that needs the
 * store loads it, and later calls share that one global object. Lookups go through three layers in
 * order: stored values, the language list and registered defaults. Setters change the first layer
 * in memory, and nothing reaches the disk until Synchronize writes that layer out. Getters check
 * an entry's kind, type code and JSON type before they convert it, and answer false when these do
 * not fit. The test hooks replace the path and the languages, or make the setters refuse.
 */
#include "Platform/Defaults/UserDefaults.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // Kinds as the file names them; kinds this layer does not know are kept as read. Numbers
    // carry the platform's type code beside their kind, so a value reads back as what it was.
    const char* const kIntegerKind = "integer";
    const char* const kFloatKind = "float";
    const char* const kStringKind = "string";
    const char* const kArrayKind = "array";
    // GetInteger accepts a number whose type code begins with one of these letters.
    const char* const kIntegerTypeCodes = "cCiIsSlLqQ";
    // JSON has no number for these: a float that is none is stored as this text, a NaN with its
    // bits beside it.
    const char* const kNaNText = "NaN";
    const char* const kInfinityText = "Infinity";
    const char* const kNegativeInfinityText = "-Infinity";
    // The deepest entry the store writes: the entry, an array, a string element of it.
    const int kMaxEntryDepth = 3;

    using Domain = std::map<core::string, nlohmann::json, std::less<core::string>, stl_allocator<std::pair<const core::string, nlohmann::json>, kMemDefault>>;

    // The three layers differ in where they come from: values is read from the file and written
    // back, global is filled from the languages at load, and registration holds what the program
    // registers while it runs.
    struct Store
    {
        core::string path;
        bool loaded = false;
        // The file held something other than a store: kept aside before the next write.
        bool unreadable = false;
        Domain values;
        Domain global;
        Domain registration;
    };

    // Made by GetStore on first use and released by DropStore, which also loses changes not yet
    // synchronized.
    Store* gStore = nullptr;
    core::string* gTestPath = nullptr;
    bool gTestRefusesWrites = false;
    UserDefaults::Strings* gTestLanguages = nullptr;

    // "pt_BR.UTF-8" is "pt-BR"; the C locale is English.
    core::string LanguageFromLocale(const char* locale)
    {
        core::string language;
        // Stops at the encoding or the modifier, so "de_DE@euro" gives "de-DE".
        for (const char* c = locale; *c != 0 && *c != '.' && *c != '@'; ++c)
            language += *c == '_' ? '-' : *c;
        if (language == "C" || language == "POSIX")
            return "en";
        return language;
    }

    UserDefaults::Strings LanguagesFromEnvironment()
    {
        UserDefaults::Strings languages;
        const char* list = getenv("LANGUAGE");
        if (list != nullptr && *list != 0)
        {
            core::string item;
            // The terminator is treated as one more separator, so the last item is added before
            // the loop ends. "pt_BR:en" gives "pt-BR" and "en"; empty items are skipped, and a
            // list of nothing but colons falls through to the variables below.
            for (const char* c = list;; ++c)
            {
                if (*c == ':' || *c == 0)
                {
                    if (!item.empty())
                        languages.push_back(LanguageFromLocale(item.c_str()));
                    item.clear();
                    if (*c == 0)
                        break;
                }
                else
                    item += *c;
            }
            if (!languages.empty())
                return languages;
        }
        // In the order POSIX gives them: LC_ALL overrides LC_MESSAGES, which overrides LANG. The
        // first that is not empty decides alone.
        const char* const variables[] = { "LC_ALL", "LC_MESSAGES", "LANG" };
        for (const char* variable : variables)
        {
            const char* locale = getenv(variable);
            if (locale != nullptr && *locale != 0)
            {
                languages.push_back(LanguageFromLocale(locale));
                return languages;
            }
        }
        // The list is never empty, so a caller can count on a first language.
        languages.push_back("en");
        return languages;
    }

    // Texts go whole, embedded NULs too.
    std::string JsonText(const core::string& text)
    {
        return std::string(text.data(), text.size());
    }

    core::string CoreText(const nlohmann::json& text)
    {
        // get_ref throws on any other JSON type, so callers check is_string first.
        const std::string& bytes = text.get_ref<const std::string&>();
        return core::string(bytes.data(), bytes.size());
    }

    // How many containers deep the value goes, counted without recursion: a hostile file can
    // nest far deeper than the stack of a recursive walk (or copy) holds.
    bool IsDeeperThan(const nlohmann::json& value, int limit)
    {
        std::vector<std::pair<const nlohmann::json*, int>> pending;
        // The value itself is level 1. A stored string array reaches exactly 3: the entry, its
        // array and the object of each element. Texts and numbers add no level, so one more
        // container inside an element makes 4 and is too deep.
        pending.emplace_back(&value, 1);
        while (!pending.empty())
        {
            const nlohmann::json* item = pending.back().first;
            const int depth = pending.back().second;
            pending.pop_back();
            if (!item->is_structured())
                continue;
            if (depth > limit)
                return true;
            for (const nlohmann::json& child : *item)
                pending.emplace_back(&child, depth + 1);
        }
        return false;
    }

    // Elements are full entries themselves: a list with "en" becomes {"kind": "array", "value":
    // [{"kind": "string", "value": "en"}]}.
    nlohmann::json ArrayValue(const UserDefaults::Strings& strings)
    {
        nlohmann::json array = nlohmann::json::array();
        for (const core::string& item : strings)
            array.push_back(nlohmann::json{ { "kind", kStringKind }, { "value", JsonText(item) } });
        return nlohmann::json{ { "kind", kArrayKind }, { "value", array } };
    }

    // Typed reads of a member of the wrong JSON type answer false, never throw.
    bool IsKind(const nlohmann::json& entry, const char* kind)
    {
        if (!entry.is_object())
            return false;
        auto found = entry.find("kind");
        return found != entry.end() && found->is_string() && found->get_ref<const std::string&>() == kind;
    }

    nlohmann::json NumberValue(const char* kind, const char* typeCode, double value)
    {
        return nlohmann::json{ { "kind", kind }, { "type", typeCode }, { "value", value } };
    }

    nlohmann::json FloatValue(float value)
    {
        if (std::isfinite(value))
            return NumberValue(kFloatKind, "f", value);
        if (std::isinf(value))
            return nlohmann::json{ { "kind", kFloatKind }, { "type", "f" }, { "value", value > 0 ? kInfinityText : kNegativeInfinityText } };
        // The bits are copied as they are, which keeps the NaN's sign and payload through the
        // file.
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        return nlohmann::json{ { "kind", kFloatKind }, { "type", "f" }, { "value", kNaNText }, { "bits", bits } };
    }

    // The text form of a float that is no number; false for any other value.
    bool ReadNonFiniteFloat(const nlohmann::json& entry, float& value)
    {
        // The entry must have a "value": a const lookup of a missing key is undefined, so GetFloat
        // checks for it before calling.
        const nlohmann::json& stored = entry["value"];
        if (!stored.is_string())
            return false;
        const std::string& text = stored.get_ref<const std::string&>();
        if (text == kInfinityText || text == kNegativeInfinityText)
        {
            value = text == kInfinityText ? HUGE_VALF : -HUGE_VALF;
            return true;
        }
        if (text != kNaNText)
            return false;
        auto bits = entry.find("bits");
        // The usual quiet NaN, used when the bits are missing, are no unsigned number or need more
        // than 32 bits.
        uint32_t pattern = 0x7FC00000u;
        if (bits != entry.end() && bits->is_number_unsigned() && bits->get<uint64_t>() <= 0xFFFFFFFFu)
            pattern = (uint32_t)bits->get<uint64_t>();
        float restored;
        memcpy(&restored, &pattern, sizeof(restored));
        // Bits that spell an ordinary number contradict the text: 0x3F800000 would be 1.0, and the
        // entry is refused.
        if (!std::isnan(restored))
            return false;
        value = restored;
        return true;
    }

    // The number's type code; entries written before codes were kept have the kind's own.
    std::string TypeCode(const nlohmann::json& entry)
    {
        // A missing, empty or non-text code falls back on the kind. Kinds other than the two
        // number kinds then give an empty string, which the getters refuse.
        auto type = entry.find("type");
        if (type != entry.end() && type->is_string() && !type->get<std::string>().empty())
            return type->get<std::string>();
        if (IsKind(entry, kIntegerKind))
            return "q";
        if (IsKind(entry, kFloatKind))
            return "f";
        return std::string();
    }

    bool IsNumber(const nlohmann::json& entry)
    {
        return (IsKind(entry, kIntegerKind) || IsKind(entry, kFloatKind)) && entry.contains("value") && entry["value"].is_number();
    }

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
        // Set before reading, so a missing file counts as loaded with no values and is not tried
        // again on each call.
        store.loaded = true;
        std::string contents;
        if (!ReadAll(store.path, contents))
            return;
        // With exceptions off, a parse error gives a discarded value, which is no object. An empty
        // file therefore counts as unreadable as well.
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
            if (!it.value().is_object() || !it.value().contains("kind") || !it.value().contains("value"))
                continue;
            const core::string key(it.key().data(), it.key().size());
            // Checked before the entry enters the store, so that later copies, as in Synchronize,
            // meet shallow values only.
            if (IsDeeperThan(it.value(), kMaxEntryDepth))
            {
                ErrorString(Format("Stored preference '%s' in '%s' is nested deeper than a stored value can be; it is left out.", key.c_str(), store.path.c_str()));
                continue;
            }
            store.values[key] = std::move(it.value());
        }
    }

    void FillGlobal(Store& store)
    {
        // Replaces the list as a whole, so it can be called again when a test changes the
        // languages.
        store.global["AppleLanguages"] = ArrayValue(gTestLanguages != nullptr ? *gTestLanguages : LanguagesFromEnvironment());
    }

    const nlohmann::json* Find(const Store& store, const core::string& key)
    {
        // The first layer with the key wins, so a stored "AppleLanguages" hides the one from the
        // environment, and a registered value shows only when nothing else has the key.
        for (const Domain* domain : { &store.values, &store.global, &store.registration })
        {
            auto found = domain->find(key);
            if (found != domain->end())
                return &found->second;
        }
        return nullptr;
    }

    Store& GetStore()
    {
        if (gStore == nullptr)
            gStore = DUROZ_NEW(Store, kMemDefault)();
        if (!gStore->loaded)
        {
            // The path is fixed at this moment; a test path set later takes effect because setting
            // it drops the store.
            gStore->path = gTestPath != nullptr ? *gTestPath : DefaultPath();
            Load(*gStore);
            FillGlobal(*gStore);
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
        // Makes the parents first and ends at an empty or existing folder. The comparison below
        // stops the recursion when taking off the last component changes nothing.
        if (folder.empty() || IsDirectoryCreated(folder))
            return true;
        const core::string parent = DeleteLastPathNameComponent(folder);
        if (parent != folder && !CreateFolders(parent))
            return false;
        return CreateDirectory(folder);
    }

    bool WriteAtomically(const core::string& path, const std::string& contents)
    {
        // The temporary file lies in the same folder, so the rename stays on one file system and
        // replaces the old file in one step. A reader finds either the old contents or the new.
        const core::string temporary = path + ".tmp";
        FILE* file = fopen(temporary.c_str(), "wb");
        if (file == nullptr)
            return false;
        bool written = fwrite(contents.data(), 1, contents.size(), file) == contents.size();
        // Each call stands before "&& written" so that it runs even after a failure; the other way
        // round a failed write would skip fclose and leave the file open. fsync comes before the
        // rename so that the new name does not reach the disk ahead of its data.
        written = fflush(file) == 0 && written;
        written = fsync(fileno(file)) == 0 && written;
        written = fclose(file) == 0 && written;
        if (!written || rename(temporary.c_str(), path.c_str()) != 0)
        {
            // The target has not been touched at this point, so the previous preferences survive a
            // failed write.
            remove(temporary.c_str());
            return false;
        }
        return true;
    }
}

bool UserDefaults::SetInteger(const core::string& key, int value)
{
    if (gTestRefusesWrites)
        return false;
    // Replaces an earlier value of the key whatever its kind was. The change lives in memory until
    // Synchronize.
    GetStore().values[key] = nlohmann::json{ { "kind", kIntegerKind }, { "type", "q" }, { "value", value } };
    return true;
}

bool UserDefaults::SetFloat(const core::string& key, float value)
{
    if (gTestRefusesWrites)
        return false;
    GetStore().values[key] = FloatValue(value);
    return true;
}

bool UserDefaults::SetString(const core::string& key, const core::string& value)
{
    if (gTestRefusesWrites)
        return false;
    GetStore().values[key] = nlohmann::json{ { "kind", kStringKind }, { "value", JsonText(value) } };
    return true;
}

bool UserDefaults::GetInteger(const core::string& key, int& value)
{
    const nlohmann::json* found = Find(GetStore(), key);
    if (found == nullptr || !IsNumber(*found))
        return false;
    const std::string code = TypeCode(*found);
    // The empty check must come first: strchr also finds the terminator, so an empty code would
    // pass as an integer. A value from SetFloat has the code "f" and is refused here.
    if (code.empty() || strchr(kIntegerTypeCodes, code[0]) == nullptr)
        return false;
    const nlohmann::json& stored = (*found)["value"];
    // An integer code over a fractional value truncates, as intValue does.
    const double number = stored.get<double>();
    // Out of range values are clamped, since converting them to int would be undefined: 3000000000
    // reads as 2147483647. In range, an integer is read without going through the double, and a
    // float entry of 2.9 with the code "i" reads as 2.
    if (number >= 2147483647.0)
        value = 2147483647;
    else if (number <= -2147483648.0)
        value = -2147483647 - 1;
    else
        value = stored.is_number_integer() ? static_cast<int>(stored.get<long long>()) : static_cast<int>(number);
    return true;
}

bool UserDefaults::GetFloat(const core::string& key, float& value)
{
    const nlohmann::json* found = Find(GetStore(), key);
    if (found == nullptr)
        return false;
    const std::string code = TypeCode(*found);
    // Integers are not converted: a value from SetInteger has the code "q", and asking for it as a
    // float answers false.
    if (code != "f" && code != "d")
        return false;
    // Tried before IsNumber, which would refuse the stored text of an infinity or a NaN.
    if (IsKind(*found, kFloatKind) && found->contains("value") && ReadNonFiniteFloat(*found, value))
        return true;
    if (!IsNumber(*found))
        return false;
    value = (*found)["value"].get<float>();
    return true;
}

bool UserDefaults::GetString(const core::string& key, core::string& value)
{
    const nlohmann::json* found = Find(GetStore(), key);
    if (found == nullptr || !IsKind(*found, kStringKind) || !found->contains("value") || !(*found)["value"].is_string())
        return false;
    value = CoreText((*found)["value"]);
    return true;
}

bool UserDefaults::GetStringArray(const core::string& key, Strings& values)
{
    const nlohmann::json* found = Find(GetStore(), key);
    if (found == nullptr || !IsKind(*found, kArrayKind) || !found->contains("value") || !(*found)["value"].is_array())
        return false;
    // Cleared only after the checks, so a false answer leaves the caller's list as it was.
    // Elements that are no proper string entries are skipped, and the result can be shorter than
    // what is stored.
    values.clear();
    for (const nlohmann::json& item : (*found)["value"])
    {
        if (IsKind(item, kStringKind) && item.contains("value") && item["value"].is_string())
            values.push_back(CoreText(item["value"]));
    }
    return true;
}

bool UserDefaults::HasValue(const core::string& key)
{
    // Looks in all three layers and ignores the kind, so it can be true for an entry that the
    // typed getters refuse.
    return Find(GetStore(), key) != nullptr;
}

void UserDefaults::RemoveValue(const core::string& key)
{
    // Takes the key out of the stored layer alone. A language list or registered value under the
    // same key becomes visible again, and HasValue stays true.
    GetStore().values.erase(key);
}

UserDefaults::Strings UserDefaults::AllKeys()
{
    const Store& store = GetStore();
    // The map serves as a sorted set: a key found in several layers appears once, and the values
    // are left null because only the names are returned.
    Domain all;
    for (const Domain* domain : { &store.values, &store.global, &store.registration })
    {
        for (const auto& entry : *domain)
            all.emplace(entry.first, nlohmann::json());
    }
    Strings keys;
    for (const auto& entry : all)
        keys.push_back(entry.first);
    return keys;
}

void UserDefaults::RegisterInteger(const core::string& key, int value)
{
    // Registered values are not saved, so they have to be registered again in each run and after
    // the store has been dropped.
    GetStore().registration[key] = nlohmann::json{ { "kind", kIntegerKind }, { "type", "q" }, { "value", value } };
}

void UserDefaults::RegisterString(const core::string& key, const core::string& value)
{
    GetStore().registration[key] = nlohmann::json{ { "kind", kStringKind }, { "value", JsonText(value) } };
}

bool UserDefaults::Synchronize()
{
    Store& store = GetStore();
    nlohmann::json all = nlohmann::json::object();
    // Only the stored layer is saved; writing the others would turn defaults and environment
    // languages into stored values that hide later changes.
    for (const auto& entry : store.values)
        all[JsonText(entry.first)] = entry.second;
    // Text that is not UTF-8 (bytes the shell stored as they came) is written with U+FFFD.
    std::string contents;
    try
    {
        contents = all.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    catch (const std::exception& error)
    {
        ErrorString(Format("Stored preferences could not be written to '%s': %s", store.path.c_str(), error.what()));
        return false;
    }
    // The result is not needed here: if the folder is missing, opening the temporary file fails
    // and is reported below.
    CreateFolders(DeleteLastPathNameComponent(store.path));
    if (store.unreadable)
    {
        // Must come before the write, whose rename would replace the unreadable file. Clearing the
        // flag keeps the next Synchronize from moving the good file over the copy kept aside.
        MoveFileOrDirectory(store.path, store.path + ".unreadable");
        store.unreadable = false;
    }
    if (!WriteAtomically(store.path, contents))
    {
        ErrorString(Format("Stored preferences could not be written to '%s'.", store.path.c_str()));
        return false;
    }
    return true;
}

void UserDefaults::SetPathForTesting(const char* path)
{
    // Values not yet synchronized are lost here, and the next access loads from the new path.
    DropStore();
    if (gTestPath == nullptr)
        gTestPath = DUROZ_NEW(core::string, kMemDefault)();
    *gTestPath = path != nullptr ? path : "";
}

void UserDefaults::SetLanguagesForTesting(const Strings& languages)
{
    if (gTestLanguages == nullptr)
        gTestLanguages = DUROZ_NEW(Strings, kMemDefault)();
    *gTestLanguages = languages;
    // A loaded store has filled its languages already and is refreshed at once; otherwise GetStore
    // picks the list up when it loads.
    if (gStore != nullptr && gStore->loaded)
        FillGlobal(*gStore);
}

void UserDefaults::SetRefusesWritesForTesting(bool refuses)
{
    // Affects the three setters alone; removing, registering and synchronizing do not look at it.
    gTestRefusesWrites = refuses;
}

void UserDefaults::ResetForTesting()
{
    gTestRefusesWrites = false;
    DropStore();
    DUROZ_DELETE(gTestLanguages, kMemDefault);
    // The null pointers are what bring back the environment's languages and the default path when
    // the store is next loaded.
    gTestLanguages = nullptr;
    DUROZ_DELETE(gTestPath, kMemDefault);
    gTestPath = nullptr;
}
