using System;
using RivizAdudiv.SocialPlatforms.Impl;

namespace RivizAdudiv.SocialPlatforms.GameCenter
{
    // Records the engine's Game Center back end fills; field order is the engine's.
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public Texture2D image;

        public UserProfile ToUserProfile()
        {
            return new UserProfile(userName, userID, isFriend == 1, UserState.Offline, image);
        }

        internal void StoreInArray(UserProfile[] array, int number)
        {
            if (array != null && number >= 0 && number < array.Length)
                array[number] = ToUserProfile();
            else
                Debug.Log(GameCenterNotices.ProfileIndexOutOfRange);
        }
    }

    public struct GcAchievementDescriptionData
    {
        public string identifier;
        public string title;
        public Texture2D image;
        public string achievedDescription;
        public string unachievedDescription;
        public int hidden;
        public int points;

        public AchievementDescription ToAchievementDescription()
        {
            return new AchievementDescription(identifier, title, image, achievedDescription, unachievedDescription, hidden != 0, points);
        }
    }

    public struct GcAchievementData
    {
        public string identifier;
        public double percentCompleted;
        public int completed;
        public int hidden;
        public int lastReportedDate;

        public Achievement ToAchievement()
        {
            return new Achievement(identifier, percentCompleted, completed != 0, hidden != 0, GameCenterNotices.Epoch.AddSeconds(lastReportedDate));
        }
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

        public Score ToScore()
        {
            long value = ((long)valueHigh << 32) + (uint)valueLow;
            return new Score(category, value, playerID, GameCenterNotices.Epoch.AddSeconds(date), formattedValue, rank);
        }
    }

    // The texts the Game Center platform logs.
    internal static class GameCenterNotices
    {
        internal static readonly DateTime Epoch = new DateTime(1970, 1, 1, 0, 0, 0, 0);
        internal const string NotAuthenticated = "Not authenticated with Game Center: sign in the local user first.";
        internal const string DescriptionImageIndexOutOfRange = "Achievement description image index out of range.";
        internal const string NoDescriptions = "No achievement descriptions returned.";
        internal const string NoAchievements = "No achievements returned.";
        internal const string ProfileImageIndexOutOfRange = "Friend or user image index out of range.";
        internal const string ProfileImageNotStored = "The user image was not stored.";
        internal const string ProfileIndexOutOfRange = "Friend or user index out of range.";
    }
}
