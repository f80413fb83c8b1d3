// What the internal calls of "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform" and
// "GcLeaderboard" ask of the shell's Game Center back end, as hooks the shell fills when it
// starts. An empty hook answers as an unsupported device: false, "", null and no answer.
#pragma once

#include <cstdint>
#include "Runtime/Mono/Host/MonoTypes.h"

class PlatformArray;

struct GameCenterBindingHooks
{
    void (*authenticate)();
    bool (*authenticated)();
    const char* (*userName)();
    const char* (*userID)();
    bool (*underage)();
    MonoObject* (*userImage)();
    void (*loadFriends)();
    void (*loadUsers)(PlatformArray* userIDs);
    void (*loadAchievementDescriptions)();
    void (*loadAchievements)();
    void (*reportProgress)(const char* identifier, double progress);
    void (*reportScore)(int64_t score, const char* category);
    void (*loadScores)(const char* category);
    void (*showAchievementsUI)();
    // A null category shows the default board.
    void (*showLeaderboardUI)(const char* category, int timeScope);
    void (*resetAllAchievements)();
    void (*showDefaultAchievementBanner)(bool value);

    // A leaderboard load answers the request that the managed object keeps as its handle.
    void* (*leaderboardLoadScores)(MonoObject* gcLeaderboard, const char* category, int from, int count, int playerScope, int timeScope);
    void* (*leaderboardLoadScoresWithUsers)(MonoObject* gcLeaderboard, const char* category, int timeScope, PlatformArray* userIDs);
    bool (*leaderboardIsLoading)(const void* request);
    // Frees the request; may run on the finaliser thread (a count and a free only).
    void (*leaderboardDispose)(void* request);
};
GameCenterBindingHooks& GetGameCenterBindingHooks();
