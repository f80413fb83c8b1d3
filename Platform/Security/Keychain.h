// The application's keychain: generic-password items kept in one file of the application's
// home ("Keychain/Keychain.json", beside Documents and Library), readable by this user only and
// replaced whole on every change. An item is found by the attributes a query names; account and
// service together identify it. Every call reads the file again, so items outlive the process
// and any number of readers see the same store. Values never reach a log line.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

enum KeychainStatus
{
    kKeychainSuccess = 0,
    kKeychainItemNotFound,
    kKeychainDuplicateItem,
    // The store could not be read or written (folder, file, or a write refused by test control).
    kKeychainIOError,
    // The file exists but holds no store; it is left as it is.
    kKeychainDecodeError,
    // A query or item without what the call needs.
    kKeychainParameterError
};

// The accessibility class of items readable from the first unlock after a restart on.
extern const char* const kKeychainAccessibleAfterFirstUnlock;

struct KeychainItem
{
    core::string account;
    core::string service;
    // The generic attribute: free bytes of the caller's, here a text.
    core::string generic;
    core::string label;
    core::string description;
    core::string accessible;
    // The secret itself, as bytes.
    core::string data;
    // Seconds since 1970; the store sets both on add and the modification date on update
    // unless the change names one.
    int64_t creationDate = 0;
    int64_t modificationDate = 0;
};

// The attributes an item must have to match; those left empty match anything.
struct KeychainQuery
{
    std::optional<core::string> account;
    std::optional<core::string> service;
    std::optional<core::string> generic;
    std::optional<core::string> label;
};

// What an update writes into every matching item.
struct KeychainChanges
{
    std::optional<core::string> data;
    std::optional<core::string> label;
    std::optional<core::string> description;
    std::optional<core::string> generic;
    std::optional<core::string> accessible;
    std::optional<int64_t> modificationDate;
};

class Keychain
{
public:
    // Duplicate when an item of the same account and service exists.
    static KeychainStatus Add(const KeychainItem& item);
    // The first matching item, in the order they were added.
    static KeychainStatus CopyMatching(const KeychainQuery& query, KeychainItem& item);
    static KeychainStatus CopyAllMatching(const KeychainQuery& query, std::vector<KeychainItem>& items);
    // Not found when nothing matches.
    static KeychainStatus Update(const KeychainQuery& query, const KeychainChanges& changes);
    // Removes every matching item; not found when nothing matches.
    static KeychainStatus Delete(const KeychainQuery& query);

    static core::string GetFilePath();

    // Test control: the folder that holds the file (null: the home's "Keychain" folder again);
    // refused writes end as an I/O error and leave the file as it was.
    static void SetFolderForTesting(const char* folder);
    static void SetWriteFailureForTesting(bool fails);
    static void ResetForTesting();
};
