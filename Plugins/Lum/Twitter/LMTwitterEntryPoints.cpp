// The flat entry points behaviour code reaches through [DllImport("__Internal")]. Texts in are
// NUL-terminated UTF-8 copied on entry; texts out are heap copies the caller frees. The handle
// is the client, kept for the process.
#include <vector>
#include "Platform/Views/ViewController.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Plugins/Lum/Twitter/LMTwitter.h"
#include "Plugins/PluginStrings.h"

namespace
{
    // Behaviour code never releases a client: it lives as long as the process, held here (a
    // reloaded domain makes a new one and forgets the handle of the old).
    // Never destroyed, so the clients stay reachable to the very end of the process.
    std::vector<LMTwitter*>& Clients()
    {
        static std::vector<LMTwitter*>* clients = DUROZ_NEW(std::vector<LMTwitter*>, kMemNetwork)();
        return *clients;
    }

    LMTwitter* ClientOf(void* handle)
    {
        return static_cast<LMTwitter*>(handle);
    }
}

extern "C" void* LMTwitter_initWithParentView(const char* consumerKey, const char* consumerSecret)
{
    LMTwitter* client = DUROZ_NEW(LMTwitter, kMemNetwork)(ViewController::GetRootViewController(), TextArgument(consumerKey), TextArgument(consumerSecret));
    Clients().push_back(client);
    return client;
}

extern "C" void LMTwitter_signIn(void* handle, const char* callbackURL, const char* keychainName)
{
    if (handle != nullptr)
        ClientOf(handle)->SignIn(TextArgument(callbackURL), TextArgument(keychainName));
}

extern "C" void LMTwitter_signOut(void* handle, const char* keychainName)
{
    if (handle != nullptr)
        ClientOf(handle)->SignOut(TextArgument(keychainName));
}

extern "C" int LMTwitter_nLoginWork(void* handle)
{
    return handle != nullptr ? ClientOf(handle)->GetLoginWork() : LMTwitter::kLoginIdle;
}

extern "C" char* LMTwitter_getAccessToken(void* handle)
{
    if (handle == nullptr || !ClientOf(handle)->GetOAuth().HasAccessToken())
        return nullptr;
    return CopyUtf8String(ClientOf(handle)->GetOAuth().GetToken());
}

extern "C" char* LMTwitter_getAccessSecret(void* handle)
{
    if (handle == nullptr || !ClientOf(handle)->GetOAuth().HasAccessToken())
        return nullptr;
    return CopyUtf8String(ClientOf(handle)->GetOAuth().GetTokenSecret());
}

extern "C" unsigned char LMTwitter_IsLogin(void* handle, const char* keychainName)
{
    return handle != nullptr && ClientOf(handle)->IsLogin(TextArgument(keychainName)) ? 1 : 0;
}
