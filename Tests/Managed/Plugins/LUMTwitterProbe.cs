using System;
using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the Twitter sign-in component for the plugins' hosted tests: its REST resources on
    // the loopback stub's routes; the game server and the dialogs are FacebookProbe's.
    public static class LUMTwitterProbe
    {

        // Every resource under base (".../twitter/<mode>/"); the configuration may have a mode of its own.
        public static void PointAt(string baseUrl, string configurationUrl)
        {
            LUMTwitter.FriendIdsUrl = baseUrl + "1/friends/ids.json";
            LUMTwitter.FriendshipLookupUrl = baseUrl + "1/friendships/lookup.json";
            LUMTwitter.CredentialsUrl = baseUrl + "1/account/verify_credentials.json";
            LUMTwitter.StatusUpdateUrl = baseUrl + "1/statuses/update.xml";
            LUMTwitter.StatusWithMediaUrl = baseUrl + "1/statuses/update_with_media.xml";
            LUMTwitter.ConfigurationUrl = configurationUrl;
        }

        public static void SetFriendIdsUrl(string url)
        {
            LUMTwitter.FriendIdsUrl = url;
        }

        public static void StartMode(int mode, string text, string imagePath, string imageBytes)
        {
            Action<LUMTwitter> callback = component => {
                List<string> names = new List<string>();
                foreach (string id in component.FriendIds)
                    names.Add(component.FriendNames[id]);
                SocialProbe.Record("failed=" + component.IsFailed + " friends=" + component.FriendIds.Count +
                                (component.FriendIds.Count > 0 ? " first=" + component.FriendIds[0] + ":" + names[0] : ""));
            };
            LUMTwitter.Mode chosen = (LUMTwitter.Mode)mode;
            if (imageBytes != null)
                LUMTwitter.CreateForPostData(chosen, text, System.Text.Encoding.GetEncoding(28591).GetBytes(imageBytes), callback);
            else if (text != null)
                LUMTwitter.CreateForPost(chosen, text, imagePath, callback);
            else
                LUMTwitter.Create(chosen, callback);
        }

        public static string TakeCallbacks()
        {
            return SocialProbe.TakeCallbacks();
        }

        public static string ModeObject()
        {
            return SocialProbe.ModeObject(LUMTwitter.ObjectName);
        }

        // "time=<fetched - now> limit=<cached>" (the time relative to the game clock).
        public static string Config()
        {
            LUMTwitter keys = new LUMTwitter();
            int time = PlayerPrefs.GetInt(keys.ConfigTimeKey, 0);
            long delta = time == 0 ? -1 : TimeUtil.GetServerNow() - time;
            return "fresh=" + (delta >= 0 && delta < 5) + " limit=" + PlayerPrefs.GetString(keys.ConfigValueKey, "");
        }

        // A cached limit fetched secondsAgo before now.
        public static void CacheLimit(string limit, int secondsAgo)
        {
            LUMTwitter keys = new LUMTwitter();
            PlayerPrefs.SetInt(keys.ConfigTimeKey, unchecked((int)TimeUtil.GetServerNow() - secondsAgo));
            PlayerPrefs.SetString(keys.ConfigValueKey, limit);
        }

        public static string SavedTwitter()
        {
            SaveDataLinks links = SaveDataStore.Data.Links;
            return (links.TwitterLink1 ?? "<null>") + "/" + (links.TwitterLink2 ?? "<null>");
        }

        public static void SetSavedTwitter(string id, string name)
        {
            SaveDataStore.Data.Links.SetTwitter(id, name);
        }

        // "id:label:value:twitter/name:facebook|..." in list order.
        public static string SavedAccounts()
        {
            List<string> all = new List<string>();
            foreach (SaveDataList.Entry entry in SaveDataStore.Data.Accounts.GetItems())
                all.Add(entry.AccountId + ":" + entry.Label + ":" + entry.Value + ":" + (entry.TwitterLink1 ?? "-") + "/" +
                        (entry.TwitterLink2 ?? "-") + ":" + (entry.FacebookLink1 ?? "-"));
            return string.Join("|", all.ToArray());
        }

        // Nearest-pixel scaling of a w x h texture whose pixel (x, y) has red x and green y.
        public static string Resize(int width, int height, int newWidth, int newHeight)
        {
            Texture2D texture = new Texture2D(width, height);
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[y * width + x] = new Color32((byte)x, (byte)y, 0, 255);
            texture.SetPixels32(pixels);
            bool done = TextureResizer.ResizePoint(texture, newWidth, newHeight);
            List<string> all = new List<string>();
            foreach (Color32 pixel in texture.GetPixels32())
                all.Add(pixel.r + "," + pixel.g);
            string result = done + " " + texture.width + "x" + texture.height + " " + string.Join(" ", all.ToArray());
            RivizAdudiv.Object.DestroyImmediate(texture);
            return result;
        }
    }
}
