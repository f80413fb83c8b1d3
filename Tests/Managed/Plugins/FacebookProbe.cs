using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the Facebook binding and the Facebook sign-in component for the plugins' hosted
    // tests: Graph requests against the loopback stand-in, modes whose requests go through the
    // request queue to the protocol server, and a player who answers the dialogs.
    public static class FacebookProbe
    {
        static Facebook s_Facebook;
        static bool s_RequestDone;

        public static void Init(string receiver)
        {
            s_Facebook = new Facebook();
            s_Facebook.Init("app-test", receiver);
        }

        public static string LoginWork()
        {
            return s_Facebook.GetLoginWork().ToString();
        }

        public static string Queries()
        {
            Dictionary<string, object> sample = new Dictionary<string, object>();
            sample["a b"] = "x&y";
            sample["n"] = 3;
            return "[" + Facebook.BuildQuery(null) + "][" + Facebook.BuildQuery(new Dictionary<string, object>()) + "][" +
                   Facebook.BuildQuery(sample) + "]";
        }

        // A Graph request of the binding, on the routine host. Text parameters as "k=v&k=v";
        // imageBytes (latin-1) adds an image part, which ends in the bytes 0 and 255.
        public static void Graph(string baseUrl, string path, int method, string textParameters, string imageBytes)
        {
            Facebook.GraphBaseUrl = baseUrl;
            Dictionary<string, object> parameters = new Dictionary<string, object>();
            if (!string.IsNullOrEmpty(textParameters))
            {
                foreach (string pair in textParameters.Split('&'))
                {
                    string[] parts = pair.Split('=');
                    parameters[parts[0]] = parts[1];
                }
            }
            if (imageBytes != null)
            {
                List<byte> image = new List<byte>(Encoding.GetEncoding(28591).GetBytes(imageBytes));
                image.AddRange(new byte[] { 0, 255 });
                parameters["source"] = image.ToArray();
            }
            s_RequestDone = false;
            CoroutineHost.Run(RunGraph(s_Facebook.Request(path, parameters, method)));
        }

        static IEnumerator RunGraph(IEnumerator request)
        {
            while (request.MoveNext())
                yield return request.Current;
            s_RequestDone = true;
        }

        public static string GraphState()
        {
            return "done=" + s_RequestDone + " error=" + s_Facebook.IsError + " text=" + (s_Facebook.ResponseText ?? "<null>");
        }

        // The component of the mode, with every callback recorded.
        public static void StartMode(int mode, string graphBaseUrl, string text, string imagePath)
        {
            Facebook.GraphBaseUrl = graphBaseUrl;
            Action<LUMFacebook> callback = component => SocialProbe.Record(
                "failed=" + component.IsFailed + " friends=" + string.Join(",", component.FriendIds.ToArray()) +
                " object=" + (GameObject.Find(LUMFacebook.ObjectName) != null) + " input=" + UICamera.inputEnabled);
            LUMFacebook.Mode chosen = (LUMFacebook.Mode)mode;
            if (chosen == LUMFacebook.Mode.PostLink)
                LUMFacebook.CreateForPost(chosen, text, "http://example.invalid/town", "Town", "Caption", "Description", callback);
            else if (text != null || imagePath != null)
                LUMFacebook.CreateForShare(chosen, text, imagePath, callback);
            else
                LUMFacebook.Create(chosen, callback);
        }

        public static void SetFriendsPath(string path)
        {
            Facebook.FriendsPath = path;
        }

        public static string TakeCallbacks()
        {
            return SocialProbe.TakeCallbacks();
        }

        public static string ModeObject()
        {
            return SocialProbe.ModeObject(LUMFacebook.ObjectName);
        }

        // The game server the requests of the component go to, through the request queue.
        public static void SetGameServer(string serverUrl)
        {
            QueueProbe.Reset();
            QueueProbe.SetServer(serverUrl);
        }

        public static void SetOwnUserId(int id)
        {
            LumNetRequest.CurrentUserId = (uint)id;
        }

        public static void ResetSaveData()
        {
            SaveDataStore.Data = new SaveData();
            SaveDataStore.SaveCount = 0;
        }

        public static void SetSavedFacebook(string id, string name)
        {
            SaveDataStore.Data.Links.SetFacebook(id, name);
        }

        public static string Saved()
        {
            SaveDataLinks links = SaveDataStore.Data.Links;
            return "facebook=" + (links.FacebookLink1 ?? "<null>") + "/" + (links.FacebookLink2 ?? "<null>") +
                   " saves=" + SaveDataStore.SaveCount;
        }

        public static void AddSavedAccount(int id, string label, string twitterId, string facebookId)
        {
            SaveDataStore.Data.Accounts.Add(id, label, 0, twitterId, twitterId != null ? "T " + label : null,
                                            facebookId, facebookId != null ? "F " + label : null, null, null);
        }

        // "id:label:value:twitter:facebook/name|..." in list order.
        public static string SavedAccounts()
        {
            List<string> all = new List<string>();
            foreach (SaveDataList.Entry entry in SaveDataStore.Data.Accounts.GetItems())
                all.Add(entry.AccountId + ":" + entry.Label + ":" + entry.Value + ":" + (entry.TwitterLink1 ?? "-") + ":" +
                        (entry.FacebookLink1 ?? "-") + "/" + (entry.FacebookLink2 ?? "-"));
            return string.Join("|", all.ToArray());
        }

        public static string LatestDialog()
        {
            return DialogProbe.Latest();
        }

        public static void CloseLatestDialog()
        {
            DialogProbe.Close();
        }

        public static void AnswerLatestDialog(bool yes)
        {
            DialogProbe.Answer(yes);
        }

        public static string SceneChanges()
        {
            return string.Join(",", SceneNavigator.Instance.Changes.ToArray()) + " argument=" + SceneNavigator.Instance.Argument;
        }
    }
}
