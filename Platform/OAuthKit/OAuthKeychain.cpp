#include "Platform/OAuthKit/OAuthKeychain.h"

#include "Platform/Application/Bundle.h"
#include "Platform/OAuthKit/OAuthAuthentication.h"
#include "Platform/Security/Keychain.h"

namespace
{
    // The item holds the token pair as the service answered it: a form-encoded text.
    const char kTokenName[] = "oauth_token";
    const char kSecretName[] = "oauth_token_secret";

    core::string Service()
    {
        core::string identifier;
        Bundle::Main().GetInfoString("CFBundleIdentifier", identifier);
        return identifier;
    }

    KeychainQuery QueryFor(const core::string& keychainName)
    {
        KeychainQuery query;
        query.account = keychainName;
        query.service = Service();
        return query;
    }
}

bool OAuthAuthorizeFromKeychain(const core::string& keychainName, OAuthAuthentication& auth)
{
    KeychainItem item;
    if (keychainName.empty() || Keychain::CopyMatching(QueryFor(keychainName), item) != kKeychainSuccess)
        return false;
    core::string token;
    core::string secret;
    bool hasSecret = false;
    for (const OAuthParameter& pair : OAuthParseFormText(item.data))
    {
        if (pair.first == kTokenName)
            token = pair.second;
        else if (pair.first == kSecretName)
        {
            secret = pair.second;
            hasSecret = true;
        }
    }
    if (token.empty() || !hasSecret)
        return false;
    auth.SetToken(token, secret);
    return true;
}

bool OAuthSaveToKeychain(const core::string& keychainName, const OAuthAuthentication& auth)
{
    if (keychainName.empty() || !auth.HasAccessToken())
        return false;
    const core::string data = core::string(kTokenName) + "=" + OAuthPercentEncode(auth.GetToken()) + "&" + kSecretName + "=" +
                              OAuthPercentEncode(auth.GetTokenSecret());
    KeychainChanges changes;
    changes.data = data;
    const KeychainStatus updated = Keychain::Update(QueryFor(keychainName), changes);
    if (updated == kKeychainSuccess)
        return true;
    if (updated != kKeychainItemNotFound)
        return false;
    KeychainItem item;
    item.account = keychainName;
    item.service = Service();
    item.generic = keychainName;
    item.accessible = kKeychainAccessibleAfterFirstUnlock;
    item.data = data;
    return Keychain::Add(item) == kKeychainSuccess;
}

bool OAuthRemoveParamsFromKeychain(const core::string& keychainName)
{
    return !keychainName.empty() && Keychain::Delete(QueryFor(keychainName)) == kKeychainSuccess;
}
