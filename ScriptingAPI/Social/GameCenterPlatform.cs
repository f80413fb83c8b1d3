using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using RivizAdudiv.SocialPlatforms.Impl;

namespace RivizAdudiv.SocialPlatforms.GameCenter
{
    // The social platform over the engine's Game Center back end. Requests keep their callback in
    // one slot per kind (a newer request of a kind takes the answer of an older one); the back end
    // answers on the main thread through the static entries below, found by name.
    public class GameCenterPlatform : ISocialPlatform
    {
        static Action<bool> s_AuthenticateCallback;
        static Action<bool> s_FriendsCallback;
        static Action<IAchievementDescription[]> s_AchievementDescriptionLoaderCallback;
        static Action<IAchievement[]> s_AchievementLoaderCallback;
        static Action<bool> s_ProgressCallback;
        static Action<bool> s_ScoreCallback;
        static Action<IScore[]> s_ScoreLoaderCallback;
        static Action<bool> s_LeaderboardCallback;
        static Action<IUserProfile[]> s_UsersCallback;
        static Action<bool> s_ResetAchievements;
        static AchievementDescription[] s_adCache;
        static UserProfile[] s_friends;
        static UserProfile[] s_users;
        static LocalUser m_LocalUser;
        static List<GcLeaderboard> m_GcBoards;

        static GameCenterPlatform()
        {
            s_adCache = new AchievementDescription[0];
            s_friends = new UserProfile[0];
            s_users = new UserProfile[0];
            m_GcBoards = new List<GcLeaderboard>();
        }

        public ILocalUser localUser
        {
            get
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalUser();
                if (Internal_Authenticated() && m_LocalUser.id == SocialPlaceholders.UserID)
                    PopulateLocalUser();
                return m_LocalUser;
            }
        }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            s_AuthenticateCallback = callback;
            Internal_Authenticate();
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            s_FriendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadUsers(string[] userIds, Action<IUserProfile[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new UserProfile[0]);
                return;
            }
            s_UsersCallback = callback;
            Internal_LoadUsers(userIds);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new AchievementDescription[0]);
                return;
            }
            s_AchievementDescriptionLoaderCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Achievement[0]);
                return;
            }
            s_AchievementLoaderCallback = callback;
            Internal_LoadAchievements();
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ProgressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ScoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Score[0]);
                return;
            }
            s_ScoreLoaderCallback = callback;
            Internal_LoadScores(category);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_LeaderboardCallback = callback;
            Leaderboard leaderboard = (Leaderboard)board;
            GcLeaderboard load = new GcLeaderboard(leaderboard);
            m_GcBoards.Add(load);
            string[] userFilter = leaderboard.GetUserFilter();
            if (userFilter != null && userFilter.Length > 0)
                load.Internal_LoadScoresWithUsers(board.id, (int)board.timeScope, userFilter);
            else
                load.Internal_LoadScores(board.id, board.range.from, board.range.count, (int)board.userScope, (int)board.timeScope);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!VerifyAuthentication())
                return false;
            foreach (GcLeaderboard load in m_GcBoards)
            {
                if (load.Contains((Leaderboard)board))
                    return load.Loading();
            }
            return false;
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            s_ResetAchievements = callback;
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        public static void ShowSpecificLeaderboardUI(string leaderboardID, TimeScope timeScope)
        {
            Internal_ShowSpecificLeaderboardUI(leaderboardID, (int)timeScope);
        }

        bool VerifyAuthentication()
        {
            if (!localUser.authenticated)
            {
                Debug.Log(GameCenterNotices.NotAuthenticated);
                return false;
            }
            return true;
        }

        static void PopulateLocalUser()
        {
            if (m_LocalUser == null)
                m_LocalUser = new LocalUser();
            m_LocalUser.SetAuthenticated(Internal_Authenticated());
            m_LocalUser.SetUserName(Internal_UserName());
            m_LocalUser.SetUserID(Internal_UserID());
            m_LocalUser.SetUnderage(Internal_Underage());
            m_LocalUser.SetImage(Internal_UserImage());
        }

        static void ResizeProfileArray(ref UserProfile[] array, int size)
        {
            if (array == null || array.Length != size)
                array = new UserProfile[size];
        }

        static void SetProfileImage(UserProfile[] array, Texture2D texture, int number)
        {
            if (array == null || number < 0 || number >= array.Length)
            {
                Debug.Log(GameCenterNotices.ProfileImageIndexOutOfRange);
                Debug.Log(GameCenterNotices.ProfileImageNotStored);
                return;
            }
            array[number].SetImage(texture);
        }

        // The entries the back end calls by name.
        static void AuthenticateCallbackWrapper(int result)
        {
            if (s_AuthenticateCallback == null)
                return;
            PopulateLocalUser();
            s_AuthenticateCallback(result == 1);
        }

        static void ClearFriends(int size)
        {
            ResizeProfileArray(ref s_friends, size);
        }

        static void SetFriends(GcUserProfileData data, int number)
        {
            data.StoreInArray(s_friends, number);
        }

        static void SetFriendImage(Texture2D texture, int number)
        {
            SetProfileImage(s_friends, texture, number);
        }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            if (s_friends != null)
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalUser();
                m_LocalUser.SetFriends(s_friends);
            }
            if (s_FriendsCallback != null)
                s_FriendsCallback(result == 1);
        }

        static void ClearUsers(int size)
        {
            ResizeProfileArray(ref s_users, size);
        }

        static void SetUser(GcUserProfileData data, int number)
        {
            data.StoreInArray(s_users, number);
        }

        static void SetUserImage(Texture2D texture, int number)
        {
            SetProfileImage(s_users, texture, number);
        }

        static void TriggerUsersCallbackWrapper()
        {
            if (s_UsersCallback != null)
                s_UsersCallback(s_users);
        }

        static void ClearAchievementDescriptions(int size)
        {
            if (s_adCache == null || s_adCache.Length != size)
                s_adCache = new AchievementDescription[size];
        }

        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            s_adCache[number] = data.ToAchievementDescription();
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            if (s_adCache == null || number < 0 || number >= s_adCache.Length)
            {
                Debug.Log(GameCenterNotices.DescriptionImageIndexOutOfRange);
                return;
            }
            s_adCache[number].SetImage(texture);
        }

        static void TriggerAchievementDescriptionCallback()
        {
            if (s_AchievementDescriptionLoaderCallback == null || s_adCache == null)
                return;
            if (s_adCache.Length == 0)
                Debug.Log(GameCenterNotices.NoDescriptions);
            s_AchievementDescriptionLoaderCallback(s_adCache);
        }

        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            if (s_AchievementLoaderCallback == null)
                return;
            if (result.Length == 0)
                Debug.Log(GameCenterNotices.NoAchievements);
            Achievement[] achievements = new Achievement[result.Length];
            for (int i = 0; i < result.Length; ++i)
                achievements[i] = result[i].ToAchievement();
            s_AchievementLoaderCallback(achievements);
        }

        static void ProgressCallbackWrapper(bool success)
        {
            if (s_ProgressCallback != null)
                s_ProgressCallback(success);
        }

        static void ScoreCallbackWrapper(bool success)
        {
            if (s_ScoreCallback != null)
                s_ScoreCallback(success);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            if (s_ScoreLoaderCallback == null)
                return;
            Score[] scores = new Score[result.Length];
            for (int i = 0; i < result.Length; ++i)
                scores[i] = result[i].ToScore();
            s_ScoreLoaderCallback(scores);
        }

        static void LeaderboardCallbackWrapper(bool success)
        {
            if (s_LeaderboardCallback != null)
                s_LeaderboardCallback(success);
        }

        static void TriggerResetAchievementCallback(bool success)
        {
            if (s_ResetAchievements != null)
                s_ResetAchievements(success);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Authenticate();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Authenticated();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserName();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserID();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Underage();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Texture2D Internal_UserImage();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadFriends();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievementDescriptions();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievements();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportProgress(string id, double progress);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportScore(long score, string category);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadScores(string category);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowAchievementsUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowLeaderboardUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadUsers(string[] userIds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ResetAllAchievements();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowDefaultAchievementBanner(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope);
    }

    // One leaderboard load and the leaderboard it fills. Kept by the platform for the process.
    public class GcLeaderboard
    {
        // The engine's load request, written by the internal calls.
#pragma warning disable 169
        IntPtr m_InternalLeaderboard;
#pragma warning restore 169
        Leaderboard m_GenericLeaderboard;

        internal GcLeaderboard(Leaderboard board)
        {
            m_GenericLeaderboard = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        internal bool Contains(Leaderboard board)
        {
            return ReferenceEquals(m_GenericLeaderboard, board);
        }

        // The entries the back end calls by name when the scores arrive.
        internal void SetScores(GcScoreData[] scoreDatas)
        {
            if (m_GenericLeaderboard == null)
                return;
            Score[] scores = new Score[scoreDatas.Length];
            for (int i = 0; i < scoreDatas.Length; ++i)
                scores[i] = scoreDatas[i].ToScore();
            m_GenericLeaderboard.SetScores(scores);
        }

        internal void SetLocalScore(GcScoreData score)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetLocalUserScore(score.ToScore());
        }

        internal void SetMaxRange(uint maxRange)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetMaxRange(maxRange);
        }

        internal void SetTitle(string title)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}
