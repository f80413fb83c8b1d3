using System;
using System.Globalization;

namespace RivizAdudiv.SocialPlatforms.Impl
{
    // The placeholders of objects no platform has filled yet.
    internal static class SocialPlaceholders
    {
        internal const string UserName = "Uninitialized";
        internal const string UserID = "0";
        internal const string AchievementID = "unknown";
        internal const string ScoreLeaderboardID = "unknown";
        internal const string LeaderboardID = "Invalid";
        internal const string Separator = " - ";

        internal static string Text(object value)
        {
            return Convert.ToString(value, CultureInfo.InvariantCulture);
        }
    }

    public class UserProfile : IUserProfile
    {
        protected string m_UserName;
        protected string m_ID;
        protected bool m_IsFriend;
        protected UserState m_State;
        protected Texture2D m_Image;

        public UserProfile()
        {
            m_UserName = SocialPlaceholders.UserName;
            m_ID = SocialPlaceholders.UserID;
            m_IsFriend = false;
            m_State = UserState.Offline;
            m_Image = new Texture2D(32, 32);
        }

        public UserProfile(string name, string id, bool friend)
            : this(name, id, friend, UserState.Offline, new Texture2D(0, 0))
        {
        }

        public UserProfile(string name, string id, bool friend, UserState state, Texture2D image)
        {
            m_UserName = name;
            m_ID = id;
            m_IsFriend = friend;
            m_State = state;
            m_Image = image;
        }

        public override string ToString()
        {
            string s = SocialPlaceholders.Separator;
            return id + s + userName + s + SocialPlaceholders.Text(isFriend) + s + SocialPlaceholders.Text(state);
        }

        public void SetUserName(string name) { m_UserName = name; }
        public void SetUserID(string id) { m_ID = id; }
        public void SetImage(Texture2D image) { m_Image = image; }
        public void SetIsFriend(bool value) { m_IsFriend = value; }
        public void SetState(UserState state) { m_State = state; }

        public string userName { get { return m_UserName; } }
        public string id { get { return m_ID; } }
        public bool isFriend { get { return m_IsFriend; } }
        public UserState state { get { return m_State; } }
        public Texture2D image { get { return m_Image; } }
    }

    public class LocalUser : UserProfile, ILocalUser
    {
        IUserProfile[] m_Friends;
        bool m_Authenticated;
        bool m_Underage;

        public LocalUser()
        {
            m_Friends = new UserProfile[0];
            m_Authenticated = false;
            m_Underage = false;
        }

        public void Authenticate(Action<bool> callback)
        {
            ActivePlatform.Instance.Authenticate(this, callback);
        }

        public void LoadFriends(Action<bool> callback)
        {
            ActivePlatform.Instance.LoadFriends(this, callback);
        }

        public void SetFriends(IUserProfile[] friends) { m_Friends = friends; }
        public void SetAuthenticated(bool value) { m_Authenticated = value; }
        public void SetUnderage(bool value) { m_Underage = value; }

        public IUserProfile[] friends { get { return m_Friends; } }
        public bool authenticated { get { return m_Authenticated; } }
        public bool underage { get { return m_Underage; } }
    }

    public class Achievement : IAchievement
    {
        bool m_Completed;
        bool m_Hidden;
        DateTime m_LastReportedDate;

        public Achievement(string id, double percentCompleted, bool completed, bool hidden, DateTime lastReportedDate)
        {
            this.id = id;
            this.percentCompleted = percentCompleted;
            m_Completed = completed;
            m_Hidden = hidden;
            m_LastReportedDate = lastReportedDate;
        }

        public Achievement(string id, double percent)
        {
            this.id = id;
            percentCompleted = percent;
            m_Hidden = false;
            m_Completed = false;
            m_LastReportedDate = DateTime.MinValue;
        }

        public Achievement()
            : this(SocialPlaceholders.AchievementID, 0.0)
        {
        }

        public override string ToString()
        {
            string s = SocialPlaceholders.Separator;
            return id + s + SocialPlaceholders.Text(percentCompleted) + s + SocialPlaceholders.Text(completed) + s + SocialPlaceholders.Text(hidden) + s + SocialPlaceholders.Text(lastReportedDate);
        }

        public void ReportProgress(Action<bool> callback)
        {
            ActivePlatform.Instance.ReportProgress(id, percentCompleted, callback);
        }

        public void SetCompleted(bool value) { m_Completed = value; }
        public void SetHidden(bool value) { m_Hidden = value; }
        public void SetLastReportedDate(DateTime date) { m_LastReportedDate = date; }

        public string id { get; set; }
        public double percentCompleted { get; set; }
        public bool completed { get { return m_Completed; } }
        public bool hidden { get { return m_Hidden; } }
        public DateTime lastReportedDate { get { return m_LastReportedDate; } }
    }

    public class AchievementDescription : IAchievementDescription
    {
        string m_Title;
        Texture2D m_Image;
        string m_AchievedDescription;
        string m_UnachievedDescription;
        bool m_Hidden;
        int m_Points;

        public AchievementDescription(string id, string title, Texture2D image, string achievedDescription, string unachievedDescription, bool hidden, int points)
        {
            this.id = id;
            m_Title = title;
            m_Image = image;
            m_AchievedDescription = achievedDescription;
            m_UnachievedDescription = unachievedDescription;
            m_Hidden = hidden;
            m_Points = points;
        }

        public override string ToString()
        {
            string s = SocialPlaceholders.Separator;
            return id + s + title + s + achievedDescription + s + unachievedDescription + s + SocialPlaceholders.Text(points) + s + SocialPlaceholders.Text(hidden);
        }

        public void SetImage(Texture2D image) { m_Image = image; }

        public string id { get; set; }
        public string title { get { return m_Title; } }
        public Texture2D image { get { return m_Image; } }
        public string achievedDescription { get { return m_AchievedDescription; } }
        public string unachievedDescription { get { return m_UnachievedDescription; } }
        public bool hidden { get { return m_Hidden; } }
        public int points { get { return m_Points; } }
    }

    public class Score : IScore
    {
        DateTime m_Date;
        string m_FormattedValue;
        string m_UserID;
        int m_Rank;

        public Score()
            : this(SocialPlaceholders.ScoreLeaderboardID, -1)
        {
        }

        public Score(string leaderboardID, long value)
            : this(leaderboardID, value, SocialPlaceholders.UserID, DateTime.Now, "", -1)
        {
        }

        public Score(string leaderboardID, long value, string userID, DateTime date, string formattedValue, int rank)
        {
            this.leaderboardID = leaderboardID;
            this.value = value;
            m_UserID = userID;
            m_Date = date;
            m_FormattedValue = formattedValue;
            m_Rank = rank;
        }

        public override string ToString()
        {
            return "Rank: '" + SocialPlaceholders.Text(m_Rank) + "' Value: '" + SocialPlaceholders.Text(value) + "' Category: '" + leaderboardID + "' PlayerID: '" + m_UserID + "' Date: '" + SocialPlaceholders.Text(m_Date) + "'";
        }

        public void ReportScore(Action<bool> callback)
        {
            ActivePlatform.Instance.ReportScore(value, leaderboardID, callback);
        }

        public void SetDate(DateTime date) { m_Date = date; }
        public void SetFormattedValue(string value) { m_FormattedValue = value; }
        public void SetUserID(string userID) { m_UserID = userID; }
        public void SetRank(int rank) { m_Rank = rank; }

        public string leaderboardID { get; set; }
        public long value { get; set; }
        public DateTime date { get { return m_Date; } }
        public string formattedValue { get { return m_FormattedValue; } }
        public string userID { get { return m_UserID; } }
        public int rank { get { return m_Rank; } }
    }

    public class Leaderboard : ILeaderboard
    {
        bool m_Loading;
        IScore m_LocalUserScore;
        uint m_MaxRange;
        IScore[] m_Scores;
        string m_Title;
        string[] m_UserIDs;

        public Leaderboard()
        {
            id = SocialPlaceholders.LeaderboardID;
            range = new Range(1, 10);
            userScope = UserScope.Global;
            timeScope = TimeScope.AllTime;
            m_Loading = false;
            m_LocalUserScore = new Score(SocialPlaceholders.LeaderboardID, 0);
            m_MaxRange = 0;
            m_Scores = new Score[0];
            m_Title = SocialPlaceholders.LeaderboardID;
            m_UserIDs = new string[0];
        }

        public void SetUserFilter(string[] userIDs) { m_UserIDs = userIDs; }

        public override string ToString()
        {
            return "ID: '" + id + "' Title: '" + m_Title + "' Loading: '" + SocialPlaceholders.Text(m_Loading) + "' Range: [" + SocialPlaceholders.Text(range.from) + "," + SocialPlaceholders.Text(range.count)
                + "] MaxRange: '" + SocialPlaceholders.Text(m_MaxRange) + "' Scores: '" + SocialPlaceholders.Text(m_Scores.Length) + "' UserScope: '" + SocialPlaceholders.Text(userScope)
                + "' TimeScope: '" + SocialPlaceholders.Text(timeScope) + "' UserFilter: '" + SocialPlaceholders.Text(m_UserIDs.Length) + "'";
        }

        public void LoadScores(Action<bool> callback)
        {
            ActivePlatform.Instance.LoadScores(this, callback);
        }

        public void SetLocalUserScore(IScore score) { m_LocalUserScore = score; }
        public void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        public void SetScores(IScore[] scores) { m_Scores = scores; }
        public void SetTitle(string title) { m_Title = title; }
        public string[] GetUserFilter() { return m_UserIDs; }

        public bool loading { get { return ActivePlatform.Instance.GetLoading(this); } }
        internal bool storedLoading { get { return m_Loading; } }
        public string id { get; set; }
        public UserScope userScope { get; set; }
        public Range range { get; set; }
        public TimeScope timeScope { get; set; }
        public IScore localUserScore { get { return m_LocalUserScore; } }
        public uint maxRange { get { return m_MaxRange; } }
        public IScore[] scores { get { return m_Scores; } }
        public string title { get { return m_Title; } }
    }
}
