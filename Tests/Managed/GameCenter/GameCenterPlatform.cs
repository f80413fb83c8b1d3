using System.Globalization;
using System.Text;
using System.Collections.Generic;
using DurozTests;

namespace DurozTests
{
    // What the engine's Game Center back end called by name, in call order.
    public static class GameCenterRecorder
    {
        static readonly List<string> calls = new List<string>();

        public static void Record(string call)
        {
            lock (calls)
                calls.Add(call);
        }

        public static string Take()
        {
            lock (calls)
            {
                string all = string.Join(";", calls.ToArray());
                calls.Clear();
                return all;
            }
        }
    }
}

// An assembly of its own, so that only the tests that load it find these classes.
namespace RivizAdudiv.SocialPlatforms.GameCenter
{
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public RivizAdudiv.Object image;
    }

    public struct GcAchievementDescriptionData
    {
        public string identifier;
        public string title;
        public RivizAdudiv.Object image;
        public string achievedDescription;
        public string unachievedDescription;
        public int hidden;
        public int points;
    }

    public struct GcAchievementData
    {
        public string identifier;
        public double percentCompleted;
        public int completed;
        public int hidden;
        public int lastReportedDate;
    }

    public struct GcScoreData
    {
        public string category;
        public int valueLow;
        public int valueHigh;
        public int date;
        public string formattedValue;
        public string playerID;
        public int rank;

        public override string ToString()
        {
            long value = ((long)valueHigh << 32) | (uint)valueLow;
            return category + "/" + value.ToString(CultureInfo.InvariantCulture) + "/" + date + "/" + formattedValue + "/" + playerID + "/" + rank;
        }
    }

    public class GameCenterPlatform
    {
        static void R(string call) { GameCenterRecorder.Record(call); }
        static string Image(RivizAdudiv.Object image) { return (object)image == null ? "null" : "image"; }

        static string Scores(GcScoreData[] scores)
        {
            StringBuilder text = new StringBuilder("[");
            for (int i = 0; i < scores.Length; i++)
                text.Append((i > 0 ? "," : "") + scores[i]);
            return text.Append("]").ToString();
        }

        public static void AuthenticateCallbackWrapper(int result) { R("AuthenticateCallbackWrapper(" + result + ")"); }
        public static void FriendsCallbackWrapper(int result) { R("FriendsCallbackWrapper(" + result + ")"); }
        public static void ClearFriends(int count) { R("ClearFriends(" + count + ")"); }
        public static void ClearUsers(int count) { R("ClearUsers(" + count + ")"); }
        public static void SetFriends(GcUserProfileData data, int index) { R("SetFriends(" + data.userName + "," + data.userID + "," + data.isFriend + "," + Image(data.image) + "," + index + ")"); }
        public static void SetUser(GcUserProfileData data, int index) { R("SetUser(" + data.userName + "," + data.userID + "," + data.isFriend + "," + Image(data.image) + "," + index + ")"); }
        public static void SetFriendImage(RivizAdudiv.Object image, int index) { R("SetFriendImage(" + Image(image) + "," + index + ")"); }
        public static void SetUserImage(RivizAdudiv.Object image, int index) { R("SetUserImage(" + Image(image) + "," + index + ")"); }
        public static void TriggerFriendsCallbackWrapper(int result) { R("TriggerFriendsCallbackWrapper(" + result + ")"); }
        public static void TriggerUsersCallbackWrapper() { R("TriggerUsersCallbackWrapper()"); }
        public static void ClearAchievementDescriptions(int count) { R("ClearAchievementDescriptions(" + count + ")"); }
        public static void SetAchievementDescription(GcAchievementDescriptionData data, int index)
        {
            R("SetAchievementDescription(" + data.identifier + "," + data.title + "," + data.achievedDescription + "," + data.unachievedDescription + "," + data.hidden + "," + data.points + "," + Image(data.image) + "," + index + ")");
        }
        public static void SetAchievementDescriptionImage(RivizAdudiv.Object image, int index) { R("SetAchievementDescriptionImage(" + Image(image) + "," + index + ")"); }
        public static void TriggerAchievementDescriptionCallback() { R("TriggerAchievementDescriptionCallback()"); }
        public static void AchievementCallbackWrapper(GcAchievementData[] achievements)
        {
            StringBuilder text = new StringBuilder("AchievementCallbackWrapper([");
            for (int i = 0; i < achievements.Length; i++)
            {
                GcAchievementData a = achievements[i];
                text.Append((i > 0 ? "," : "") + a.identifier + "/" + a.percentCompleted.ToString(CultureInfo.InvariantCulture) + "/" + a.completed + "/" + a.hidden + "/" + a.lastReportedDate);
            }
            R(text.Append("])").ToString());
        }
        public static void ProgressCallbackWrapper(int result) { R("ProgressCallbackWrapper(" + result + ")"); }
        public static void TriggerResetAchievementCallback(int result) { R("TriggerResetAchievementCallback(" + result + ")"); }
        public static void ScoreCallbackWrapper(int result) { R("ScoreCallbackWrapper(" + result + ")"); }
        public static void ScoreLoaderCallbackWrapper(GcScoreData[] scores) { R("ScoreLoaderCallbackWrapper(" + Scores(scores) + ")"); }
        public static void LeaderboardCallbackWrapper(int result) { R("LeaderboardCallbackWrapper(" + result + ")"); }
    }

    public class GcLeaderboard
    {
        static void R(string call) { GameCenterRecorder.Record(call); }

        public void SetScores(GcScoreData[] scores)
        {
            StringBuilder text = new StringBuilder("SetScores([");
            for (int i = 0; i < scores.Length; i++)
                text.Append((i > 0 ? "," : "") + scores[i]);
            R(text.Append("])").ToString());
        }
        public void SetLocalScore(GcScoreData score) { R("SetLocalScore(" + score + ")"); }
        public void SetMaxRange(uint range) { R("SetMaxRange(" + range + ")"); }
        public void SetTitle(string title) { R("SetTitle(" + title + ")"); }
    }
}
