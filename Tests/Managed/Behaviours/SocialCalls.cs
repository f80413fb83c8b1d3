using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Threading;
using RivizAdudiv;
using RivizAdudiv.SocialPlatforms;
using RivizAdudiv.SocialPlatforms.GameCenter;
using RivizAdudiv.SocialPlatforms.Impl;

namespace DurozTests
{
    // Requests of the social API whose answers are recorded as they reach their callbacks; an
    // answer off the thread that began the case is marked "@worker".
    public static class SocialProbe
    {
        static int s_MainThread = -1;
        static ILeaderboard s_Board;

        static void R(string text)
        {
            if (s_MainThread >= 0 && Thread.CurrentThread.ManagedThreadId != s_MainThread)
                text += "@worker";
            Recorder.Record(text);
        }

        public static void Begin()
        {
            s_MainThread = Thread.CurrentThread.ManagedThreadId;
        }

        static string Text(object value)
        {
            return Convert.ToString(value, CultureInfo.InvariantCulture);
        }

        static string Image(Texture2D image)
        {
            return (object)image == null ? "null" : image.width + "x" + image.height;
        }

        static long Seconds(DateTime date)
        {
            return (long)(date - new DateTime(1970, 1, 1)).TotalSeconds;
        }

        static string Join<T>(T[] items, Func<T, string> describe)
        {
            if (items == null)
                return "null";
            List<string> parts = new List<string>();
            foreach (T item in items)
                parts.Add(item == null ? "null" : describe(item));
            return "[" + string.Join(";", parts.ToArray()) + "]";
        }

        static string Profile(IUserProfile p)
        {
            return p.userName + "," + p.id + "," + Text(p.isFriend) + "," + (int)p.state + "," + Image(p.image);
        }

        static string Score(IScore s)
        {
            return s.leaderboardID + "/" + Text(s.value) + "/" + Seconds(s.date) + "/" + s.formattedValue + "/" + s.userID + "/" + s.rank;
        }

        static string Achievement(IAchievement a)
        {
            return a.id + "/" + Text(a.percentCompleted) + "/" + Text(a.completed) + "/" + Text(a.hidden) + "/" + Seconds(a.lastReportedDate);
        }

        static string Description(IAchievementDescription d)
        {
            return d.id + "," + d.title + "," + d.achievedDescription + "," + d.unachievedDescription + "," + Text(d.hidden) + "," + d.points + "," + Image(d.image);
        }

        public static string LocalUser()
        {
            ILocalUser user = Social.localUser;
            return Text(user.authenticated) + "," + user.userName + "," + user.id + "," + Text(user.underage) + "," + Image(user.image);
        }

        public static void Authenticate()
        {
            Social.localUser.Authenticate(ok => R("Authenticate(" + Text(ok) + ") " + LocalUser()));
        }

        static IUserProfile[] s_LastFriends;

        // A friend array kept from the answer before is marked "(kept)".
        public static void LoadFriends()
        {
            Social.localUser.LoadFriends(ok =>
            {
                IUserProfile[] friends = Social.localUser.friends;
                R("Friends(" + Text(ok) + ")" + Join(friends, Profile) + (s_LastFriends != null && ReferenceEquals(friends, s_LastFriends) ? "(kept)" : ""));
                s_LastFriends = friends;
            });
        }

        public static void LoadUsers(string[] ids)
        {
            Social.LoadUsers(ids, users => R("Users" + Join(users, Profile)));
        }

        public static void LoadDescriptions()
        {
            Social.LoadAchievementDescriptions(descriptions => R("Descriptions" + Join(descriptions, Description)));
        }

        public static void LoadAchievements()
        {
            Social.LoadAchievements(achievements => R("Achievements" + Join(achievements, Achievement)));
        }

        public static void ReportProgress(string id, double progress)
        {
            Social.ReportProgress(id, progress, ok => R("Progress(" + Text(ok) + ")"));
        }

        public static void ReportScore(long score, string board, string tag)
        {
            Social.ReportScore(score, board, ok => R("Score" + tag + "(" + Text(ok) + ")"));
        }

        public static void LoadScores(string board)
        {
            Social.LoadScores(board, scores => R("Scores" + Join(scores, Score)));
        }

        public static void ResetAll()
        {
            GameCenterPlatform.ResetAllAchievements(ok => R("Reset(" + Text(ok) + ")"));
        }

        // A new leaderboard (or the last one again) loaded with these settings.
        public static void LoadBoard(bool again, string id, int from, int count, int userScope, int timeScope, string[] filter, string tag)
        {
            if (!again || s_Board == null)
                s_Board = Social.CreateLeaderboard();
            ILeaderboard board = s_Board;
            board.id = id;
            board.range = new RivizAdudiv.SocialPlatforms.Range(from, count);
            board.userScope = (UserScope)userScope;
            board.timeScope = (TimeScope)timeScope;
            if (filter != null)
                board.SetUserFilter(filter);
            board.LoadScores(ok => R("Board" + tag + "(" + Text(ok) + ") " + Board()));
        }

        public static string Board()
        {
            ILeaderboard b = s_Board;
            return Join(b.scores, Score) + " local " + Score(b.localUserScore) + " max " + b.maxRange + " title " + b.title;
        }

        public static bool BoardLoading()
        {
            return s_Board.loading;
        }

        static IList Loads()
        {
            FieldInfo loadsField = typeof(GameCenterPlatform).GetField("m_GcBoards", BindingFlags.NonPublic | BindingFlags.Static);
            return (IList)loadsField.GetValue(null);
        }

        public static IntPtr LoadHandle(int index)
        {
            FieldInfo handleField = typeof(GcLeaderboard).GetField("m_InternalLeaderboard", BindingFlags.NonPublic | BindingFlags.Instance);
            return (IntPtr)handleField.GetValue(Loads()[index]);
        }

        // Every load the platform keeps is disposed twice; the handles each load had, then after.
        public static string DisposeLoads()
        {
            FieldInfo handleField = typeof(GcLeaderboard).GetField("m_InternalLeaderboard", BindingFlags.NonPublic | BindingFlags.Instance);
            List<string> parts = new List<string>();
            foreach (GcLeaderboard load in Loads())
            {
                bool had = (IntPtr)handleField.GetValue(load) != IntPtr.Zero;
                load.Dispose();
                load.Dispose();
                parts.Add(Text(had) + ">" + Text((IntPtr)handleField.GetValue(load) != IntPtr.Zero));
            }
            return string.Join(";", parts.ToArray());
        }
    }
}
