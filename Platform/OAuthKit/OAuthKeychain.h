// The access token of an authentication object kept in a keychain item of the given name.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

class OAuthAuthentication;

// Loads the stored token and secret into auth; false, auth unchanged, when the item holds none.
bool OAuthAuthorizeFromKeychain(const core::string& keychainName, OAuthAuthentication& auth);
bool OAuthSaveToKeychain(const core::string& keychainName, const OAuthAuthentication& auth);
// False when there was nothing to remove.
bool OAuthRemoveParamsFromKeychain(const core::string& keychainName);
