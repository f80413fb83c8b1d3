// The engine's Game Center back end over the platform's kit: sign-in, friends and users with
// their photos, achievement descriptions, achievements and progress, scores and leaderboards,
// the two screens. Results reach behaviour code as calls of static methods of
// "GameCenterPlatform" found by name (and of a "GcLeaderboard" object): data-carrying calls at
// once, final "done" calls queued and delivered one per frame at the end of the player loop.
// The kit may answer on any thread; its answers are handled on the main thread, in order, so
// managed code and textures are only ever touched there. The script bindings call these.
#pragma once

#include <cstdint>
#include "Runtime/Mono/Host/MonoTypes.h"

class GameKitLeaderboard;
class PlatformArray;
class Texture2D;

struct GameCenterState
{
    bool supported = false;
    // A pinned handle of the local player's image (a Texture2D's wrapper); 0 for none.
    uint32_t imageHandle = 0;
    Texture2D* image = nullptr;
};

// Created on first use, on the main thread.
GameCenterState& GetGameCenterBinding();

void GameCenterAuthenticate();
bool GameCenterIsAuthenticated();
// Empty when unsupported or absent.
const char* GameCenterUserName();
const char* GameCenterUserID();
bool GameCenterIsUnderage();
MonoObject* GameCenterUserImage();
void GameCenterLoadFriends();
// Player IDs as platform strings.
void GameCenterLoadUsers(PlatformArray* userIDs);
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
void GameCenterReportProgress(const char* identifier, double progress);
void GameCenterReportScore(int64_t score, const char* category);
void GameCenterLoadScores(const char* category);
void GameCenterShowAchievementsUI();
// A null category shows the default board.
void GameCenterShowLeaderboardUI(const char* category, int timeScope);
void GameCenterResetAllAchievements();
void GameCenterShowDefaultAchievementBanner(bool value);

// A managed GcLeaderboard's load: the kit's leaderboard and the object it reports to.
struct GcLeaderboardHolder
{
    GameKitLeaderboard* leaderboard;
    uint32_t managedHandle;
};
GcLeaderboardHolder* GcLeaderboardLoadScores(MonoObject* gcLeaderboard, const char* category, int from, int count, int playerScope, int timeScope);
GcLeaderboardHolder* GcLeaderboardLoadScoresWithUsers(MonoObject* gcLeaderboard, const char* category, int timeScope, PlatformArray* userIDs);
bool GcLeaderboardIsLoading(const GcLeaderboardHolder* holder);
// Releases the leaderboard and frees the holder; null is ignored.
void GcLeaderboardDispose(GcLeaderboardHolder* holder);

// The end of every frame: the kit's answers that arrived, then at most one queued result.
void RunGameCenterCallbackQueue();
void InstallGameCenterFrameCall();
// The script bindings' table of the calls above.
void InstallGameCenterBindingHooks();

// Test control: every texture made for the managed side, as it is made.
typedef void (*GameCenterImageListener)(Texture2D* texture);
void SetGameCenterImageListenerForTesting(GameCenterImageListener listener);
// Queued results and held answers dropped, cache and state forgotten.
void ResetGameCenterForTesting();
