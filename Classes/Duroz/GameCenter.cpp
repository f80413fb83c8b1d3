/*
 * Connects scripts to Game Center: requests go out to the kit, and the answers come back as calls
 * on a managed platform class. A request carries GameCenterCompletion and a small heap record
 * naming its handler; the handler runs on the main thread, either at once or from
 * RunGameCenterCallbackQueue, and fills managed records. Simple results are then queued as a
 * method name with an integer and delivered one per call of that function. One mutex guards both
 * queues. GetGameCenterBinding has to be called first on the main thread, since it records the
 * calling thread as such.
 */
#include "Classes/Duroz/GameCenter.h"
#include <pthread.h>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/GameKit/GameKitSession.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Bindings/GameCenterBindings.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Host/ScriptingValueRecords.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Marks a queued callback whose method takes no argument. The real arguments queued here are 0
    // and 1, so the value cannot be mistaken for one.
    const int kGameCenterNoArgument = -1000;
    const int kPlaceholderImageSide = 76;
    const int kGameCenterImageFormat = 5;

    // The method name is kept as a bare pointer, so it has to outlive the queue. String literals
    // meet that; a temporary string's c_str() would not.
    struct GameCenterQueued
    {
        const char* method;
        int argument;
    };

    // A kit answer waiting for the main thread.
    typedef void (*GameCenterHandler)(void* context, const GameKitResult& result);
    // One pending request. It is allocated before the request starts and freed once its handler
    // has run, so a completion context is good for a single answer. The result is filled in only
    // when the answer has to wait.
    struct GameCenterAnswer
    {
        GameCenterHandler handler;
        void* context;
        GameKitResult result;
    };

    // Guards the two queues below. It is released before a handler or managed method runs, because
    // those can queue again and std::mutex cannot be locked twice by one thread.
    std::mutex gGameCenterQueueMutex;
    std::deque<GameCenterQueued, stl_allocator<GameCenterQueued, kMemDefault>> gGameCenterCallbackQueue;
    std::deque<GameCenterAnswer*, stl_allocator<GameCenterAnswer*, kMemDefault>> gGameCenterAnswers;

    // Null until the first GetGameCenterBinding. While it is null no thread counts as the main
    // thread, so gGameCenterMainThread is not read before it is set.
    GameCenterState* gGameCenterState = nullptr;
    pthread_t gGameCenterMainThread;
    // Achievements by identifier. Null means they were never loaded, which makes the first
    // progress report load them; an empty dictionary means they were loaded and there were none.
    PlatformDictionary* gAchievementCache = nullptr;
    bool gShowAchievementBanner = false;
    // When set, it is handed the textures made below, both placeholders and loaded images.
    GameCenterImageListener gGameCenterImageListener = nullptr;

    // Declared apart from its body to carry the format attribute, which lets the compiler check
    // the arguments against the format string.
    void GameCenterNSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
    void GameCenterNSLog(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        vfprintf(stderr, format, args);
        va_end(args);
        fflush(stderr);
    }

    // The binding exists before any request starts: requests record it on the main thread.
    bool IsGameCenterMainThread()
    {
        return gGameCenterState != nullptr && pthread_equal(gGameCenterMainThread, pthread_self()) != 0;
    }

    // Decides between real player photos and placeholders, and whether the completion banner flag
    // is set. A plain text comparison would not do, since it puts "10.0" before "5.0".
    bool GameCenterSystemIsAtLeast50()
    {
        return CompareNumerically(GetSystemVersion(), "5.0") >= 0;
    }

    // Falls back to "(null)" for a missing error or a missing description, because passing a null
    // pointer to %s is undefined.
    const char* GameCenterErrorText(PlatformError* error)
    {
        const char* text = error != nullptr ? error->GetLocalizedDescription() : nullptr;
        return text != nullptr ? text : "(null)";
    }

    // Takes references for an answer that waits past the completion call, in which the kit's own
    // objects are handed over. ReleaseGameCenterResult has to give back the same three.
    void RetainGameCenterResult(GameKitResult& result)
    {
        PlatformRetain(result.error);
        PlatformRetain(result.objects);
        PlatformRetain(result.image);
    }

    void ReleaseGameCenterResult(GameKitResult& result)
    {
        PlatformRelease(result.error);
        PlatformRelease(result.objects);
        PlatformRelease(result.image);
    }

    // The completion every kit request gets: on the main thread with nothing waiting, the
    // handler runs at once; otherwise the answer waits, in arrival order, for the frame's end.
    void GameCenterCompletion(void* context, const GameKitResult& result)
    {
        GameCenterAnswer* answer = static_cast<GameCenterAnswer*>(context);
        if (IsGameCenterMainThread())
        {
            bool waiting;
            {
                // Looks for older answers first. Running this one ahead of them would break
                // arrival order. The lock covers just the look, so the handler below runs without
                // it.
                std::lock_guard<std::mutex> lock(gGameCenterQueueMutex);
                waiting = !gGameCenterAnswers.empty();
            }
            if (!waiting)
            {
                // The result is passed on without extra references here, because the handler
                // finishes before this completion returns.
                answer->handler(answer->context, result);
                DUROZ_DELETE(answer, kMemDefault);
                return;
            }
        }
        answer->result = result;
        // Retained before the answer is pushed: once it is in the queue, the main thread may run
        // and release it at any moment.
        RetainGameCenterResult(answer->result);
        std::lock_guard<std::mutex> lock(gGameCenterQueueMutex);
        gGameCenterAnswers.push_back(answer);
    }

    // Builds the context to pass along with GameCenterCompletion. The answer is freed by the code
    // that runs it, but the handler's own context is not, so a handler given a heap record has to
    // delete that record itself.
    void* AnswerOnMainThread(GameCenterHandler handler, void* context)
    {
        // Makes sure the main thread is recorded before the kit can answer, so the completion can
        // tell which thread it is on.
        GetGameCenterBinding();
        GameCenterAnswer* answer = DUROZ_NEW(GameCenterAnswer, kMemDefault)();
        answer->handler = handler;
        answer->context = context;
        return answer;
    }

    // Runs answers oldest first until none are left. An answer that arrives while a handler runs,
    // even one caused by that handler, is picked up in the same call.
    void RunWaitingAnswers()
    {
        for (;;)
        {
            GameCenterAnswer* answer = nullptr;
            {
                std::lock_guard<std::mutex> lock(gGameCenterQueueMutex);
                if (gGameCenterAnswers.empty())
                    return;
                // Taken out under the lock and run after it is released, so the handler is free to
                // start requests whose answers need the same lock.
                answer = gGameCenterAnswers.front();
                gGameCenterAnswers.pop_front();
            }
            answer->handler(answer->context, answer->result);
            ReleaseGameCenterResult(answer->result);
            DUROZ_DELETE(answer, kMemDefault);
        }
    }

    // Puts a callback behind those already waiting. Handlers use it for the final notice of a
    // request, so the script hears it from a later step and not from inside the handler.
    void QueueGameCenterCallback(const char* method, int argument)
    {
        std::lock_guard<std::mutex> lock(gGameCenterQueueMutex);
        gGameCenterCallbackQueue.push_back(GameCenterQueued{ method, argument });
    }

    // Takes a pointer to member, so one null check of the script runtime serves all the class
    // lookups: without a manager the result is null.
    MonoClass* GameCenterCommonClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* mono = GetMonoManager();
        return mono != nullptr ? mono->GetCommonClasses().*member : nullptr;
    }

    // Main thread only (every caller runs there).
    void InvokeGameCenterCallback(const char* method, void** arguments)
    {
        MonoClass* platform = GameCenterCommonClass(&CommonScriptingClasses::gameCenterPlatform);
        // Without the managed class the callback is dropped silently, so callers need no check of
        // their own.
        if (platform == nullptr)
            return;
        CallMethodByName(platform, method, arguments);
    }

    void InvokeGameCenterCallbackInt(const char* method, int value)
    {
        // A managed int is passed as the address of its value. The address of the parameter will
        // do, since the call ends before this function returns.
        void* arguments[] = { &value };
        InvokeGameCenterCallback(method, arguments);
    }

    // The two arguments differ in form: the object goes in as the pointer itself, the integer as
    // its address.
    void InvokeGameCenterCallbackObjectIndex(const char* method, void* object, int index)
    {
        void* arguments[] = { object, &index };
        InvokeGameCenterCallback(method, arguments);
    }

    // The object is reset and awakened before InitTexture gives it a size. Null is returned when
    // no object could be created, and both callers check for it before using the texture.
    Texture2D* NewGameCenterTexture(int width, int height)
    {
        Object* object = CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault);
        Texture2D* texture = static_cast<Texture2D*>(object);
        if (texture == nullptr)
            return nullptr;
        texture->Reset();
        texture->AwakeFromLoad(kAwakeCreatedByCode);
        texture->InitTexture(width, height, kGameCenterImageFormat, 0, 1);
        return texture;
    }

    Texture2D* CreatePlaceholderUserImage()
    {
        Texture2D* texture = NewGameCenterTexture(kPlaceholderImageSide, kPlaceholderImageSide);
        if (texture != nullptr && gGameCenterImageListener != nullptr)
            gGameCenterImageListener(texture);
        return texture;
    }

    // Loading the image gives the texture the image's own size.
    Texture2D* CreateTextureFromImage(PlatformData* png)
    {
        // 8 by 8 is only a starting size; LoadImage replaces it.
        Texture2D* texture = NewGameCenterTexture(8, 8);
        if (texture == nullptr)
            return nullptr;
        texture->LoadImage(png->GetBytes(), png->GetLength(), false, false);
        if (gGameCenterImageListener != nullptr)
            gGameCenterImageListener(texture);
        return texture;
    }

    // The choice depends on the image alone; an error only adds log lines. A missing photo
    // therefore still gives the script a picture, the 76 by 76 placeholder.
    Texture2D* ImageForPhotoResult(const GameKitResult& result)
    {
        if (result.error != nullptr)
        {
            PrintToConsole("Failed to download image: %s\n", GameCenterErrorText(result.error));
            if (core::string(result.error->GetDomain()) == "GKErrorDomain" && result.error->GetCode() == 3)
                PrintToConsole("The user probably does not have a profile photo set up\n");
        }
        if (result.image == nullptr)
            return CreatePlaceholderUserImage();
        PrintToConsole("Using cached image\n");
        return CreateTextureFromImage(result.image);
    }

    // Replaces the signed-in user's picture. The old handle is freed first so that one handle
    // exists at a time, and 0 stands for no handle, which GameCenterUserImage tests for.
    void StoreBindingImage(Texture2D* texture)
    {
        GameCenterState& state = GetGameCenterBinding();
        if (state.imageHandle != 0)
            FreeScriptingGCHandle(state.imageHandle);
        state.image = texture;
        MonoObject* wrapper = GetScriptingObject(texture);
        state.imageHandle = wrapper != nullptr ? CreateScriptingGCHandle(wrapper) : 0;
    }

    // Sign-in.
    void AuthenticatedPhotoLoaded(void*, const GameKitResult& result)
    {
        // Sign-in has already succeeded at this point, so the callback reports 1 even when the
        // photo failed and a placeholder was stored. The picture is stored first, so it is there
        // when the script hears of the sign-in.
        StoreBindingImage(ImageForPhotoResult(result));
        QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
    }

    void AuthenticateCompleted(void*, const GameKitResult& result)
    {
        GameKitSession& kit = GameKitSession::Shared();
        // The session's state decides, not the error; the error only supplies the text of the
        // message.
        if (!kit.IsAuthenticated())
        {
            PrintToConsole("Failed to authenticate local user %s\n", GameCenterErrorText(result.error));
            QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
            return;
        }
        if (GameCenterSystemIsAtLeast50())
        {
            PrintToConsole("User authenticated (>iOS5)\n");
            // Success is not reported yet. AuthenticatedPhotoLoaded does that once the photo has
            // been answered, one way or the other.
            kit.LoadLocalPlayerPhoto(&GameCenterCompletion, AnswerOnMainThread(&AuthenticatedPhotoLoaded, nullptr));
            return;
        }
        PrintToConsole("User authenticated\n");
        StoreBindingImage(CreatePlaceholderUserImage());
        QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
    }

    // Friends and users: one record per request, counting its own photos.
    const int kConditionFriends = 1;
    // The condition picks the set of script methods: 1 uses the friend names, 0 the user names. It
    // travels inside a context pointer between the two loading steps.
    const int kConditionUsers = 0;

    // Shared by the photo requests of one user list. With three players, the third answer brings
    // photosAnswered to 3, queues the final callback and frees the record.
    struct UserRequest
    {
        int condition;
        int playerCount;
        int photosAnswered;
    };

    // The index is the player's place in the list, so the script can match a photo to its user
    // whatever order the answers come in.
    struct PhotoRequest
    {
        UserRequest* users;
        int index;
    };

    // The friends method takes a success argument and the users method takes none, hence the
    // marker value for the second.
    void TriggerUserCallback(int condition)
    {
        if (condition == kConditionFriends)
            QueueGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
        else
            QueueGameCenterCallback("TriggerUsersCallbackWrapper", kGameCenterNoArgument);
    }

    void UserPhotoLoaded(void* context, const GameKitResult& result)
    {
        PhotoRequest* photo = static_cast<PhotoRequest*>(context);
        UserRequest* users = photo->users;
        Texture2D* image = ImageForPhotoResult(result);
        InvokeGameCenterCallbackObjectIndex(users->condition == kConditionFriends ? "SetFriendImage" : "SetUserImage", GetScriptingObject(image), photo->index);
        DUROZ_DELETE(photo, kMemDefault);
        // Failed photos count too, because ImageForPhotoResult deals with them above. Otherwise
        // one failure would keep the total from being reached and the final callback from being
        // queued.
        if (++users->photosAnswered == users->playerCount)
        {
            TriggerUserCallback(users->condition);
            DUROZ_DELETE(users, kMemDefault);
        }
    }

    // Sends a user list to the script in a fixed order: the clear call with the count, one record
    // per player, then the images. On systems before 5.0 a placeholder goes into each record and
    // the final callback is queued right away.
    void ProcessGameCenterUsers(PlatformArray* players, int condition)
    {
        const int count = static_cast<int>(players->GetCount());
        InvokeGameCenterCallbackInt(condition == kConditionFriends ? "ClearFriends" : "ClearUsers", count);
        const bool photos = GameCenterSystemIsAtLeast50();
        UserRequest* users = nullptr;
        if (photos && count > 0)
        {
            users = DUROZ_NEW(UserRequest, kMemDefault)();
            users->condition = condition;
            // The full total is set before the first photo request. If it grew inside the loop, an
            // answer given at once would find 1 of 1 and finish the list too early.
            users->playerCount = count;
            users->photosAnswered = 0;
        }
        MonoClass* recordClass = GameCenterCommonClass(&CommonScriptingClasses::gcUserProfileData);
        for (int i = 0; i < count; ++i)
        {
            GameKitPlayer* player = static_cast<GameKitPlayer*>(players->GetObjectAt(i));
            MonoObject* record = CreateScriptingValueRecord(recordClass);
            SetScriptingRecordString(record, "userName", player->alias.c_str());
            SetScriptingRecordString(record, "userID", player->playerID.c_str());
            SetScriptingRecordInt32(record, "isFriend", player->isFriend ? 1 : 0);
            // With photos the image field is left alone here and filled later through
            // SetFriendImage or SetUserImage.
            if (!photos)
                SetScriptingRecordObject(record, "image", GetScriptingObject(CreatePlaceholderUserImage()));
            if (record != nullptr)
                InvokeGameCenterCallbackObjectIndex(condition == kConditionFriends ? "SetFriends" : "SetUser", GetScriptingRecordValue(record), i);
        }
        // Photos are asked for after every record went, so their answers come after them.
        for (int i = 0; users != nullptr && i < count; ++i)
        {
            PhotoRequest* photo = DUROZ_NEW(PhotoRequest, kMemDefault)();
            photo->users = users;
            photo->index = i;
            // The answer can come inside this call. After the last one users has been freed, so
            // from here on the pointer is only compared with null and not followed.
            static_cast<GameKitPlayer*>(players->GetObjectAt(i))->LoadPhoto(&GameCenterCompletion, AnswerOnMainThread(&UserPhotoLoaded, photo));
        }
        // Covers an empty list and systems without photos. In the other case the last photo answer
        // queues the callback, so it is queued once either way.
        if (users == nullptr)
            TriggerUserCallback(condition);
    }

    void PlayersLoaded(void* context, const GameKitResult& result)
    {
        // The context is the condition number itself and not an address, so there is nothing to
        // free.
        const int condition = static_cast<int>(reinterpret_cast<intptr_t>(context));
        if (result.error != nullptr || result.objects == nullptr)
        {
            PrintToConsole("Error while loading user list\n");
            // The final callback is queued on failure as well, so a script waiting for the list is
            // not left hanging.
            TriggerUserCallback(condition);
            return;
        }
        ProcessGameCenterUsers(result.objects, condition);
    }

    // Second step of loading friends and the only one for plain users. A null or empty list is
    // answered through the queue without asking the kit.
    void LoadUsersWithCondition(PlatformArray* ids, int condition)
    {
        if (ids == nullptr || ids->GetCount() == 0)
        {
            TriggerUserCallback(condition);
            return;
        }
        GameKitSession::Shared().LoadPlayers(ids, &GameCenterCompletion, AnswerOnMainThread(&PlayersLoaded, reinterpret_cast<void*>(static_cast<intptr_t>(condition))));
    }

    void FriendsLoaded(void*, const GameKitResult& result)
    {
        // The first answer holds identifiers only; the user data behind them takes a second
        // request. A result without objects ends at the null check in LoadUsersWithCondition.
        LoadUsersWithCondition(result.objects, kConditionFriends);
    }

    // Achievement descriptions.
    struct DescriptionImages
    {
        int count;
        int answered;
    };

    struct DescriptionImage
    {
        DescriptionImages* all;
        int index;
    };

    void DescriptionImageLoaded(void* context, const GameKitResult& result)
    {
        DescriptionImage* image = static_cast<DescriptionImage*>(context);
        // Copied out before image is deleted, because the count below still needs it.
        DescriptionImages* all = image->all;
        if (result.error != nullptr || result.image == nullptr)
            PrintToConsole("Failed to load achievement image nr %d\n", image->index);
        else
            InvokeGameCenterCallbackObjectIndex("SetAchievementDescriptionImage", GetScriptingObject(CreateTextureFromImage(result.image)), image->index);
        DUROZ_DELETE(image, kMemDefault);
        if (++all->answered == all->count)
        {
            QueueGameCenterCallback("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
            DUROZ_DELETE(all, kMemDefault);
        }
    }

    void DescriptionsLoaded(void*, const GameKitResult& result)
    {
        if (result.error != nullptr)
        {
            GameCenterNSLog("Failed to load achievement descriptions %s\n", GameCenterErrorText(result.error));
            // Both calls are queued, and the queue keeps their order, so the list is cleared
            // before the script hears that loading is over.
            QueueGameCenterCallback("ClearAchievementDescriptions", 0);
            QueueGameCenterCallback("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
            return;
        }
        const int count = result.objects != nullptr ? static_cast<int>(result.objects->GetCount()) : 0;
        // Called at once and not queued: the records below are also sent directly, and a queued
        // clear would run after them and wipe them.
        InvokeGameCenterCallbackInt("ClearAchievementDescriptions", count);
        if (count == 0)
        {
            PrintToConsole("Achievement description loading was successful but none were returned\n");
            QueueGameCenterCallback("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
            return;
        }
        MonoClass* recordClass = GameCenterCommonClass(&CommonScriptingClasses::gcAchievementDescriptionData);
        for (int i = 0; i < count; ++i)
        {
            GameKitAchievementDescription* description = static_cast<GameKitAchievementDescription*>(result.objects->GetObjectAt(i));
            MonoObject* record = CreateScriptingValueRecord(recordClass);
            SetScriptingRecordString(record, "identifier", description->identifier.c_str());
            SetScriptingRecordString(record, "title", description->title.c_str());
            SetScriptingRecordString(record, "achievedDescription", description->achievedDescription.c_str());
            SetScriptingRecordString(record, "unachievedDescription", description->unachievedDescription.c_str());
            SetScriptingRecordInt32(record, "hidden", description->hidden ? 1 : 0);
            SetScriptingRecordInt32(record, "points", description->maximumPoints);
            if (record != nullptr)
                InvokeGameCenterCallbackObjectIndex("SetAchievementDescription", GetScriptingRecordValue(record), i);
        }
        // Created after the empty case has returned. With a count of 0 no image answer would come,
        // and neither the final callback nor the delete would happen.
        DescriptionImages* all = DUROZ_NEW(DescriptionImages, kMemDefault)();
        all->count = count;
        all->answered = 0;
        // A second loop, so all records are in the script before the first image can arrive for
        // one of them, even when the kit answers at once.
        for (int i = 0; i < count; ++i)
        {
            DescriptionImage* image = DUROZ_NEW(DescriptionImage, kMemDefault)();
            image->all = all;
            image->index = i;
            static_cast<GameKitAchievementDescription*>(result.objects->GetObjectAt(i))->LoadImage(&GameCenterCompletion, AnswerOnMainThread(&DescriptionImageLoaded, image));
        }
    }

    // Achievements and progress.
    int WholeSecondsSince1970(double secondsSinceReferenceDate)
    {
        return static_cast<int>(secondsSinceReferenceDate + PlatformDate::kReferenceDateSince1970);
    }

    // Rebuilds the cache from a full list and discards what it held. A null list gives an empty
    // cache, not a null one, so later progress reports do not load the list again. The flags only
    // choose what is logged.
    void ReplaceAchievementCache(PlatformArray* achievements, bool logEach, bool logAdding)
    {
        PlatformRelease(gAchievementCache);
        gAchievementCache = PlatformDictionary::Create();
        const size_t count = achievements != nullptr ? achievements->GetCount() : 0;
        for (size_t i = 0; i < count; ++i)
        {
            GameKitAchievement* achievement = static_cast<GameKitAchievement*>(achievements->GetObjectAt(i));
            if (logEach)
            {
                PlatformDate* date = PlatformDate::Create(achievement->lastReportedDate);
                GameCenterNSLog("Nr %d: %s - %d - %s\n", static_cast<int>(i), achievement->identifier.c_str(), achievement->IsCompleted() ? 1 : 0, date->GetDescription().c_str());
                date->Release();
            }
            if (logAdding)
                PrintToConsole("Adding to cache %s - %f\n", achievement->identifier.c_str(), achievement->percentComplete);
            gAchievementCache->Set(achievement->identifier.c_str(), achievement);
        }
    }

    void AchievementsLoaded(void*, const GameKitResult& result)
    {
        MonoClass* recordClass = GameCenterCommonClass(&CommonScriptingClasses::gcAchievementData);
        if (result.error != nullptr)
        {
            GameCenterNSLog("Failed to load achievements %s\n", GameCenterErrorText(result.error));
            // A failure still reaches the script, as an array of length 0. The cache is left as it
            // was.
            void* arguments[] = { CreateScriptingRecordArray(recordClass, 0) };
            InvokeGameCenterCallback("AchievementCallbackWrapper", arguments);
            return;
        }
        const int count = result.objects != nullptr ? static_cast<int>(result.objects->GetCount()) : 0;
        PrintToConsole("Achievements loaded %d\n", count);
        // A script that loads achievements also fills the cache, so a later progress report can go
        // out without a load of its own.
        ReplaceAchievementCache(result.objects, true, false);
        MonoArray* array = CreateScriptingRecordArray(recordClass, count);
        for (int i = 0; i < count; ++i)
        {
            GameKitAchievement* achievement = static_cast<GameKitAchievement*>(result.objects->GetObjectAt(i));
            MonoObject* record = CreateScriptingValueRecord(recordClass);
            SetScriptingRecordString(record, "identifier", achievement->identifier.c_str());
            SetScriptingRecordDouble(record, "percentCompleted", achievement->percentComplete);
            SetScriptingRecordInt32(record, "completed", achievement->IsCompleted() ? 1 : 0);
            SetScriptingRecordInt32(record, "hidden", achievement->hidden ? 1 : 0);
            SetScriptingRecordInt32(record, "lastReportedDate", WholeSecondsSince1970(achievement->lastReportedDate));
            SetScriptingRecordArrayElement(array, i, record);
        }
        void* arguments[] = { array };
        // Called directly, since a queued callback can carry only an integer and this one needs
        // the array.
        InvokeGameCenterCallback("AchievementCallbackWrapper", arguments);
    }

    void ProgressReported(void*, const GameKitResult& result)
    {
        QueueGameCenterCallback("ProgressCallbackWrapper", result.error == nullptr ? 1 : 0);
    }

    void ReportAchievement(GameKitAchievement* achievement)
    {
        PrintToConsole("Reporting achievement %s, with %f\n", achievement->identifier.c_str(), achievement->percentComplete);
        achievement->Report(&GameCenterCompletion, AnswerOnMainThread(&ProgressReported, nullptr));
    }

    // Holds a report while the cache is loading. The identifier is copied, because the caller's
    // text may be gone when the answer comes.
    struct ProgressRequest
    {
        core::string identifier;
        double progress;
    };

    // Needs a cache that is not null; GameCenterReportProgress and CacheLoadedForProgress both see
    // to that. A known achievement is updated and sent again, and an unknown one is created and
    // added first.
    void ReportProgressWithCache(const core::string& identifier, double progress)
    {
        PrintToConsole("Looking for %s, cache count is %d\n", identifier.c_str(), static_cast<int>(gAchievementCache->GetCount()));
        GameKitAchievement* cached = static_cast<GameKitAchievement*>(gAchievementCache->Get(identifier.c_str()));
        if (cached != nullptr)
        {
            // Progress has to rise to be sent. With 50 cached, a report of 60 goes out but 50 or
            // 40 does not; with 100 cached, nothing more is sent. The negated comparison also
            // turns away NaN.
            if (cached->percentComplete >= 100.0 || !(cached->percentComplete < progress))
            {
                PrintToConsole("Already reported %s\n", identifier.c_str());
                QueueGameCenterCallback("ProgressCallbackWrapper", 0);
                return;
            }
            cached->percentComplete = progress;
            ReportAchievement(cached);
            return;
        }
        GameKitAchievement* achievement = GameKitAchievement::Create(identifier.c_str());
        achievement->percentComplete = progress;
        if (GameCenterSystemIsAtLeast50())
            achievement->showsCompletionBanner = gShowAchievementBanner;
        gAchievementCache->Set(identifier.c_str(), achievement);
        // Gives up the reference from Create. The report below still uses the object, so it relies
        // on the one held by the cache.
        achievement->Release();
        ReportAchievement(achievement);
    }

    void CacheLoadedForProgress(void* context, const GameKitResult& result)
    {
        ProgressRequest* request = static_cast<ProgressRequest*>(context);
        if (result.error != nullptr)
        {
            // The cache is not touched here. If it was null it stays null, and the next report
            // tries to load it again.
            PrintToConsole("Failed to populate achievement cache\n");
            // The caller hears the report failed rather than nothing at all.
            QueueGameCenterCallback("ProgressCallbackWrapper", 0);
        }
        else
        {
            ReplaceAchievementCache(result.objects, false, true);
            ReportProgressWithCache(request->identifier, request->progress);
        }
        // Freed on both paths; ReportProgressWithCache has finished with the identifier by now.
        DUROZ_DELETE(request, kMemDefault);
    }

    // Scores and leaderboards.
    MonoObject* GameCenterScoreRecord(MonoClass* recordClass, GameKitScore* score)
    {
        MonoObject* record = CreateScriptingValueRecord(recordClass);
        // The score is split into two 32-bit halves for the record. 5000000000 gives high 1 and
        // low 705032704, and -1 gives -1 in both. Going through an unsigned type keeps the shift
        // well defined for negative scores.
        const uint64_t value = static_cast<uint64_t>(score->value);
        SetScriptingRecordString(record, "category", score->category.c_str());
        SetScriptingRecordInt32(record, "valueLow", static_cast<int32_t>(value & 0xffffffffu));
        SetScriptingRecordInt32(record, "valueHigh", static_cast<int32_t>(value >> 32));
        SetScriptingRecordInt32(record, "date", WholeSecondsSince1970(score->date));
        SetScriptingRecordString(record, "formattedValue", score->formattedValue.c_str());
        SetScriptingRecordString(record, "playerID", score->playerID.c_str());
        SetScriptingRecordInt32(record, "rank", score->rank);
        return record;
    }

    // Carries one score request from LoadLeaderboardScores to ScoresLoaded. It holds its own
    // leaderboard reference and, for mode 1, a GC handle; ScoresLoaded gives up both.
    struct LeaderboardLoad
    {
        GameKitLeaderboard* leaderboard;
        // The GcLeaderboard to fill (mode 1), 0 for a plain score load (mode 0).
        uint32_t managedHandle;
        int mode;
    };

    // Serves both kinds of score load. Mode 0 hands the array to a static callback. Mode 1 calls
    // setters on the managed leaderboard and then queues a success flag. Both end in the same
    // cleanup, so an early return would leak the handle, the leaderboard and the record.
    void ScoresLoaded(void* context, const GameKitResult& result)
    {
        LeaderboardLoad* load = static_cast<LeaderboardLoad*>(context);
        MonoClass* recordClass = GameCenterCommonClass(&CommonScriptingClasses::gcScoreData);
        const int count = result.error == nullptr && result.objects != nullptr ? static_cast<int>(result.objects->GetCount()) : 0;
        // Made on failure too, with length 0, because mode 0 passes the array on in either case.
        MonoArray* array = CreateScriptingRecordArray(recordClass, count);
        // The managed object is looked up through its handle when the answer comes, not remembered
        // as a raw pointer across the request.
        MonoObject* target = load->managedHandle != 0 ? GetScriptingGCHandleTarget(load->managedHandle) : nullptr;
        if (result.error != nullptr)
        {
            GameCenterNSLog("Failed to load scores %s\n", GameCenterErrorText(result.error));
            if (load->mode == 1)
                QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                GameKitScore* score = static_cast<GameKitScore*>(result.objects->GetObjectAt(i));
                PlatformDate* date = PlatformDate::Create(score->date);
                GameCenterNSLog("Nr %d: %s - %s - %s\n", i, score->playerID.c_str(), score->formattedValue.c_str(), date->GetDescription().c_str());
                date->Release();
                SetScriptingRecordArrayElement(array, i, GameCenterScoreRecord(recordClass, score));
            }
            // The setters run directly, the final notice through the queue, so the leaderboard is
            // filled before the script is told.
            if (load->mode == 1)
            {
                void* scores[] = { array };
                InvokeScriptingInstanceMethodByName(target, "SetScores", scores);
                GameKitLeaderboard* leaderboard = load->leaderboard;
                if (leaderboard->localPlayerScore != nullptr)
                {
                    void* local[] = { GetScriptingRecordValue(GameCenterScoreRecord(recordClass, leaderboard->localPlayerScore)) };
                    InvokeScriptingInstanceMethodByName(target, "SetLocalScore", local);
                }
                else
                    PrintToConsole("No local player score found\n");
                uint32_t maxRange = leaderboard->maxRange;
                void* range[] = { &maxRange };
                InvokeScriptingInstanceMethodByName(target, "SetMaxRange", range);
                // A leaderboard without a title gets an empty string, not a null one.
                void* title[] = { CreateScriptingStringFromCString(leaderboard->hasTitle ? leaderboard->title.c_str() : "") };
                InvokeScriptingInstanceMethodByName(target, "SetTitle", title);
                QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
            }
        }
        // Outside the error branch on purpose: a failed plain load still answers, with the empty
        // array.
        if (load->mode == 0)
        {
            void* arguments[] = { array };
            InvokeGameCenterCallback("ScoreLoaderCallbackWrapper", arguments);
        }
        if (load->managedHandle != 0)
            FreeScriptingGCHandle(load->managedHandle);
        PlatformRelease(load->leaderboard);
        DUROZ_DELETE(load, kMemDefault);
    }

    // Starts the request for both kinds of load. The load takes its own reference, so a caller may
    // release the leaderboard as soon as this returns, and a holder may be disposed while the
    // scores are still on their way.
    void LoadLeaderboardScores(GameKitLeaderboard* leaderboard, MonoObject* gcLeaderboard, int mode)
    {
        LeaderboardLoad* load = DUROZ_NEW(LeaderboardLoad, kMemDefault)();
        load->leaderboard = static_cast<GameKitLeaderboard*>(leaderboard->Retain());
        load->managedHandle = gcLeaderboard != nullptr ? CreateScriptingGCHandle(gcLeaderboard) : 0;
        load->mode = mode;
        leaderboard->LoadScores(&GameCenterCompletion, AnswerOnMainThread(&ScoresLoaded, load));
    }

    void ScoreReported(void*, const GameKitResult& result)
    {
        QueueGameCenterCallback("ScoreCallbackWrapper", result.error == nullptr ? 1 : 0);
    }

    void AchievementsReset(void*, const GameKitResult& result)
    {
        QueueGameCenterCallback("TriggerResetAchievementCallback", result.error == nullptr ? 1 : 0);
    }

    // The screens: each wrapper lives from presentation until its controller finishes.
    class GameCenterScreenWrapper : public GameKitViewControllerDelegate
    {
    public:
        explicit GameCenterScreenWrapper(GameKitViewController::ScreenKind kind)
            : m_Controller(DUROZ_NEW(GameKitViewController, kMemDefault)(kind))
        {
            m_Controller->SetGameKitDelegate(this);
        }
        GameKitViewController& Controller() { return *m_Controller; }
        // Returns false when there is no root controller to present on. Nothing has been shown
        // then, and the caller has to clean up.
        bool Present()
        {
            ViewController* root = ViewController::GetRootViewController();
            if (root == nullptr)
                return false;
            root->PresentModalViewController(m_Controller, true);
            return true;
        }
        // Dismisses the screen, then deletes the controller and the wrapper itself. No member may
        // be used after the last delete. Without a root controller the dismissal is skipped and
        // the deletes still happen.
        void ViewControllerDidFinish(ViewController&) override
        {
            if (ViewController* root = ViewController::GetRootViewController())
                root->DismissModalViewController(true);
            DUROZ_DELETE(m_Controller, kMemDefault);
            GameCenterScreenWrapper* self = this;
            DUROZ_DELETE(self, kMemDefault);
        }

    private:
        GameKitViewController* m_Controller;
    };

    // Does nothing when the kit is unavailable. The category and time scope are applied together
    // and only with a category, so for the achievements screen, which passes null, the time scope
    // has no effect.
    void ShowGameCenterScreen(GameKitViewController::ScreenKind kind, const char* category, int timeScope)
    {
        if (!GameKitSession::Shared().IsAvailable())
            return;
        GameCenterScreenWrapper* wrapper = DUROZ_NEW(GameCenterScreenWrapper, kMemDefault)(kind);
        if (category != nullptr)
        {
            wrapper->Controller().SetCategory(category);
            wrapper->Controller().SetTimeScope(timeScope);
        }
        if (!wrapper->Present())
            wrapper->ViewControllerDidFinish(wrapper->Controller());
    }
}

GameCenterState& GetGameCenterBinding()
{
    if (gGameCenterState != nullptr)
        return *gGameCenterState;
    gGameCenterState = DUROZ_NEW(GameCenterState, kMemDefault)();
    // Whichever thread makes the first call is taken for the main thread from then on, and
    // handlers run only there.
    gGameCenterMainThread = pthread_self();
    // Worked out once and then kept, so the warning below is printed once and not at each call. It
    // needs both the kit and system 4.1 or later.
    gGameCenterState->supported = GameKitSession::Shared().IsAvailable() && CompareNumerically(GetSystemVersion(), "4.1") >= 0;
    if (!gGameCenterState->supported)
        PrintToConsole("Warning, GameCenter is not supported on this device\n");
    return *gGameCenterState;
}

// The result reaches the script in two ways. Unsupported or already signed in, the callback runs
// before this returns; otherwise it follows after the kit has answered.
void GameCenterAuthenticate()
{
    if (!GetGameCenterBinding().supported)
    {
        InvokeGameCenterCallbackInt("AuthenticateCallbackWrapper", 0);
        return;
    }
    GameKitSession& kit = GameKitSession::Shared();
    if (kit.IsAuthenticated())
    {
        InvokeGameCenterCallbackInt("AuthenticateCallbackWrapper", 1);
        return;
    }
    kit.Authenticate(&GameCenterCompletion, AnswerOnMainThread(&AuthenticateCompleted, nullptr));
}

bool GameCenterIsAuthenticated()
{
    return GetGameCenterBinding().supported && GameKitSession::Shared().IsAuthenticated();
}

// Gives an empty string, not null, when Game Center is unsupported or there is no alias, so
// callers can use the result directly.
const char* GameCenterUserName()
{
    const char* alias = GetGameCenterBinding().supported ? GameKitSession::Shared().GetLocalPlayerAlias() : nullptr;
    return alias != nullptr ? alias : "";
}

const char* GameCenterUserID()
{
    const char* id = GetGameCenterBinding().supported ? GameKitSession::Shared().GetLocalPlayerID() : nullptr;
    return id != nullptr ? id : "";
}

bool GameCenterIsUnderage()
{
    return GetGameCenterBinding().supported && GameKitSession::Shared().IsLocalPlayerUnderage();
}

// Returns the picture stored at sign-in. When nobody is signed in or none is stored, each call
// makes a new placeholder, which also replaces the stored picture.
MonoObject* GameCenterUserImage()
{
    GameCenterState& state = GetGameCenterBinding();
    if (GameCenterIsAuthenticated() && state.imageHandle != 0)
        return GetScriptingGCHandleTarget(state.imageHandle);
    StoreBindingImage(CreatePlaceholderUserImage());
    return state.imageHandle != 0 ? GetScriptingGCHandleTarget(state.imageHandle) : nullptr;
}

// Needs a signed-in player. Otherwise the script gets 0 at once, before this returns, and the kit
// is not asked.
void GameCenterLoadFriends()
{
    if (!GameCenterIsAuthenticated())
    {
        PrintToConsole("Must authenticate first\n");
        InvokeGameCenterCallbackInt("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    GameKitSession::Shared().LoadFriends(&GameCenterCompletion, AnswerOnMainThread(&FriendsLoaded, nullptr));
}

void GameCenterLoadUsers(PlatformArray* userIDs)
{
    LoadUsersWithCondition(userIDs, kConditionUsers);
}

void GameCenterLoadAchievementDescriptions()
{
    GameKitSession::Shared().LoadAchievementDescriptions(&GameCenterCompletion, AnswerOnMainThread(&DescriptionsLoaded, nullptr));
}

void GameCenterLoadAchievements()
{
    GameKitSession::Shared().LoadAchievements(&GameCenterCompletion, AnswerOnMainThread(&AchievementsLoaded, nullptr));
}

void GameCenterReportProgress(const char* identifier, double progress)
{
    // Null becomes an empty name here, so the later steps can work with a string in any case.
    const core::string name = identifier != nullptr ? identifier : "";
    if (gAchievementCache == nullptr)
    {
        // The first report cannot be compared with anything yet. It is parked while the
        // achievements load, and CacheLoadedForProgress then continues it.
        ProgressRequest* request = DUROZ_NEW(ProgressRequest, kMemDefault)();
        request->identifier = name;
        request->progress = progress;
        GameKitSession::Shared().LoadAchievements(&GameCenterCompletion, AnswerOnMainThread(&CacheLoadedForProgress, request));
        return;
    }
    ReportProgressWithCache(name, progress);
}

void GameCenterReportScore(int64_t score, const char* category)
{
    GameKitScore* entry = GameKitScore::Create(category);
    entry->value = score;
    entry->Report(&GameCenterCompletion, AnswerOnMainThread(&ScoreReported, nullptr));
    // Drops the reference from Create as soon as the report has been started; the handler needs
    // nothing from the score itself.
    entry->Release();
}

void GameCenterLoadScores(const char* category)
{
    GameKitLeaderboard* leaderboard = GameKitLeaderboard::Create();
    leaderboard->category = category != nullptr ? category : "";
    leaderboard->timeScope = 2;
    // Location 1 and length 1 ask for a single entry, the first one.
    leaderboard->rangeLocation = 1;
    leaderboard->rangeLength = 1;
    LoadLeaderboardScores(leaderboard, nullptr, 0);
    // LoadLeaderboardScores took its own reference, so this one can go while the request is still
    // running.
    leaderboard->Release();
}

void GameCenterShowAchievementsUI()
{
    ShowGameCenterScreen(GameKitViewController::kAchievements, nullptr, 2);
}

void GameCenterShowLeaderboardUI(const char* category, int timeScope)
{
    ShowGameCenterScreen(GameKitViewController::kLeaderboard, category, timeScope);
}

void GameCenterResetAllAchievements()
{
    GameKitSession::Shared().ResetAchievements(&GameCenterCompletion, AnswerOnMainThread(&AchievementsReset, nullptr));
}

// Only stores the setting. It is applied when a progress report creates an achievement that was
// not in the cache.
void GameCenterShowDefaultAchievementBanner(bool value)
{
    gShowAchievementBanner = value;
}

// Starts a load that fills gcLeaderboard and returns a holder the caller owns and has to pass to
// GcLeaderboardDispose. The holder serves to ask whether loading goes on; the results reach the
// managed object without it.
GcLeaderboardHolder* GcLeaderboardLoadScores(MonoObject* gcLeaderboard, const char* category, int from, int count, int playerScope, int timeScope)
{
    GcLeaderboardHolder* holder = DUROZ_NEW(GcLeaderboardHolder, kMemDefault)();
    holder->leaderboard = GameKitLeaderboard::Create();
    holder->managedHandle = 0;
    GameKitLeaderboard* leaderboard = holder->leaderboard;
    leaderboard->category = category != nullptr ? category : "";
    leaderboard->timeScope = timeScope;
    leaderboard->playerScope = playerScope;
    leaderboard->rangeLocation = from;
    leaderboard->rangeLength = count;
    LoadLeaderboardScores(leaderboard, gcLeaderboard, 1);
    return holder;
}

GcLeaderboardHolder* GcLeaderboardLoadScoresWithUsers(MonoObject* gcLeaderboard, const char* category, int timeScope, PlatformArray* userIDs)
{
    GcLeaderboardHolder* holder = DUROZ_NEW(GcLeaderboardHolder, kMemDefault)();
    holder->leaderboard = GameKitLeaderboard::CreateWithPlayerIDs(userIDs);
    holder->managedHandle = 0;
    GameKitLeaderboard* leaderboard = holder->leaderboard;
    leaderboard->category = category != nullptr ? category : "";
    leaderboard->timeScope = timeScope;
    leaderboard->playerScope = 0;
    // The range is fixed for a list of players: ten entries from the first. The caller cannot
    // choose it here, unlike in GcLeaderboardLoadScores.
    leaderboard->rangeLocation = 1;
    leaderboard->rangeLength = 10;
    LoadLeaderboardScores(leaderboard, gcLeaderboard, 1);
    return holder;
}

// A null holder counts as not loading, so polling with no request gives false.
bool GcLeaderboardIsLoading(const GcLeaderboardHolder* holder)
{
    return holder != nullptr && holder->leaderboard != nullptr && holder->leaderboard->IsLoading();
}

// Accepts null. Disposing during a load does not cancel it: the load has its own reference and
// still fills the managed leaderboard.
void GcLeaderboardDispose(GcLeaderboardHolder* holder)
{
    if (holder == nullptr)
        return;
    PlatformRelease(holder->leaderboard);
    DUROZ_DELETE(holder, kMemDefault);
}

// Runs all waiting answers but at most one queued callback. Three queued callbacks therefore need
// three calls, and their order is kept. Answers go first, so a callback they queue into an empty
// queue can run in the same call.
void RunGameCenterCallbackQueue()
{
    RunWaitingAnswers();
    GameCenterQueued entry{ nullptr, 0 };
    {
        std::lock_guard<std::mutex> lock(gGameCenterQueueMutex);
        if (gGameCenterCallbackQueue.empty())
            return;
        entry = gGameCenterCallbackQueue.front();
        gGameCenterCallbackQueue.pop_front();
    }
    // Called with the lock released: the method may start requests that queue again.
    if (entry.method == nullptr)
        return;
    // The marker selects a call without arguments; other values are passed on as the method's
    // single integer.
    if (entry.argument == kGameCenterNoArgument)
        InvokeGameCenterCallback(entry.method, nullptr);
    else
        InvokeGameCenterCallbackInt(entry.method, entry.argument);
}

void InstallGameCenterFrameCall()
{
    GetShellFrameCalls().runGameCenterCallbackQueue = &RunGameCenterCallbackQueue;
}

namespace
{
    // These four wrappers exist because the binding knows the holder only as void*. Function
    // pointers have to match the hook's type exactly, so the conversion is done here and not by
    // casting the function.
    void* LeaderboardLoadScoresHook(MonoObject* gcLeaderboard, const char* category, int from, int count, int playerScope, int timeScope)
    {
        return GcLeaderboardLoadScores(gcLeaderboard, category, from, count, playerScope, timeScope);
    }

    void* LeaderboardLoadScoresWithUsersHook(MonoObject* gcLeaderboard, const char* category, int timeScope, PlatformArray* userIDs)
    {
        return GcLeaderboardLoadScoresWithUsers(gcLeaderboard, category, timeScope, userIDs);
    }

    bool LeaderboardIsLoadingHook(const void* request)
    {
        // Valid only for pointers that came from the two load hooks, which return a
        // GcLeaderboardHolder.
        return GcLeaderboardIsLoading(static_cast<const GcLeaderboardHolder*>(request));
    }

    void LeaderboardDisposeHook(void* request)
    {
        GcLeaderboardDispose(static_cast<GcLeaderboardHolder*>(request));
    }
}

// Fills the table through which the script bindings reach this code. It starts no request and does
// not create the binding, so the main thread is still recorded by the first real use.
void InstallGameCenterBindingHooks()
{
    GameCenterBindingHooks& hooks = GetGameCenterBindingHooks();
    hooks.authenticate = &GameCenterAuthenticate;
    hooks.authenticated = &GameCenterIsAuthenticated;
    hooks.userName = &GameCenterUserName;
    hooks.userID = &GameCenterUserID;
    hooks.underage = &GameCenterIsUnderage;
    hooks.userImage = &GameCenterUserImage;
    hooks.loadFriends = &GameCenterLoadFriends;
    hooks.loadUsers = &GameCenterLoadUsers;
    hooks.loadAchievementDescriptions = &GameCenterLoadAchievementDescriptions;
    hooks.loadAchievements = &GameCenterLoadAchievements;
    hooks.reportProgress = &GameCenterReportProgress;
    hooks.reportScore = &GameCenterReportScore;
    hooks.loadScores = &GameCenterLoadScores;
    hooks.showAchievementsUI = &GameCenterShowAchievementsUI;
    hooks.showLeaderboardUI = &GameCenterShowLeaderboardUI;
    hooks.resetAllAchievements = &GameCenterResetAllAchievements;
    hooks.showDefaultAchievementBanner = &GameCenterShowDefaultAchievementBanner;
    hooks.leaderboardLoadScores = &LeaderboardLoadScoresHook;
    hooks.leaderboardLoadScoresWithUsers = &LeaderboardLoadScoresWithUsersHook;
    hooks.leaderboardIsLoading = &LeaderboardIsLoadingHook;
    hooks.leaderboardDispose = &LeaderboardDisposeHook;
}

void SetGameCenterImageListenerForTesting(GameCenterImageListener listener)
{
    gGameCenterImageListener = listener;
}

// Returns to the state before first use. Waiting answers are released without running their
// handlers, so no script method is called. The next use then checks support and records the main
// thread afresh.
void ResetGameCenterForTesting()
{
    for (;;)
    {
        GameCenterAnswer* answer = nullptr;
        {
            std::lock_guard<std::mutex> lock(gGameCenterQueueMutex);
            gGameCenterCallbackQueue.clear();
            // Leaving the loop from here also ends the lock's scope, so the mutex is free for the
            // rest of the function.
            if (gGameCenterAnswers.empty())
                break;
            answer = gGameCenterAnswers.front();
            gGameCenterAnswers.pop_front();
        }
        ReleaseGameCenterResult(answer->result);
        DUROZ_DELETE(answer, kMemDefault);
    }
    PlatformRelease(gAchievementCache);
    // Null and not empty, so the next progress report loads the achievements again.
    gAchievementCache = nullptr;
    gShowAchievementBanner = false;
    if (gGameCenterState != nullptr)
    {
        // The handle is freed before the state that holds its number, since it could not be found
        // afterwards.
        if (gGameCenterState->imageHandle != 0)
            FreeScriptingGCHandle(gGameCenterState->imageHandle);
        DUROZ_DELETE(gGameCenterState, kMemDefault);
        gGameCenterState = nullptr;
    }
}
