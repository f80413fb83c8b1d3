/*
 * Answers Game Center style requests from a script, or from the fields of the object asked. A
 * request fills a GameKitResult with borrowed pointers and passes it to Complete, which calls the
 * completion before the request returns or, while holding is on, queues it with references of its
 * own. Authenticate handler calls take another path: they are counted, posted to the main RunLoop
 * and may go through a sign-in view first. m_Mutex guards the queue and the report lines, not the
 * script or the sign-in state. SetScript resets the session, so it has to come before installing a
 * handler or turning holding on.
 */
#include "Platform/GameKit/GameKitSession.h"
#include <cstdio>
#include <thread>
#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    const char* const kGameKitErrorDomain = "GKErrorDomain";
    // GKErrorNotAuthenticated.
    const int kGameKitNotAuthenticated = 6;

    template<class T>
    void GameKitReplace(T*& slot, T* value)
    {
        // Retaining before releasing matters when slot and value are the same object: the other
        // order could destroy it before it is stored again.
        PlatformRetain(value);
        PlatformRelease(slot);
        slot = value;
    }

    // Takes no reference. The error must live until Complete returns, and a null error makes a
    // plain success with no objects.
    GameKitResult GameKitErrorResult(PlatformError* error)
    {
        GameKitResult result;
        result.error = error;
        return result;
    }
}

GameKitPlayer::GameKitPlayer()
    : PlatformObject(kOther)
    , isFriend(false)
{
}

// The photo fields are public and filled from outside. One reference to each is given back here,
// so whoever sets them hands one over.
GameKitPlayer::~GameKitPlayer()
{
    PlatformRelease(photo);
    PlatformRelease(photoError);
}

GameKitPlayer* GameKitPlayer::Create(const char* alias, const char* playerID, bool isFriend)
{
    GameKitPlayer* player = DUROZ_NEW(GameKitPlayer, kMemDefault)();
    player->alias = alias != nullptr ? alias : "";
    player->playerID = playerID != nullptr ? playerID : "";
    player->isFriend = isFriend;
    return player;
}

// With neither field set, the completion receives a result whose pointers are null, which is
// neither a photo nor a failure.
void GameKitPlayer::LoadPhoto(GameKitCompletion completion, void* context)
{
    GameKitResult result;
    result.image = photo;
    result.error = photoError;
    GameKitSession::Shared().Complete(completion, context, result);
}

GameKitAchievementDescription::GameKitAchievementDescription()
    : PlatformObject(kOther)
{
}

GameKitAchievementDescription::~GameKitAchievementDescription()
{
    PlatformRelease(image);
    PlatformRelease(imageError);
}

GameKitAchievementDescription* GameKitAchievementDescription::Create(const char* identifier, const char* title)
{
    GameKitAchievementDescription* description = DUROZ_NEW(GameKitAchievementDescription, kMemDefault)();
    description->identifier = identifier != nullptr ? identifier : "";
    description->title = title != nullptr ? title : "";
    return description;
}

void GameKitAchievementDescription::LoadImage(GameKitCompletion completion, void* context)
{
    GameKitResult result;
    result.image = image;
    result.error = imageError;
    GameKitSession::Shared().Complete(completion, context, result);
}

GameKitAchievement::GameKitAchievement()
    : PlatformObject(kOther)
{
}

GameKitAchievement* GameKitAchievement::Create(const char* identifier)
{
    GameKitAchievement* achievement = DUROZ_NEW(GameKitAchievement, kMemDefault)();
    achievement->identifier = identifier != nullptr ? identifier : "";
    return achievement;
}

void GameKitAchievement::Report(GameKitCompletion completion, void* context)
{
    GameKitSession& session = GameKitSession::Shared();
    char line[512];
    // The line is cut to 511 characters if the identifier is very long. %g drops trailing zeros:
    // "win" at 50.0 gives "achievement win 50", and 33.33333333 is written as 33.3333.
    snprintf(line, sizeof(line), "achievement %s %g", identifier.c_str(), percentComplete);
    // The line is recorded even when the script makes the report fail, so a test can see the
    // attempt as well as the error.
    session.Report(line);
    session.Complete(completion, context, GameKitErrorResult(session.GetScript().reportError));
}

GameKitScore::GameKitScore()
    : PlatformObject(kOther)
{
}

GameKitScore* GameKitScore::Create(const char* category)
{
    GameKitScore* score = DUROZ_NEW(GameKitScore, kMemDefault)();
    score->category = category != nullptr ? category : "";
    return score;
}

void GameKitScore::Report(GameKitCompletion completion, void* context)
{
    GameKitSession& session = GameKitSession::Shared();
    char line[512];
    // The cast makes the argument match %lld where int64_t is a plain long.
    snprintf(line, sizeof(line), "score %s %lld", category.c_str(), static_cast<long long>(value));
    session.Report(line);
    session.Complete(completion, context, GameKitErrorResult(session.GetScript().scoreError));
}

GameKitLeaderboard::GameKitLeaderboard()
    : PlatformObject(kOther)
{
}

GameKitLeaderboard::~GameKitLeaderboard()
{
    PlatformRelease(playerIDs);
    PlatformRelease(localPlayerScore);
}

GameKitLeaderboard* GameKitLeaderboard::Create()
{
    return DUROZ_NEW(GameKitLeaderboard, kMemDefault)();
}

GameKitLeaderboard* GameKitLeaderboard::CreateWithPlayerIDs(PlatformArray* ids)
{
    GameKitLeaderboard* leaderboard = Create();
    leaderboard->playerIDs = static_cast<PlatformArray*>(PlatformRetain(ids));
    return leaderboard;
}

void GameKitLeaderboard::LoadScores(GameKitCompletion completion, void* context)
{
    // The caller's completion is parked in the leaderboard and Loaded is queued in its place, so
    // the fields are filled in before the caller hears of the answer.
    const GameKitSession::Script& script = GameKitSession::Shared().GetScript();
    m_Loading = true;
    m_Completion = completion;
    m_Context = context;
    GameKitResult result;
    result.error = script.leaderboardError;
    result.objects = script.leaderboardError == nullptr ? script.leaderboardScores : nullptr;
    // The leaderboard stays alive until its answer arrived.
    Retain();
    // Without holding, Loaded runs inside this call and drops the reference just taken, which is
    // why Retain comes first.
    GameKitSession::Shared().Complete(&GameKitLeaderboard::Loaded, this, result);
}

void GameKitLeaderboard::Loaded(void* context, const GameKitResult& result)
{
    GameKitLeaderboard* leaderboard = static_cast<GameKitLeaderboard*>(context);
    const GameKitSession::Script& script = GameKitSession::Shared().GetScript();
    // After an error the score, range and title of an earlier load stay as they were.
    if (result.error == nullptr)
    {
        GameKitReplace(leaderboard->localPlayerScore, script.leaderboardLocalScore);
        leaderboard->maxRange = script.leaderboardMaxRange;
        leaderboard->hasTitle = script.leaderboardTitle != nullptr;
        leaderboard->title = script.leaderboardTitle != nullptr ? script.leaderboardTitle : "";
    }
    // Cleared before the caller's completion runs, so that completion sees IsLoading() as false
    // and may start another load.
    leaderboard->m_Loading = false;
    if (leaderboard->m_Completion != nullptr)
        leaderboard->m_Completion(leaderboard->m_Context, result);
    // Balances the Retain in LoadScores. It comes last because it may destroy the leaderboard.
    leaderboard->Release();
}

GameKitViewController::GameKitViewController(ScreenKind kind)
    : m_Kind(kind)
{
}

void GameKitViewController::FinishForTesting()
{
    if (m_Delegate != nullptr)
        m_Delegate->ViewControllerDidFinish(*this);
}

GameKitSession& GameKitSession::Shared()
{
    static GameKitSession session;
    return session;
}

GameKitSession::~GameKitSession()
{
    Reset();
}

void GameKitFriendRequestComposeViewController::AddRecipientsWithPlayerIDs(const Recipients& playerIDs)
{
    m_Recipients.insert(m_Recipients.end(), playerIDs.begin(), playerIDs.end());
}

void GameKitFriendRequestComposeViewController::FinishForTesting()
{
    if (m_Delegate != nullptr)
        m_Delegate->FriendRequestComposeViewControllerDidFinish(*this);
}

// Returns null on success, else a new error that the caller must release. A failure leaves the old
// alias and ID in place, but their getters return null while m_Authenticated is false.
PlatformError* GameKitSession::ApplySignIn()
{
    if (m_Script.signInSucceeds)
    {
        m_Authenticated = true;
        m_Alias = m_Script.alias;
        m_PlayerID = m_Script.playerID;
        m_Underage = m_Script.underage;
        return nullptr;
    }
    m_Authenticated = false;
    return PlatformError::Create(kGameKitErrorDomain, kGameKitNotAuthenticated, "The requested operation could not be completed because local player has not been authenticated.");
}

void GameKitSession::Authenticate(GameKitCompletion completion, void* context)
{
    PlatformError* error = ApplySignIn();
    Complete(completion, context, GameKitErrorResult(error));
    // Complete has either finished with the error or taken its own reference, so this one can go.
    PlatformRelease(error);
}

void GameKitSession::SetAuthenticateHandler(GameKitAuthenticateHandler handler, void* context)
{
    m_AuthenticateHandler = handler;
    m_AuthenticateContext = context;
    // A new handler starts over: if the script asks for the sign-in view, it is given the view
    // even if an earlier handler's view was answered.
    m_SignInViewAnswered = false;
    // A null handler uninstalls the old one. Turns already posted then find no handler and return.
    if (handler != nullptr)
        PostAuthenticateHandlerCall();
}

void GameKitSession::PostAuthenticateHandlerCall()
{
    ++m_AuthenticateCallsDue;
    RunLoop::Main().Post(&GameKitSession::RunAuthenticateHandler, this);
}

void GameKitSession::RunAuthenticateHandler(void* context)
{
    GameKitSession& session = *static_cast<GameKitSession*>(context);
    // Reset can't take a posted turn back from the run loop, so it sets the count to zero instead.
    // With two turns posted and then a reset, both arrive here and do nothing.
    if (session.m_AuthenticateCallsDue <= 0)
        return;
    --session.m_AuthenticateCallsDue;
    if (session.m_AuthenticateHandler == nullptr)
        return;
    // No sign-in is tried on this pass: the handler gets the view and no error. The attempt waits
    // for AnswerSignInViewForTesting, which posts the next call.
    if (session.m_Script.signInNeedsView && !session.m_SignInViewAnswered)
    {
        // Set before the handler runs, so the view can be fetched or answered from inside it.
        session.m_SignInViewShown = true;
        session.m_AuthenticateHandler(session.m_AuthenticateContext, &session.m_SignInView, nullptr);
        return;
    }
    PlatformError* error = session.ApplySignIn();
    session.m_AuthenticateHandler(session.m_AuthenticateContext, nullptr, error);
    PlatformRelease(error);
}

void GameKitSession::AnswerSignInViewForTesting()
{
    // Answering twice, or before the handler was given the view, does nothing.
    if (!m_SignInViewShown)
        return;
    m_SignInViewShown = false;
    m_SignInViewAnswered = true;
    // There is a presenter only if the view was put on screen; the handler is free not to show it.
    if (ViewController* presenter = m_SignInView.GetPresentingViewController())
        presenter->DismissModalViewController(true);
    PostAuthenticateHandlerCall();
}

// Rewrites the sign-in part of the script, so later attempts give this result too. With succeeds
// false the next call signs the player out.
void GameKitSession::CallAuthenticateHandlerAgainForTesting(bool succeeds, const char* alias, const char* playerID)
{
    m_Script.signInSucceeds = succeeds;
    m_Script.alias = alias != nullptr ? alias : "";
    m_Script.playerID = playerID != nullptr ? playerID : "";
    // Skips the sign-in view even when the script asks for one.
    m_SignInViewAnswered = true;
    PostAuthenticateHandlerCall();
}

void GameKitSession::LoadLocalPlayerPhoto(GameKitCompletion completion, void* context)
{
    GameKitResult result;
    result.image = m_Script.localPhoto;
    result.error = m_Script.localPhotoError;
    Complete(completion, context, result);
}

// Signed out, the completion gets a null list and no error.
void GameKitSession::LoadFriends(GameKitCompletion completion, void* context)
{
    GameKitResult result;
    result.objects = m_Authenticated ? m_Script.friendIDs : nullptr;
    Complete(completion, context, result);
}

void GameKitSession::LoadPlayers(PlatformArray* playerIDs, GameKitCompletion completion, void* context)
{
    if (m_Script.playersError != nullptr)
    {
        Complete(completion, context, GameKitErrorResult(m_Script.playersError));
        return;
    }
    PlatformArray* found = PlatformArray::Create();
    const size_t known = m_Script.players != nullptr ? m_Script.players->GetCount() : 0;
    // Results follow the order of the request, not of the script. With players A and B known,
    // asking for B, X, A gives B, A, and asking for B twice gives B twice. A null request gives an
    // empty list, not a null one.
    for (size_t i = 0; playerIDs != nullptr && i < playerIDs->GetCount(); ++i)
    {
        for (size_t j = 0; j < known; ++j)
        {
            // The cast is unchecked: the script's players array may hold nothing but GameKitPlayer
            // objects.
            GameKitPlayer* player = static_cast<GameKitPlayer*>(m_Script.players->GetObjectAt(j));
            // Entries that aren't strings come back as null and match nobody.
            PlatformStringObject* wanted = AsPlatformString(playerIDs->GetObjectAt(i));
            if (wanted != nullptr && wanted->GetText() == player->playerID)
                found->Add(player);
        }
    }
    GameKitResult result;
    result.objects = found;
    Complete(completion, context, result);
    // Drops the creating reference; a held completion keeps the list alive through its own.
    found->Release();
}

void GameKitSession::LoadAchievementDescriptions(GameKitCompletion completion, void* context)
{
    GameKitResult result;
    result.error = m_Script.descriptionsError;
    result.objects = m_Script.descriptionsError == nullptr ? m_Script.achievementDescriptions : nullptr;
    Complete(completion, context, result);
}

void GameKitSession::LoadAchievements(GameKitCompletion completion, void* context)
{
    GameKitResult result;
    result.error = m_Script.achievementsError;
    result.objects = m_Script.achievementsError == nullptr ? m_Script.achievements : nullptr;
    Complete(completion, context, result);
}

void GameKitSession::ResetAchievements(GameKitCompletion completion, void* context)
{
    Report("reset achievements");
    Complete(completion, context, GameKitErrorResult(m_Script.resetError));
}

void GameKitSession::SetScript(const Script& script)
{
    // Clears the handler, the hold flag, queued completions and reports along with the old script.
    // Objects of the old script are released before the new ones are retained, so the caller must
    // hold a reference to whatever both share.
    Reset();
    m_Script = script;
    Script& kept = m_Script;
    // The assignment copied bare pointers, so each object is retained here. The list must match
    // the one in Reset, or references leak or are released too often. leaderboardTitle is a plain
    // pointer, and its text has to outlive the script.
    for (PlatformObject* object : std::initializer_list<PlatformObject*>{
             kept.localPhoto, kept.localPhotoError, kept.friendIDs, kept.players, kept.playersError,
             kept.achievementDescriptions, kept.descriptionsError, kept.achievements, kept.achievementsError,
             kept.reportError, kept.scoreError, kept.resetError, kept.leaderboardScores, kept.leaderboardLocalScore,
             kept.leaderboardError })
        PlatformRetain(object);
    m_Available = script.available;
}

size_t GameKitSession::GetPendingCompletionCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.size();
}

void GameKitSession::RunPendingCompletions()
{
    // The lock covers taking one entry, not running it, since a completion may call Complete or
    // Report, which lock the same non-recursive mutex. Completions queued meanwhile are run by
    // this loop as well.
    for (;;)
    {
        Pending next;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Pending.empty())
                return;
            next = m_Pending.front();
            m_Pending.erase(m_Pending.begin());
        }
        if (next.completion != nullptr)
            next.completion(next.context, next.result);
        // The local copy took over the queue entry's references, and they end here, after the
        // completion used them.
        ReleaseResult(next.result);
    }
}

void GameKitSession::RunPendingCompletionsOnThread()
{
    std::thread worker([this]() { RunPendingCompletions(); });
    worker.join();
}

GameKitSession::ReportList GameKitSession::TakeReports()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ReportList reports;
    // The swap empties the session's list, so each line is handed out once.
    reports.swap(m_Reports);
    return reports;
}

void GameKitSession::Report(const core::string& line)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Reports.push_back(line);
}

// A null completion is ignored when run at once, but while holding it is still queued and counted
// as pending.
void GameKitSession::Complete(GameKitCompletion completion, void* context, const GameKitResult& result)
{
    if (!m_Hold)
    {
        if (completion != nullptr)
            completion(context, result);
        return;
    }
    Pending pending{ completion, context, result };
    // The request's pointers are borrowed and may be released as soon as it returns, so the queue
    // needs references of its own.
    PlatformRetain(pending.result.error);
    PlatformRetain(pending.result.objects);
    PlatformRetain(pending.result.image);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending.push_back(pending);
}

void GameKitSession::ReleaseResult(GameKitResult& result)
{
    PlatformRelease(result.error);
    PlatformRelease(result.objects);
    PlatformRelease(result.image);
}

// Queued completions are dropped without being called. The script ends up with null object
// pointers, so a second reset, such as the destructor's, releases nothing twice.
void GameKitSession::Reset()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (Pending& pending : m_Pending)
            ReleaseResult(pending.result);
        m_Pending.clear();
        m_Reports.clear();
    }
    Script& kept = m_Script;
    for (PlatformObject* object : std::initializer_list<PlatformObject*>{
             kept.localPhoto, kept.localPhotoError, kept.friendIDs, kept.players, kept.playersError,
             kept.achievementDescriptions, kept.descriptionsError, kept.achievements, kept.achievementsError,
             kept.reportError, kept.scoreError, kept.resetError, kept.leaderboardScores, kept.leaderboardLocalScore,
             kept.leaderboardError })
        PlatformRelease(object);
    m_Script = Script();
    m_Available = true;
    m_Authenticated = false;
    m_Hold = false;
    m_AuthenticateHandler = nullptr;
    m_AuthenticateContext = nullptr;
    // Turns still in the run loop see this zero and return.
    m_AuthenticateCallsDue = 0;
    m_SignInViewAnswered = false;
    if (ViewController* presenter = m_SignInView.GetPresentingViewController())
        presenter->DismissModalViewController(false);
    m_SignInViewShown = false;
}
