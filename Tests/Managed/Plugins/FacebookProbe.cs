using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the Facebook binding and the Facebook sign-in component for the plugins' hosted
    // tests: Graph requests against the loopback stand-in, modes with a scripted game server
    // (the request responder, which the other social components' tests use too) and a player
    // who answers the dialogs.
    public static class FacebookProbe
    {
        static Facebook s_Facebook;
        static bool s_RequestDone;
        static readonly List<string> s_Sent = new List<string>();
        static readonly Dictionary<LumNetCommand, string> s_Answers = new Dictionary<LumNetCommand, string>();
        static readonly List<uint> s_FailingUsers = new List<uint>();
        static string s_FriendEntries = "";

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

        // The game server: "ok", or the result code position a command fails with.
        public static void Answer(int command, string answer)
        {
            s_Answers[(LumNetCommand)command] = answer;
            LumNetRequest.Responder = Respond;
        }

        // The friend registration's list: "userId:socialId;..."; users whose record fails.
        public static void ServerFriends(string entries, string failingUsers)
        {
            s_FriendEntries = entries;
            s_FailingUsers.Clear();
            if (!string.IsNullOrEmpty(failingUsers))
                foreach (string id in failingUsers.Split(','))
                    s_FailingUsers.Add(uint.Parse(id));
            LumNetRequest.Responder = Respond;
        }

        static LumNetRequest s_Request;

        // A user request that nobody answers.
        public static void SendUnanswered()
        {
            LumNetRequest.Responder = null;
            s_Request = LumNetRequestTable.Create((int)LumNetCommand.FetchPlayerProfile);
            s_Request.Send((done, response) => SocialProbe.Record("done=" + done + " code=" + (int)response.GetResultCode()), 1000);
        }

        public static string RequestState()
        {
            return "busy=" + s_Request.busy + " failed=" + s_Request.failed;
        }

        public static void SetOwnUserId(int id)
        {
            LumNetRequest.CurrentUserId = (uint)id;
        }

        public static string TakeSent()
        {
            string all = string.Join(";", s_Sent.ToArray());
            s_Sent.Clear();
            return all;
        }

        static LumNetPendingReply Respond(LumNetRequest request)
        {
            string parameter = "";
            if (request is FacebookUserParams)
                parameter = ((FacebookUserParams)request).facebook_user_id;
            else if (request is FacebookFriendSearchRequest)
                parameter = ((FacebookFriendSearchRequest)request).facebook_friend_ids;
            else if (request is TwitterUserParams)
                parameter = ((TwitterUserParams)request).twitter_user_id;
            else if (request is TwitterFriendSearchRequest)
                parameter = ((TwitterFriendSearchRequest)request).twitter_friend_ids;
            else if (request is GameCenterFriendSearchRequest)
                parameter = ((GameCenterFriendSearchRequest)request).game_center_friend_ids;
            else if (request is TargetUserParams)
                parameter = ((TargetUserParams)request).target_user_id.ToString();
            s_Sent.Add((int)request.command + ":" + parameter);

            string answer;
            if (!s_Answers.TryGetValue(request.command, out answer))
                answer = "ok";
            if (answer != "ok")
                return LumNetPendingReply.Failure((ServerResultCode)int.Parse(answer));
            if (request.command == LumNetCommand.FacebookFriendSearch || request.command == LumNetCommand.TwitterFriendSearch ||
                request.command == LumNetCommand.GameCenterFriendSearch)
            {
                List<LumNetMsg93> entries = new List<LumNetMsg93>();
                foreach (string entry in s_FriendEntries.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries))
                {
                    string[] parts = entry.Split(new[] { ':' }, 2);
                    entries.Add(new LumNetMsg93 { entry_id = uint.Parse(parts[0]), entry_text = parts[1] });
                }
                return LumNetPendingReply.Success().With(ServerClassCode.SocialFriends, new LumNetMsg92 { entries = entries.ToArray() });
            }
            if (request.command == LumNetCommand.FetchPlayerProfile)
            {
                uint id = ((TargetUserParams)request).target_user_id;
                if (s_FailingUsers.Contains(id))
                    return LumNetPendingReply.Failure(ServerResultCode.UserNotFound);
                return LumNetPendingReply.Success().With(ServerClassCode.OtherPlayer,
                    new LumNetMsg39 { profile_text = "User" + id, profile_value_3 = (short)(id % 100) });
            }
            return LumNetPendingReply.Success();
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
            ResourceDialogs.Dialog dialog = ResourceDialogs.LatestOpen();
            return dialog == null ? "<none>" : dialog.Kind + ":" + dialog.Text;
        }

        public static void CloseLatestDialog()
        {
            ResourceDialogs.LatestOpen().Close();
        }

        public static void AnswerLatestDialog(bool yes)
        {
            ResourceDialogs.LatestOpen().Answer(yes);
        }

        public static string SceneChanges()
        {
            return string.Join(",", SceneNavigator.Instance.Changes.ToArray()) + " argument=" + SceneNavigator.Instance.Argument;
        }
    }
}
