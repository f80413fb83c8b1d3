using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;
using RivizAdudiv.SocialPlatforms;
using RivizAdudiv.SocialPlatforms.GameCenter;
using RivizAdudiv.SocialPlatforms.Impl;

namespace DurozTests
{
    // The social data classes' defaults and the offline platform's answers, as texts.
    public static class LocalSocialProbe
    {
        static string Text(object value)
        {
            return Convert.ToString(value, CultureInfo.InvariantCulture);
        }

        static string Scores(IScore[] scores)
        {
            List<string> parts = new List<string>();
            foreach (IScore s in scores)
                parts.Add(s.value + "#" + s.rank);
            return "[" + string.Join(",", parts.ToArray()) + "]";
        }

        public static string Defaults()
        {
            Leaderboard board = new Leaderboard();
            Score score = new Score("board", 5);
            UserProfile profile = new UserProfile("name", "id", true);
            return board.range.from + "-" + board.range.count + " scope " + (int)board.userScope + " time " + (int)board.timeScope + " scores " + board.scores.Length
                + " max " + board.maxRange + " filter " + board.GetUserFilter().Length + " | score rank " + score.rank + " formatted '" + score.formattedValue + "' value " + score.value
                + " | profile state " + (int)profile.state + " default " + (int)new UserProfile().state;
        }

        public static string FreshPlatform()
        {
            ISocialPlatform first = Social.Active;
            Social.Active = null;
            ISocialPlatform second = Social.Active;
            return first.GetType().Name + "," + second.GetType().Name + "," + Text(ReferenceEquals(first, second));
        }

        public static void Install()
        {
            Social.Active = new Local();
        }

        public static string BeforeAuthentication()
        {
            bool called = false;
            Social.localUser.LoadFriends(ok => called = true);
            bool loading = Social.Active.GetLoading(Social.CreateLeaderboard());
            return "called " + Text(called) + " loading " + Text(loading);
        }

        public static string Authenticate()
        {
            string answer = "";
            Social.localUser.Authenticate(ok => answer = Text(ok));
            return answer + " " + Text(Social.localUser.authenticated) + " " + Social.localUser.id;
        }

        public static string Counts()
        {
            int friends = 0, users = 0, descriptions = 0, boards = 0;
            string friendStates = "", points = "", scores = "";
            Social.localUser.LoadFriends(ok =>
            {
                friends = Social.localUser.friends.Length;
                foreach (IUserProfile p in Social.localUser.friends)
                    friendStates += (int)p.state;
            });
            Social.LoadUsers(new string[] { "1004", "1005" }, found => users = found.Length);
            Social.LoadAchievementDescriptions(found =>
            {
                descriptions = found.Length;
                foreach (IAchievementDescription d in found)
                    points += d.points + ",";
            });
            FieldInfo boardsField = typeof(Local).GetField("m_Leaderboards", BindingFlags.NonPublic | BindingFlags.Instance);
            List<Leaderboard> stored = (List<Leaderboard>)boardsField.GetValue(Social.Active);
            boards = stored.Count;
            foreach (Leaderboard b in stored)
                scores += Scores(b.scores) + b.id;
            return friends + " " + friendStates + " " + users + " " + descriptions + " " + points + " " + boards + " " + scores;
        }

        public static string ReportProgress(string id, double progress)
        {
            bool answer = false;
            Social.ReportProgress(id, progress, ok => answer = ok);
            string all = "";
            Social.LoadAchievements(found =>
            {
                foreach (IAchievement a in found)
                    all += a.id + "@" + Text(a.percentCompleted) + (a.completed ? "!" : "") + ";";
            });
            return Text(answer) + " " + all;
        }

        public static string ReportScoreAndLoad(long value, string board)
        {
            bool answer = false;
            Social.ReportScore(value, board, ok => answer = ok);
            string loaded = "";
            Social.LoadScores(board, found => loaded = Scores(found));
            return Text(answer) + " " + loaded;
        }

        public static string LoadBoard(string id)
        {
            ILeaderboard board = Social.CreateLeaderboard();
            board.id = id;
            bool answer = false;
            board.LoadScores(ok => answer = ok);
            return Text(answer) + " " + board.title + " " + Scores(board.scores) + " max " + board.maxRange + " local " + board.localUserScore.value;
        }

        // White, grey, white, grey at (1, 1), (2, 1), (3, 1), (0, 3).
        public static string DummyTexture()
        {
            MethodInfo create = typeof(Local).GetMethod("CreateDummyTexture", BindingFlags.NonPublic | BindingFlags.Instance);
            Texture2D texture = (Texture2D)create.Invoke(new Local(), new object[] { 4, 4 });
            List<string> parts = new List<string>();
            foreach (int[] at in new int[][] { new int[] { 1, 1 }, new int[] { 2, 1 }, new int[] { 3, 1 }, new int[] { 0, 3 } })
            {
                Color c = texture.GetPixel(at[0], at[1]);
                parts.Add(Text(Math.Round(c.r, 2)) + "/" + Text(Math.Round(c.a, 2)));
            }
            return texture.width + "x" + texture.height + " " + string.Join(" ", parts.ToArray());
        }
    }
}
