// A local stand-in for the Game Center kit: the local player's sign-in, friends and other
// players with their photos, achievement descriptions with images, achievements, scores and
// leaderboards, and the two screens. It answers as a signed-out device does unless a test
// scripts it. Requests finish through completions that run, as the kit's do, after the
// request returns: at once on the calling thread by default, or held until a test runs them
// on the thread it chooses.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

// What a completion receives; each pointer is null when the kit gave none, and is valid for
// the call only (retain to keep).
struct GameKitResult
{
    PlatformError* error = nullptr;
    // Friend IDs, players, descriptions, achievements or scores.
    PlatformArray* objects = nullptr;
    // A photo or image, as PNG.
    PlatformData* image = nullptr;
};
typedef void (*GameKitCompletion)(void* context, const GameKitResult& result);

class GameKitPlayer : public PlatformObject
{
public:
    static GameKitPlayer* Create(const char* alias, const char* playerID, bool isFriend);
    core::string alias;
    core::string playerID;
    bool isFriend;
    // The photo's answer: PNG bytes, else the error (both null: neither).
    PlatformData* photo = nullptr;
    PlatformError* photoError = nullptr;
    void LoadPhoto(GameKitCompletion completion, void* context);

private:
    GameKitPlayer();
    ~GameKitPlayer() override;
};

class GameKitAchievementDescription : public PlatformObject
{
public:
    static GameKitAchievementDescription* Create(const char* identifier, const char* title);
    core::string identifier;
    core::string title;
    core::string achievedDescription;
    core::string unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
    PlatformData* image = nullptr;
    PlatformError* imageError = nullptr;
    void LoadImage(GameKitCompletion completion, void* context);

private:
    GameKitAchievementDescription();
    ~GameKitAchievementDescription() override;
};

class GameKitAchievement : public PlatformObject
{
public:
    static GameKitAchievement* Create(const char* identifier);
    core::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    bool showsCompletionBanner = false;
    // Seconds since the reference date.
    double lastReportedDate = 0.0;
    bool IsCompleted() const { return percentComplete >= 100.0; }
    void Report(GameKitCompletion completion, void* context);

private:
    GameKitAchievement();
};

class GameKitScore : public PlatformObject
{
public:
    static GameKitScore* Create(const char* category);
    core::string category;
    int64_t value = 0;
    // Seconds since the reference date.
    double date = 0.0;
    core::string formattedValue;
    core::string playerID;
    int rank = 0;
    void Report(GameKitCompletion completion, void* context);

private:
    GameKitScore();
};

class GameKitLeaderboard : public PlatformObject
{
public:
    static GameKitLeaderboard* Create();
    // For the scores of these players only.
    static GameKitLeaderboard* CreateWithPlayerIDs(PlatformArray* playerIDs);
    core::string category;
    int timeScope = 2;
    int playerScope = 0;
    int rangeLocation = 1;
    int rangeLength = 25;
    PlatformArray* playerIDs = nullptr;
    bool IsLoading() const { return m_Loading; }
    void LoadScores(GameKitCompletion completion, void* context);
    // After a load: the local player's score (null: none), the range's end, the title.
    GameKitScore* localPlayerScore = nullptr;
    unsigned maxRange = 0;
    core::string title;
    bool hasTitle = false;

private:
    GameKitLeaderboard();
    ~GameKitLeaderboard() override;
    static void Loaded(void* context, const GameKitResult& result);
    bool m_Loading = false;
    GameKitCompletion m_Completion = nullptr;
    void* m_Context = nullptr;
};

class GameKitViewControllerDelegate
{
public:
    virtual ~GameKitViewControllerDelegate() {}
    virtual void ViewControllerDidFinish(ViewController& controller) = 0;
};

// The achievement (kind 0) and leaderboard (kind 1) screens.
class GameKitViewController : public ViewController
{
public:
    enum ScreenKind
    {
        kAchievements,
        kLeaderboard
    };
    explicit GameKitViewController(ScreenKind kind);
    ScreenKind GetScreenKind() const { return m_Kind; }
    void SetGameKitDelegate(GameKitViewControllerDelegate* delegate) { m_Delegate = delegate; }
    void SetCategory(const char* category) { m_Category = category != nullptr ? category : ""; }
    const core::string& GetCategory() const { return m_Category; }
    void SetTimeScope(int scope) { m_TimeScope = scope; }
    int GetTimeScope() const { return m_TimeScope; }
    // Test control: the player closes the screen; the delegate hears it.
    void FinishForTesting();

private:
    ScreenKind m_Kind;
    GameKitViewControllerDelegate* m_Delegate = nullptr;
    core::string m_Category;
    int m_TimeScope = 2;
};

// The friend-request composer: its recipients (player IDs), message and compose delegate.
class GameKitFriendRequestComposeViewController;
class GameKitFriendRequestComposeDelegate
{
public:
    virtual ~GameKitFriendRequestComposeDelegate() {}
    virtual void FriendRequestComposeViewControllerDidFinish(GameKitFriendRequestComposeViewController& controller) = 0;
};

class GameKitFriendRequestComposeViewController : public ViewController
{
public:
    typedef std::vector<core::string, stl_allocator<core::string, kMemDefault>> Recipients;
    void SetComposeDelegate(GameKitFriendRequestComposeDelegate* delegate) { m_Delegate = delegate; }
    void AddRecipientsWithPlayerIDs(const Recipients& playerIDs);
    const Recipients& GetRecipients() const { return m_Recipients; }
    void SetMessage(const char* message) { m_Message = message != nullptr ? message : ""; }
    const core::string& GetMessage() const { return m_Message; }
    // Test control: the player sends or cancels; the delegate hears it.
    void FinishForTesting();

private:
    GameKitFriendRequestComposeDelegate* m_Delegate = nullptr;
    Recipients m_Recipients;
    core::string m_Message;
};

// The local player's authenticate handler: a sign-in view to show (null: none) and the error
// of the attempt (null: none); both valid for the call only.
typedef void (*GameKitAuthenticateHandler)(void* context, ViewController* viewController, PlatformError* error);

class GameKitSession
{
public:
    static GameKitSession& Shared();

    // Whether the kit's bundle and classes exist on this device.
    bool IsAvailable() const { return m_Available; }

    // The local player.
    bool IsAuthenticated() const { return m_Authenticated; }
    const char* GetLocalPlayerAlias() const { return m_Authenticated ? m_Alias.c_str() : nullptr; }
    const char* GetLocalPlayerID() const { return m_Authenticated ? m_PlayerID.c_str() : nullptr; }
    bool IsLocalPlayerUnderage() const { return m_Authenticated && m_Underage; }
    void Authenticate(GameKitCompletion completion, void* context);
    // From system 6.0: the handler stays installed and is called on a later run-loop turn:
    // first with the sign-in view when the script asks for one, else with the scripted result.
    void SetAuthenticateHandler(GameKitAuthenticateHandler handler, void* context);
    void LoadLocalPlayerPhoto(GameKitCompletion completion, void* context);
    void LoadFriends(GameKitCompletion completion, void* context);
    void LoadPlayers(PlatformArray* playerIDs, GameKitCompletion completion, void* context);
    void LoadAchievementDescriptions(GameKitCompletion completion, void* context);
    void LoadAchievements(GameKitCompletion completion, void* context);
    void ResetAchievements(GameKitCompletion completion, void* context);

    // Test control. Scripted answers; errors are retained by the session.
    struct Script
    {
        bool available = true;
        // The sign-in: succeeds with this player, else fails with the error.
        bool signInSucceeds = false;
        core::string alias = "Player";
        core::string playerID = "G:0";
        // The authenticate handler is first given the sign-in view.
        bool signInNeedsView = false;
        bool underage = false;
        PlatformData* localPhoto = nullptr;
        PlatformError* localPhotoError = nullptr;
        // Friends: their IDs (null: the kit gives no list).
        PlatformArray* friendIDs = nullptr;
        // Players the kit knows, by ID; a request whose IDs match none gives an empty list.
        PlatformArray* players = nullptr;
        PlatformError* playersError = nullptr;
        PlatformArray* achievementDescriptions = nullptr;
        PlatformError* descriptionsError = nullptr;
        PlatformArray* achievements = nullptr;
        PlatformError* achievementsError = nullptr;
        PlatformError* reportError = nullptr;
        PlatformError* scoreError = nullptr;
        PlatformError* resetError = nullptr;
        PlatformArray* leaderboardScores = nullptr;
        GameKitScore* leaderboardLocalScore = nullptr;
        unsigned leaderboardMaxRange = 0;
        const char* leaderboardTitle = nullptr;
        PlatformError* leaderboardError = nullptr;
    };
    // Takes references to the script's objects; the sign-in state starts signed out.
    void SetScript(const Script& script);
    const Script& GetScript() const { return m_Script; }
    // Completions held instead of run at once; RunPendingCompletions runs them in order on the
    // calling thread, RunPendingCompletionsOnThread on a new thread (joined before it returns).
    void SetHoldCompletions(bool hold) { m_Hold = hold; }
    size_t GetPendingCompletionCount();
    void RunPendingCompletions();
    void RunPendingCompletionsOnThread();
    // The sign-in view the handler was given, while the player has not answered it (else null).
    ViewController* GetSignInViewControllerForTesting() { return m_SignInViewShown ? &m_SignInView : nullptr; }
    // The player answers the sign-in view: it goes from the screen and the handler is called
    // again on a later turn, with the scripted result and no view.
    void AnswerSignInViewForTesting();
    // The kit calls the installed handler again (on a later turn) with this sign-in result.
    void CallAuthenticateHandlerAgainForTesting(bool succeeds, const char* alias, const char* playerID);
    // What was reported: "achievement <id> <percent>", "score <category> <value>".
    typedef std::vector<core::string, stl_allocator<core::string, kMemDefault>> ReportList;
    ReportList TakeReports();
    void Reset();

    // Runs or holds a completion; the kit's objects call it. The result's objects are retained
    // until the completion ran.
    void Complete(GameKitCompletion completion, void* context, const GameKitResult& result);
    void Report(const core::string& line);

private:
    GameKitSession() = default;
    ~GameKitSession();
    struct Pending
    {
        GameKitCompletion completion;
        void* context;
        GameKitResult result;
    };
    static void ReleaseResult(GameKitResult& result);
    static void RunAuthenticateHandler(void* session);
    void PostAuthenticateHandlerCall();
    // The scripted sign-in applied to the local player; the error when it failed (retained).
    PlatformError* ApplySignIn();

    Script m_Script;
    bool m_Available = true;
    bool m_Authenticated = false;
    core::string m_Alias;
    core::string m_PlayerID;
    bool m_Underage = false;
    bool m_Hold = false;
    std::mutex m_Mutex;
    std::vector<Pending, stl_allocator<Pending, kMemDefault>> m_Pending;
    ReportList m_Reports;
    GameKitAuthenticateHandler m_AuthenticateHandler = nullptr;
    void* m_AuthenticateContext = nullptr;
    // Handler calls posted and not yet run; a reset drops them.
    int m_AuthenticateCallsDue = 0;
    bool m_SignInViewAnswered = false;
    bool m_SignInViewShown = false;
    ViewController m_SignInView;
};
