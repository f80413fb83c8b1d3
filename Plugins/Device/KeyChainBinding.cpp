// Texts in the keychain under a key: generic-password items whose account and generic attribute
// are the key and whose service is the application's bundle identifier. Failures are null or
// false, never a text; values stay out of every log line.
#include "Platform/Application/Bundle.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Security/Keychain.h"
#include "Plugins/PluginStrings.h"

namespace
{
    // Items this old a system cannot protect until the first unlock are not written at all.
    const char* const kKeyChainLeastSystemVersion = "4.0";

    KeychainQuery KeyChainIdentity(const core::string& key)
    {
        core::string service;
        Bundle::Main().GetInfoString("CFBundleIdentifier", service);
        KeychainQuery query;
        query.account = key;
        query.generic = key;
        query.service = service;
        return query;
    }
}

extern "C" char* KeyChainBinding_GetItem(const char* key)
{
    core::string account;
    if (!ReadUtf8Argument(key, account))
        return nullptr;
    KeychainItem item;
    if (Keychain::CopyMatching(KeyChainIdentity(account), item) != kKeychainSuccess)
        return nullptr;
    // Bytes that are no UTF-8 text read as no text.
    core::string text;
    if (!ReadUtf8Argument(item.data.c_str(), text))
        return nullptr;
    return CopyUtf8String(text);
}

extern "C" bool KeyChainBinding_SetItem(const char* key, const char* value)
{
    core::string account, text;
    if (!ReadUtf8Argument(key, account) || !ReadUtf8Argument(value, text))
        return false;
    if (CompareNumerically(GetSystemVersion(), kKeyChainLeastSystemVersion) < 0)
        return false;
    const KeychainQuery identity = KeyChainIdentity(account);
    KeychainItem existing;
    const KeychainStatus found = Keychain::CopyMatching(identity, existing);
    if (found == kKeychainItemNotFound)
    {
        KeychainItem item;
        item.account = *identity.account;
        item.generic = *identity.generic;
        item.service = *identity.service;
        item.description = "";
        item.accessible = kKeychainAccessibleAfterFirstUnlock;
        item.data = text;
        return Keychain::Add(item) == kKeychainSuccess;
    }
    if (found != kKeychainSuccess)
        return false;
    KeychainChanges changes;
    changes.data = text;
    return Keychain::Update(identity, changes) == kKeychainSuccess;
}

// Every item of the account, whatever its service.
extern "C" bool KeyChainBinding_DeleteItem(const char* key)
{
    core::string account;
    if (!ReadUtf8Argument(key, account))
        return false;
    KeychainQuery query;
    query.account = account;
    return Keychain::Delete(query) == kKeychainSuccess;
}
