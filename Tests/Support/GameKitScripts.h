// Test support: kit scripts of the local player "Me" (id "G:1") whose friends are "G:2" and
// "G:3", with the records "Two" and "Three" the kit knows of them.
#pragma once

#include <initializer_list>
#include "Platform/GameKit/GameKitSession.h"

// For a case's lifetime: a fresh kit session and a root view controller of its own, which the
// kit's views and composers are presented on.
class ScopedGameKitRoot
{
public:
    ScopedGameKitRoot()
        : m_Saved(ViewController::GetRootViewController())
    {
        GameKitSession::Shared().Reset();
        ViewController::SetRootViewController(&m_Root);
    }
    ~ScopedGameKitRoot()
    {
        GameKitSession::Shared().Reset();
        ViewController::SetRootViewController(m_Saved);
    }
    ScopedGameKitRoot(const ScopedGameKitRoot&) = delete;
    ScopedGameKitRoot& operator=(const ScopedGameKitRoot&) = delete;
    ViewController& Root() { return m_Root; }

private:
    ViewController m_Root;
    ViewController* m_Saved;
};

struct GameKitFriendsScript
{
    bool signInSucceeds = true;
    bool needsView = false;
    bool friends = true;
    bool records = true;
    bool recordsFail = false;
};

// Gives the kit the script; the session keeps its own references.
inline void ScriptGameKitFriends(const GameKitFriendsScript& wanted)
{
    GameKitSession::Script script;
    script.signInSucceeds = wanted.signInSucceeds;
    script.signInNeedsView = wanted.needsView;
    script.alias = "Me";
    script.playerID = "G:1";
    script.friendIDs = PlatformArray::Create();
    script.players = PlatformArray::Create();
    for (const char* id : { "G:2", "G:3" })
    {
        if (wanted.friends)
        {
            PlatformStringObject* text = PlatformStringObject::Create(id);
            script.friendIDs->Add(text);
            text->Release();
        }
        if (wanted.records)
        {
            GameKitPlayer* player = GameKitPlayer::Create(id[2] == '2' ? "Two" : "Three", id, true);
            script.players->Add(player);
            player->Release();
        }
    }
    if (wanted.recordsFail)
        script.playersError = PlatformError::Create("GKErrorDomain", 3, "records failed");
    GameKitSession::Shared().SetScript(script);
    script.friendIDs->Release();
    script.players->Release();
    PlatformRelease(script.playersError);
}
