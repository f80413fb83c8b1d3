using System;
using System.Collections.Generic;
using RivizAdudiv.SocialPlatforms.Impl;

namespace RivizAdudiv.SocialPlatforms
{
    // An offline platform that answers at once from fixed test data; install it with Social.Active.
    public class Local : ISocialPlatform
    {
        internal const string NotAuthenticated = "Not authenticated with the local platform: call Authenticate first.";
        internal const string UnknownAchievement = "Achievement ID not found.";
        internal const string UnknownLeaderboard = "Leaderboard not found.";
        internal const string AchievementsUIShown = "The local platform shows no achievements screen.";
        internal const string LeaderboardUIShown = "The local platform shows no leaderboard screen.";
        internal const string ScoreSuffix = " points";

        static LocalUser m_LocalUser;
        static ScoreComparer s_ScoreComparer;

        List<UserProfile> m_Friends = new List<UserProfile>();
        List<UserProfile> m_Users = new List<UserProfile>();
        List<AchievementDescription> m_AchievementDescriptions = new List<AchievementDescription>();
        List<Achievement> m_Achievements = new List<Achievement>();
        List<Leaderboard> m_Leaderboards = new List<Leaderboard>();
        Texture2D m_DefaultTexture;

        // Highest value first.
        sealed class ScoreComparer : IComparer<IScore>
        {
            public int Compare(IScore first, IScore second)
            {
                return second.value.CompareTo(first.value);
            }
        }

        public ILocalUser localUser
        {
            get
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalUser();
                return m_LocalUser;
            }
        }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            LocalUser local = (LocalUser)user;
            m_DefaultTexture = CreateDummyTexture(32, 32);
            PopulateStaticData();
            local.SetAuthenticated(true);
            local.SetUnderage(false);
            local.SetUserID("1000");
            local.SetUserName("Local Player");
            local.SetImage(m_DefaultTexture);
            if (callback != null)
                callback(true);
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            ((LocalUser)user).SetFriends(m_Friends.ToArray());
            if (callback != null)
                callback(true);
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!VerifyUser())
                return;
            List<UserProfile> found = new List<UserProfile>();
            foreach (string id in userIDs)
            {
                foreach (UserProfile user in m_Users)
                {
                    if (user.id == id)
                        found.Add(user);
                }
                foreach (UserProfile friend in m_Friends)
                {
                    if (friend.id == id)
                        found.Add(friend);
                }
            }
            callback(found.ToArray());
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Achievement achievement in m_Achievements)
            {
                if (achievement.id == id && achievement.percentCompleted <= progress)
                {
                    if (progress >= 100.0)
                        achievement.SetCompleted(true);
                    achievement.SetHidden(false);
                    achievement.SetLastReportedDate(DateTime.Now);
                    achievement.percentCompleted = progress;
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            foreach (AchievementDescription description in m_AchievementDescriptions)
            {
                if (description.id == id)
                {
                    m_Achievements.Add(new Achievement(id, progress, progress >= 100.0, false, DateTime.Now));
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            Debug.LogError(UnknownAchievement);
            if (callback != null)
                callback(false);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyUser())
                return;
            if (callback != null)
                callback(m_AchievementDescriptions.ToArray());
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyUser())
                return;
            if (callback != null)
                callback(m_Achievements.ToArray());
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Leaderboard leaderboard in m_Leaderboards)
            {
                if (leaderboard.id != board)
                    continue;
                List<IScore> scores = new List<IScore>(leaderboard.scores);
                scores.Add(new Score(board, score, localUser.id, DateTime.Now, score + ScoreSuffix, 0));
                leaderboard.SetScores(scores.ToArray());
                if (callback != null)
                    callback(true);
                return;
            }
            Debug.LogError(UnknownLeaderboard);
            if (callback != null)
                callback(false);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Leaderboard leaderboard in m_Leaderboards)
            {
                if (leaderboard.id != leaderboardID)
                    continue;
                SortScores(leaderboard);
                if (callback != null)
                    callback(leaderboard.scores);
                return;
            }
            Debug.LogError(UnknownLeaderboard);
            if (callback != null)
                callback(new Score[0]);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            Leaderboard target = (Leaderboard)board;
            foreach (Leaderboard leaderboard in m_Leaderboards)
            {
                if (leaderboard.id != target.id)
                    continue;
                target.SetTitle(leaderboard.title);
                target.SetScores(leaderboard.scores);
                target.SetMaxRange((uint)leaderboard.scores.Length);
            }
            SortScores(target);
            SetLocalPlayerScore(target);
            if (callback != null)
                callback(true);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!VerifyUser())
                return false;
            return ((Leaderboard)board).storedLoading;
        }

        public void ShowAchievementsUI()
        {
            Debug.Log(AchievementsUIShown);
        }

        public void ShowLeaderboardUI()
        {
            Debug.Log(LeaderboardUIShown);
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        // Ranks the scores by value, highest first, keeping the leaderboard's own order.
        void SortScores(Leaderboard board)
        {
            if (s_ScoreComparer == null)
                s_ScoreComparer = new ScoreComparer();
            List<IScore> sorted = new List<IScore>(board.scores);
            sorted.Sort(s_ScoreComparer);
            for (int i = 0; i < sorted.Count; ++i)
            {
                Score score = sorted[i] as Score;
                if (score != null)
                    score.SetRank(i + 1);
            }
        }

        void SetLocalPlayerScore(Leaderboard board)
        {
            foreach (IScore score in board.scores)
            {
                if (score.userID == localUser.id)
                {
                    board.SetLocalUserScore(score);
                    return;
                }
            }
        }

        bool VerifyUser()
        {
            if (!localUser.authenticated)
            {
                Debug.LogError(NotAuthenticated);
                return false;
            }
            return true;
        }

        void PopulateStaticData()
        {
            m_Friends.Add(new UserProfile("Friend One", "1001", true, UserState.Online, m_DefaultTexture));
            m_Friends.Add(new UserProfile("Friend Two", "1002", true, UserState.Online, m_DefaultTexture));
            m_Friends.Add(new UserProfile("Friend Three", "1003", true, UserState.Online, m_DefaultTexture));
            m_Users.Add(new UserProfile("User One", "1004", false, UserState.Offline, m_DefaultTexture));
            m_Users.Add(new UserProfile("User Two", "1005", false, UserState.Offline, m_DefaultTexture));
            m_AchievementDescriptions.Add(new AchievementDescription("Achievement01", "First achievement", m_DefaultTexture, "Get first achievement", "Received first achievement", false, 10));
            m_AchievementDescriptions.Add(new AchievementDescription("Achievement02", "Second achievement", m_DefaultTexture, "Get second achievement", "Received second achievement", false, 20));
            m_AchievementDescriptions.Add(new AchievementDescription("Achievement03", "Third achievement", m_DefaultTexture, "Get third achievement", "Received third achievement", false, 15));
            Leaderboard board = new Leaderboard();
            board.SetTitle("High Scores");
            board.id = "Leaderboard01";
            DateTime yesterday = DateTime.Now.AddDays(-1);
            board.SetScores(new Score[]
            {
                new Score("Leaderboard01", 300, "1001", yesterday, "300 points", 1),
                new Score("Leaderboard01", 255, "1002", yesterday, "255 points", 2),
                new Score("Leaderboard01", 55, "1003", yesterday, "55 points", 3),
                new Score("Leaderboard01", 10, "1004", yesterday, "10 points", 4),
            });
            m_Leaderboards.Add(board);
        }

        // White where x AND y is above zero, grey elsewhere.
        Texture2D CreateDummyTexture(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height);
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                    texture.SetPixel(x, y, (x & y) > 0 ? Color.white : new Color(0.5f, 0.5f, 0.5f, 1.0f));
            }
            texture.Apply();
            return texture;
        }
    }
}
