/*
 * Keeps the items as a JSON file in which secrets are hexadecimal text. Each operation on items
 * starts with KeychainLoad, which decodes the whole file into a local list; Add, Update and Delete
 * then pass a list to KeychainSave, which encodes it and swaps in a new file. A failed load ends
 * the call, so a file that could not be understood is not overwritten. Between calls only the test
 * folder and the write-failure switch stay in memory.
 */
#include "Platform/Security/Keychain.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

const char* const kKeychainAccessibleAfterFirstUnlock = "after-first-unlock";

namespace
{
    using Items = std::vector<KeychainItem>;

    core::string* gKeychainTestFolder = nullptr;
    bool gKeychainWritesFail = false;

    const char* const kKeychainFileName = "Keychain.json";
    const int kKeychainFormatVersion = 1;

    // Gives an empty string when the home is unknown. Callers must test for that before they join
    // the file name, or the path would become "/Keychain.json" at the root.
    core::string KeychainFolder()
    {
        if (gKeychainTestFolder != nullptr)
            return *gKeychainTestFolder;
        const core::string home = SystemFolders::Get(SystemFolders::kHome);
        return home.empty() ? core::string() : home + "/Keychain";
    }

    // Writes two lowercase digits per byte, high half first: 0xC3 is 195, so 195 >> 4 gives 12
    // ("c") and 195 & 15 gives 3 ("3"). JSON strings must be UTF-8; this form lets a secret hold
    // any bytes.
    std::string KeychainHex(const core::string& bytes)
    {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(bytes.size() * 2);
        // Read as unsigned, because a negative char such as 0xFF would shift to -1 and index
        // before the table.
        for (unsigned char byte : bytes)
        {
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        return hex;
    }

    int KeychainHexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    // Reverses KeychainHex: "6b" gives 6 * 16 + 11 = 107, the letter k. Uppercase digits are
    // refused. After a false return the output may hold a decoded beginning, so the caller must
    // discard it.
    bool KeychainUnhex(const std::string& hex, core::string& bytes)
    {
        if (hex.size() % 2 != 0)
            return false;
        bytes.clear();
        bytes.reserve(hex.size() / 2);
        for (size_t i = 0; i < hex.size(); i += 2)
        {
            const int high = KeychainHexDigit(hex[i]), low = KeychainHexDigit(hex[i + 1]);
            if (high < 0 || low < 0)
                return false;
            bytes += char(high * 16 + low);
        }
        return true;
    }

    bool KeychainText(const nlohmann::json& entry, const char* name, core::string& out)
    {
        auto found = entry.find(name);
        if (found == entry.end() || !found->is_string())
            return false;
        out = found->get<std::string>().c_str();
        return true;
    }

    // Takes whole numbers only: 1.5 or a quoted "1" fails the decode, as a missing member does.
    bool KeychainNumber(const nlohmann::json& entry, const char* name, int64_t& out)
    {
        auto found = entry.find(name);
        if (found == entry.end() || !found->is_number_integer())
            return false;
        out = found->get<int64_t>();
        return true;
    }

    // Appends, so the caller passes an empty list. One bad entry refuses the whole file: if it
    // were skipped, the next save would write the store without it.
    bool KeychainDecode(const std::string& contents, Items& items)
    {
        // With exceptions switched off, text that is no JSON yields a discarded value, which the
        // is_object test then refuses.
        const nlohmann::json parsed = nlohmann::json::parse(contents, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("items") || !parsed["items"].is_array())
            return false;
        for (const nlohmann::json& entry : parsed["items"])
        {
            if (!entry.is_object())
                return false;
            KeychainItem item;
            core::string hex;
            if (!KeychainText(entry, "account", item.account) || !KeychainText(entry, "service", item.service) ||
                !KeychainText(entry, "generic", item.generic) || !KeychainText(entry, "label", item.label) ||
                !KeychainText(entry, "description", item.description) || !KeychainText(entry, "accessible", item.accessible) ||
                !KeychainText(entry, "data", hex) || !KeychainUnhex(std::string(hex.c_str()), item.data) ||
                !KeychainNumber(entry, "created", item.creationDate) || !KeychainNumber(entry, "modified", item.modificationDate))
                return false;
            items.push_back(item);
        }
        return true;
    }

    nlohmann::json KeychainEncodeText(const core::string& text)
    {
        return std::string(text.c_str(), text.size());
    }

    bool KeychainEncode(const Items& items, std::string& contents)
    {
        nlohmann::json all = nlohmann::json::array();
        for (const KeychainItem& item : items)
        {
            all.push_back(nlohmann::json{
                { "account", KeychainEncodeText(item.account) },
                { "service", KeychainEncodeText(item.service) },
                { "generic", KeychainEncodeText(item.generic) },
                { "label", KeychainEncodeText(item.label) },
                { "description", KeychainEncodeText(item.description) },
                { "accessible", KeychainEncodeText(item.accessible) },
                { "data", KeychainHex(item.data) },
                { "created", item.creationDate },
                { "modified", item.modificationDate },
            });
        }
        // dump throws on a string that is not valid UTF-8, which a caller's attribute may be; as
        // false it becomes a parameter error in KeychainSave.
        try
        {
            contents = nlohmann::json{ { "version", kKeychainFormatVersion }, { "items", all } }.dump(1);
        }
        catch (const nlohmann::json::exception&)
        {
            return false;
        }
        return true;
    }

    // A missing file counts as an empty store, so the first Add in a new home works. Other read
    // failures must stay errors: taken for an empty store, they would let the next save replace
    // the existing items.
    KeychainStatus KeychainLoad(Items& items)
    {
        const core::string folder = KeychainFolder();
        if (folder.empty())
        {
            ErrorString("The keychain has no folder: the application's home is unknown.");
            return kKeychainIOError;
        }
        const core::string path = folder + "/" + kKeychainFileName;
        core::string bytes;
        if (!ReadWholeFile(path, bytes))
        {
            if (errno == ENOENT)
                return kKeychainSuccess;
            ErrorString(Format("The keychain file '%s' could not be read (%s).", path.c_str(), strerror(errno)));
            return kKeychainIOError;
        }
        const std::string contents(bytes.c_str(), bytes.size());
        if (!KeychainDecode(contents, items))
        {
            ErrorString(Format("The keychain file '%s' holds no keychain; it is left as it is.", path.c_str()));
            items.clear();
            return kKeychainDecodeError;
        }
        return kKeychainSuccess;
    }

    // Tries the folder itself first and climbs only when a parent is missing. For
    // "/home/elsewhere/deeper" with only "/home" present, the first mkdir fails with ENOENT, the
    // recursive call makes "/home/elsewhere", and the second mkdir makes "deeper".
    bool KeychainMakeFolder(const core::string& folder)
    {
        if (mkdir(folder.c_str(), 0700) == 0)
            return true;
        if (errno == ENOENT)
        {
            const size_t slash = folder.find_last_of('/');
            if (slash == core::string::npos || slash == 0 || !KeychainMakeFolder(folder.substr(0, slash)))
                return false;
            // EEXIST is accepted here because another process may have made the folder since the
            // first attempt.
            return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
        }
        if (errno != EEXIST)
            return false;
        struct stat info;
        // Our own folder: whatever made it before, only this user reads it.
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
               ((info.st_mode & 0777) == 0700 || chmod(folder.c_str(), 0700) == 0);
    }

    // A private temporary file beside the store, flushed to disk, then renamed over it.
    KeychainStatus KeychainSave(const Items& items)
    {
        const core::string folder = KeychainFolder();
        std::string contents;
        if (folder.empty())
            return kKeychainIOError;
        // Encoding comes before any change on disk, so a refused item leaves no folder or
        // temporary file behind.
        if (!KeychainEncode(items, contents))
        {
            // The file's JSON takes UTF-8 texts only; the secret itself is bytes and always fits.
            ErrorString("A keychain item's attributes are no UTF-8 texts; the keychain was not written.");
            return kKeychainParameterError;
        }
        if (gKeychainWritesFail || !KeychainMakeFolder(folder))
        {
            ErrorString(Format("The keychain folder '%s' could not be written.", folder.c_str()));
            return kKeychainIOError;
        }
        const core::string path = folder + "/" + kKeychainFileName;
        // mkstemp replaces the X's in place, so the buffer must be writable and then holds the
        // name to rename or unlink. The file goes into the store's folder because rename works
        // only within one file system.
        std::string temporary = std::string(path.c_str()) + ".XXXXXX";
        const int descriptor = mkstemp(&temporary[0]);
        bool written = descriptor >= 0;
        if (written)
        {
            written = fchmod(descriptor, 0600) == 0;
            size_t done = 0;
            // write may take fewer bytes than offered: of 100 bytes, a first count of 60 moves
            // done to 60, and the next call offers the other 40. An interrupted call is repeated;
            // zero or another error ends the loop as a failure.
            while (written && done < contents.size())
            {
                const ssize_t count = write(descriptor, contents.data() + done, contents.size() - done);
                if (count < 0 && errno == EINTR)
                    continue;
                written = count > 0;
                if (written)
                    done += size_t(count);
            }
            // fsync and close stand before "&& written" so that they run after a failed write too;
            // otherwise the descriptor would stay open. Their own failures also prevent the
            // rename, which must not install contents that may be incomplete.
            written = fsync(descriptor) == 0 && written;
            written = close(descriptor) == 0 && written;
            written = written && rename(temporary.c_str(), path.c_str()) == 0;
            if (!written)
                unlink(temporary.c_str());
        }
        if (!written)
        {
            ErrorString(Format("The keychain file '%s' could not be written.", path.c_str()));
            return kKeychainIOError;
        }
        return kKeychainSuccess;
    }

    // An unset attribute matches anything, but one set to an empty string matches only items where
    // it is empty. A query with nothing set matches every item, so Delete would empty the store
    // with it.
    bool KeychainMatches(const KeychainQuery& query, const KeychainItem& item)
    {
        return (!query.account || *query.account == item.account) && (!query.service || *query.service == item.service) &&
               (!query.generic || *query.generic == item.generic) && (!query.label || *query.label == item.label);
    }

    int64_t KeychainNow()
    {
        return int64_t(time(nullptr));
    }
}

// The same account under another service is a separate item. The dates are set on a copy, so any
// the caller filled in are ignored.
KeychainStatus Keychain::Add(const KeychainItem& item)
{
    Items items;
    const KeychainStatus loaded = KeychainLoad(items);
    if (loaded != kKeychainSuccess)
        return loaded;
    for (const KeychainItem& existing : items)
    {
        if (existing.account == item.account && existing.service == item.service)
            return kKeychainDuplicateItem;
    }
    KeychainItem added = item;
    added.creationDate = added.modificationDate = KeychainNow();
    items.push_back(added);
    return KeychainSave(items);
}

// The output item is written only on success; otherwise it keeps what it held.
KeychainStatus Keychain::CopyMatching(const KeychainQuery& query, KeychainItem& item)
{
    Items items;
    const KeychainStatus loaded = KeychainLoad(items);
    if (loaded != kKeychainSuccess)
        return loaded;
    for (const KeychainItem& existing : items)
    {
        if (KeychainMatches(query, existing))
        {
            item = existing;
            return kKeychainSuccess;
        }
    }
    return kKeychainItemNotFound;
}

KeychainStatus Keychain::CopyAllMatching(const KeychainQuery& query, std::vector<KeychainItem>& found)
{
    Items items;
    const KeychainStatus loaded = KeychainLoad(items);
    if (loaded != kKeychainSuccess)
        return loaded;
    found.clear();
    for (const KeychainItem& existing : items)
    {
        if (KeychainMatches(query, existing))
            found.push_back(existing);
    }
    return found.empty() ? kKeychainItemNotFound : kKeychainSuccess;
}

// Changes all matches in memory and saves once, so they are stored together or not at all. Account
// and service cannot be changed here, which keeps the pair unique.
KeychainStatus Keychain::Update(const KeychainQuery& query, const KeychainChanges& changes)
{
    Items items;
    const KeychainStatus loaded = KeychainLoad(items);
    if (loaded != kKeychainSuccess)
        return loaded;
    bool any = false;
    for (KeychainItem& existing : items)
    {
        if (!KeychainMatches(query, existing))
            continue;
        any = true;
        if (changes.data)
            existing.data = *changes.data;
        if (changes.label)
            existing.label = *changes.label;
        if (changes.description)
            existing.description = *changes.description;
        if (changes.generic)
            existing.generic = *changes.generic;
        if (changes.accessible)
            existing.accessible = *changes.accessible;
        // Taken even when no other change is set, so such an update still rewrites the file.
        existing.modificationDate = changes.modificationDate ? *changes.modificationDate : KeychainNow();
    }
    return any ? KeychainSave(items) : kKeychainItemNotFound;
}

// Collects the items to keep; an equal count means nothing matched, and the file is then not
// rewritten.
KeychainStatus Keychain::Delete(const KeychainQuery& query)
{
    Items items;
    const KeychainStatus loaded = KeychainLoad(items);
    if (loaded != kKeychainSuccess)
        return loaded;
    Items kept;
    for (const KeychainItem& existing : items)
    {
        if (!KeychainMatches(query, existing))
            kept.push_back(existing);
    }
    return kept.size() == items.size() ? kKeychainItemNotFound : KeychainSave(kept);
}

core::string Keychain::GetFilePath()
{
    const core::string folder = KeychainFolder();
    return folder.empty() ? folder : folder + "/" + kKeychainFileName;
}

// Works from the next call on, since the folder is looked up each time.
void Keychain::SetFolderForTesting(const char* folder)
{
    DUROZ_DELETE(gKeychainTestFolder, kMemString);
    gKeychainTestFolder = folder != nullptr ? DUROZ_NEW(core::string, kMemString)(folder) : nullptr;
}

void Keychain::SetWriteFailureForTesting(bool fails)
{
    gKeychainWritesFail = fails;
}

void Keychain::ResetForTesting()
{
    SetFolderForTesting(nullptr);
    gKeychainWritesFail = false;
}
