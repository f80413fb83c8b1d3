// The internal calls of "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform" and
// "GcLeaderboard". Answers come back later, by name, from the shell's back end.
#include "Runtime/Bindings/GameCenterBindings.h"

#include "Platform/Foundation/PlatformObject.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // Game Center calls from C# are passed on to a table of function pointers that the platform
    // side fills in. Each internal call converts its managed arguments, tests its own hook for
    // null and forwards to it; with no hook, requests do nothing and queries answer false, null or
    // an empty string. The leaderboard calls also keep a native handle in a field of the managed
    // object, which loading stores, the loading query reads and disposing clears. The hooks are
    // read at the time of each call, so they may be set before or after the bindings are
    // registered.
    GameCenterBindingHooks gGameCenterHooks;

    // The field is looked up by this name at run time, so it must match the C# class. If it does
    // not, reads give null and writes do nothing.
    const char kGcLeaderboardHandleField[] = "m_InternalLeaderboard";

    // Retained strings, in order; null elements become empty strings. The caller releases.
    PlatformArray* GameCenterPlatformStrings(MonoArray* strings)
    {
        PlatformArray* array = PlatformArray::Create();
        // A null array counts as length 0, so the caller gets an empty array to release and not a
        // null pointer.
        const uintptr_t count = strings != nullptr ? GetScriptingArrayLength(strings) : 0;
        for (uintptr_t i = 0; i < count; ++i)
        {
            core::string text;
            ScriptingStringToStdString(text, reinterpret_cast<MonoString*>(ScriptingArrayGetObject(strings, i)));
            PlatformStringObject* element = PlatformStringObject::Create(text.c_str());
            array->Add(element);
            // The array holds its own reference after Add; without this release the one from
            // Create would leak for each string.
            element->Release();
        }
        return array;
    }

    // Takes the hook itself and not its result, so that a missing hook and a hook that answers
    // null are handled in one place: both give C# an empty string.
    MonoString* GameCenterStringOrEmpty(const char* (*hook)())
    {
        const char* text = hook != nullptr ? hook() : nullptr;
        return CreateScriptingStringFromCString(text != nullptr ? text : "");
    }

    // Null when the object's class has no such field; both accessors below test for that.
    MonoClassField* GcLeaderboardHandleField(MonoObject* self)
    {
        return mono_class_get_field_from_name(mono_object_get_class(self), kGcLeaderboardHandleField);
    }

    // Mono copies the pointer stored in the field into the local, which stays null if the field is
    // not found. Callers therefore see one "no leaderboard" value for both cases.
    void* GetGcLeaderboardHandle(MonoObject* self)
    {
        void* handle = nullptr;
        if (MonoClassField* field = GcLeaderboardHandleField(self))
            mono_field_get_value(self, field, &handle);
        return handle;
    }

    // For a value-type field Mono wants the address of the value, hence &handle, also when the
    // handle being stored is null.
    void SetGcLeaderboardHandle(MonoObject* self, void* handle)
    {
        if (MonoClassField* field = GcLeaderboardHandleField(self))
            mono_field_set_value(self, field, &handle);
    }

    // Nothing is returned, so C# cannot tell from this call whether a hook was there to start the
    // sign-in.
    void GameCenterPlatform_Internal_Authenticate()
    {
        if (gGameCenterHooks.authenticate != nullptr)
            gGameCenterHooks.authenticate();
    }

    // The null test must stay on the left, as && then skips the call; with no hook the user counts
    // as not authenticated.
    MonoBoolean GameCenterPlatform_Internal_Authenticated()
    {
        return gGameCenterHooks.authenticated != nullptr && gGameCenterHooks.authenticated();
    }

    MonoString* GameCenterPlatform_Internal_UserName()
    {
        return GameCenterStringOrEmpty(gGameCenterHooks.userName);
    }

    MonoString* GameCenterPlatform_Internal_UserID()
    {
        return GameCenterStringOrEmpty(gGameCenterHooks.userID);
    }

    // With no hook the answer is false, so the user is reported as not underage.
    MonoBoolean GameCenterPlatform_Internal_Underage()
    {
        return gGameCenterHooks.underage != nullptr && gGameCenterHooks.underage();
    }

    // C# gets null both when there is no hook and when the hook has no image to give.
    MonoObject* GameCenterPlatform_Internal_UserImage()
    {
        return gGameCenterHooks.userImage != nullptr ? gGameCenterHooks.userImage() : nullptr;
    }

    void GameCenterPlatform_Internal_LoadFriends()
    {
        if (gGameCenterHooks.loadFriends != nullptr)
            gGameCenterHooks.loadFriends();
    }

    void GameCenterPlatform_Internal_LoadAchievementDescriptions()
    {
        if (gGameCenterHooks.loadAchievementDescriptions != nullptr)
            gGameCenterHooks.loadAchievementDescriptions();
    }

    void GameCenterPlatform_Internal_LoadAchievements()
    {
        if (gGameCenterHooks.loadAchievements != nullptr)
            gGameCenterHooks.loadAchievements();
    }

    // The identifier is passed as a pointer into a local string that is destroyed on return, so a
    // hook that works on later must copy it. The progress value is handed over unscaled.
    void GameCenterPlatform_Internal_ReportProgress(MonoString* identifier, double progress)
    {
        core::string id;
        ScriptingStringToStdString(id, identifier);
        if (gGameCenterHooks.reportProgress != nullptr)
            gGameCenterHooks.reportProgress(id.c_str(), progress);
    }

    // The score stays a 64-bit integer all the way. The category pointer is valid only during the
    // hook call.
    void GameCenterPlatform_Internal_ReportScore(int64_t score, MonoString* category)
    {
        core::string name;
        ScriptingStringToStdString(name, category);
        if (gGameCenterHooks.reportScore != nullptr)
            gGameCenterHooks.reportScore(score, name.c_str());
    }

    // As with reporting, the category text lives only until this function returns, though the
    // scores themselves arrive later.
    void GameCenterPlatform_Internal_LoadScores(MonoString* category)
    {
        core::string name;
        ScriptingStringToStdString(name, category);
        if (gGameCenterHooks.loadScores != nullptr)
            gGameCenterHooks.loadScores(name.c_str());
    }

    void GameCenterPlatform_Internal_ShowAchievementsUI()
    {
        if (gGameCenterHooks.showAchievementsUI != nullptr)
            gGameCenterHooks.showAchievementsUI();
    }

    void GameCenterPlatform_Internal_ShowLeaderboardUI()
    {
        // A null category tells the hook that no particular leaderboard was asked for; the time
        // scope is fixed at 2 here because C# passes none.
        if (gGameCenterHooks.showLeaderboardUI != nullptr)
            gGameCenterHooks.showLeaderboardUI(nullptr, 2);
    }

    void GameCenterPlatform_Internal_LoadUsers(MonoArray* userIDs)
    {
        // Tested before the strings are converted, so that no array is built when nobody would
        // receive it.
        if (gGameCenterHooks.loadUsers == nullptr)
            return;
        PlatformArray* ids = GameCenterPlatformStrings(userIDs);
        gGameCenterHooks.loadUsers(ids);
        // Gives up this function's reference. A hook that needs the ids after it returns must
        // retain the array itself.
        ids->Release();
    }

    void GameCenterPlatform_Internal_ResetAllAchievements()
    {
        if (gGameCenterHooks.resetAllAchievements != nullptr)
            gGameCenterHooks.resetAllAchievements();
    }

    void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(MonoBoolean value)
    {
        // The managed boolean is a byte, and comparing with 0 turns every nonzero value into true.
        if (gGameCenterHooks.showDefaultAchievementBanner != nullptr)
            gGameCenterHooks.showDefaultAchievementBanner(value != 0);
    }

    // Shares its hook with Internal_ShowLeaderboardUI. The category given here is never a null
    // pointer, so the hook can tell the two calls apart even when the name is empty.
    void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(MonoString* category, int timeScope)
    {
        core::string name;
        ScriptingStringToStdString(name, category);
        if (gGameCenterHooks.showLeaderboardUI != nullptr)
            gGameCenterHooks.showLeaderboardUI(name.c_str(), timeScope);
    }

    // Starts a load and keeps the handle the hook returns in the managed object, where Loading and
    // Dispose find it. With no hook the field keeps the value it had.
    void GcLeaderboard_Internal_LoadScores(MonoObject* self, MonoString* category, int from, int count, int playerScope, int timeScope)
    {
        if (self == nullptr)
        {
            RaiseNullExceptionNoMessage();
            // Returning here keeps the null object from being used below should the raise come
            // back.
            return;
        }
        core::string name;
        ScriptingStringToStdString(name, category);
        // The hook runs first and the field is written afterwards, so while the hook is running
        // the object still holds its earlier handle.
        if (gGameCenterHooks.leaderboardLoadScores != nullptr)
            SetGcLeaderboardHandle(self, gGameCenterHooks.leaderboardLoadScores(self, name.c_str(), from, count, playerScope, timeScope));
    }

    // Like Internal_LoadScores, but for a given list of users and with no range or player scope. A
    // null list reaches the hook as an empty array.
    void GcLeaderboard_Internal_LoadScoresWithUsers(MonoObject* self, MonoString* category, int timeScope, MonoArray* userIDs)
    {
        if (self == nullptr)
        {
            RaiseNullExceptionNoMessage();
            return;
        }
        core::string name;
        ScriptingStringToStdString(name, category);
        if (gGameCenterHooks.leaderboardLoadScoresWithUsers == nullptr)
            return;
        PlatformArray* ids = GameCenterPlatformStrings(userIDs);
        SetGcLeaderboardHandle(self, gGameCenterHooks.leaderboardLoadScoresWithUsers(self, name.c_str(), timeScope, ids));
        // Released only after the hook has returned, since the array must stay alive during the
        // call.
        ids->Release();
    }

    // False before any load, after Dispose and when there is no hook. The handle is tested first,
    // so the hook is never asked about a null one.
    MonoBoolean GcLeaderboard_Loading(MonoObject* self)
    {
        if (self == nullptr)
        {
            RaiseNullExceptionNoMessage();
            return 0;
        }
        void* handle = GetGcLeaderboardHandle(self);
        return handle != nullptr && gGameCenterHooks.leaderboardIsLoading != nullptr && gGameCenterHooks.leaderboardIsLoading(handle);
    }

    // Can be called repeatedly: the first call clears the handle, and a later one finds null and
    // leaves before reaching the hook.
    void GcLeaderboard_Dispose(MonoObject* self)
    {
        if (self == nullptr)
        {
            RaiseNullExceptionNoMessage();
            return;
        }
        void* handle = GetGcLeaderboardHandle(self);
        if (handle == nullptr)
            return;
        // Cleared before the hook is called, so the object no longer points to the leaderboard
        // while it is being disposed. This happens even when there is no dispose hook.
        SetGcLeaderboardHandle(self, nullptr);
        if (gGameCenterHooks.leaderboardDispose != nullptr)
            gGameCenterHooks.leaderboardDispose(handle);
    }

    // Each name must match the C# declaration with its full namespace and class, and each
    // function's parameters must match the managed ones in order and size, because Mono calls
    // through the bare pointer. Instance methods such as Loading receive the managed object as an
    // extra first argument.
    const ScriptingInternalCall kGameCenterBindings[] = {
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate", &GameCenterPlatform_Internal_Authenticate },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated", &GameCenterPlatform_Internal_Authenticated },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName", &GameCenterPlatform_Internal_UserName },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID", &GameCenterPlatform_Internal_UserID },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage", &GameCenterPlatform_Internal_Underage },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage", &GameCenterPlatform_Internal_UserImage },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends", &GameCenterPlatform_Internal_LoadFriends },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions", &GameCenterPlatform_Internal_LoadAchievementDescriptions },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements", &GameCenterPlatform_Internal_LoadAchievements },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress", &GameCenterPlatform_Internal_ReportProgress },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore", &GameCenterPlatform_Internal_ReportScore },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores", &GameCenterPlatform_Internal_LoadScores },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI", &GameCenterPlatform_Internal_ShowAchievementsUI },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI", &GameCenterPlatform_Internal_ShowLeaderboardUI },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers", &GameCenterPlatform_Internal_LoadUsers },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements", &GameCenterPlatform_Internal_ResetAllAchievements },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner", &GameCenterPlatform_Internal_ShowDefaultAchievementBanner },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI", &GameCenterPlatform_Internal_ShowSpecificLeaderboardUI },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores", &GcLeaderboard_Internal_LoadScores },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers", &GcLeaderboard_Internal_LoadScoresWithUsers },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GcLeaderboard::Loading", &GcLeaderboard_Loading },
        { "RivizAdudiv.SocialPlatforms.GameCenter.GcLeaderboard::Dispose", &GcLeaderboard_Dispose },
    };
}

// Returns the table itself by reference, so a hook assigned through it takes effect from the next
// internal call.
GameCenterBindingHooks& GetGameCenterBindingHooks()
{
    return gGameCenterHooks;
}

// Must run before C# first uses one of these methods, since Mono resolves an internal call by its
// registered name.
void RegisterGameCenterBindings()
{
    RegisterScriptingInternalCalls(kGameCenterBindings);
}
