using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTests
{
    // The start-up scene's behaviour in the hosted tests: the component on an object with its
    // bar, its flags, the dialogs it shows and the scenes it asks for.
    public static class StartupProbe
    {
        const string ObjectName = "StartupTestObject";
        static StartupSequence s_Sequence;

        public static void Reset()
        {
            Drop();
            OfferWallPlugin.ResetForTesting();
            DialogProbe.Reset();
            VXNetConnection.LastError = null;
            AppRoot.Instance.Navigator.Changes.Clear();
            KeyChainBinding.DeleteItem(GameConfig.KeychainItem);
            UICamera.inputEnabled = true;
        }

        public static void SetText(string key, string value)
        {
            TextTable.Instance.Set(key, value);
        }

        // The texts the sequence shows, far-future service end included.
        public static void SetTexts()
        {
            SetText(StartupSequence.ServiceEndKey, "4102444800");
            SetText(StartupSequence.ErrorKey, "error");
            SetText(StartupSequence.StorageErrorKey, "storage");
            SetText(StartupSequence.NoticeKey, "notice");
            SetText(StartupSequence.NoticeUrlKey, "notice with address");
            SetText(StartupSequence.SignInMessageKey, "sign in again");
            SetText(OneShotRequestRunner.TitleKey, "period");
        }

        public static void Begin()
        {
            GameObject holder = new GameObject(ObjectName);
            GameObject bar = new GameObject("Bar");
            bar.transform.parent = holder.transform;
            holder.SetActive(false);
            s_Sequence = holder.AddComponent<StartupSequence>();
            s_Sequence.ProgressBar = bar;
            holder.SetActive(true);
        }

        public static void Drop()
        {
            if (s_Sequence != null)
            {
                s_Sequence.StopAllCoroutines();
                Object.DestroyImmediate(s_Sequence.gameObject);
            }
            s_Sequence = null;
            GameObject runner;
            while ((runner = GameObject.Find(OneShotRequestRunner.ObjectName)) != null)
                Object.DestroyImmediate(runner);
        }

        public static void SetLastError(string text)
        {
            VXNetConnection.LastError = text;
        }

        public static string LastError()
        {
            return VXNetConnection.LastError ?? "<null>";
        }

        public static string State()
        {
            StartupSequence s = s_Sequence;
            return "failed=" + s.Failed + " stopped=" + s.Stopped + " restart=" + s.RestartRequested + " kind=" + s.ErrorKind +
                   " retries=" + s.RetryCount + " bar=" + s.ProgressBar.transform.localScale.x.ToString("R");
        }

        public static string RetryCount()
        {
            return s_Sequence.RetryCount.ToString();
        }

        // The open dialog's text, "<none>" when none waits.
        public static string Dialog()
        {
            string latest = DialogProbe.Latest();
            return latest == "<none>" ? latest : latest.Substring(latest.IndexOf(':') + 1);
        }

        public static void CloseDialog()
        {
            DialogProbe.Close();
        }

        public static string Scenes()
        {
            return string.Join(",", AppRoot.Instance.Navigator.Changes.ToArray());
        }

        public static string AccountId()
        {
            return KeyChainBinding.GetItem(GameConfig.KeychainItem) ?? "<none>";
        }

        public static void SetAccountId(string id)
        {
            KeyChainBinding.SetItem(GameConfig.KeychainItem, id);
        }

        public static string InputEnabled()
        {
            return UICamera.inputEnabled.ToString();
        }

        public static string RunnerExists()
        {
            return (GameObject.Find(OneShotRequestRunner.ObjectName) != null).ToString();
        }

        public static string OfferWall()
        {
            return "requested=" + OfferWallPlugin.ConnectRequested + " connected=" + OfferWallPlugin.Connected +
                   " subscribed=" + OfferWallPlugin.HasSubscribers;
        }

        // The master data's first table, which the loader fetches first.
        public static string FirstMasterTable()
        {
            AppRoot root = AppRoot.Instance;
            if (!root.Initialized)
                root.Setup();
            return root.MasterData.GetTables()[0].name;
        }

        public static void ResetOfferWall()
        {
            OfferWallPlugin.ResetForTesting();
        }

        public static string Device()
        {
            return (int)Application.systemLanguage + " " + (int)Application.platform;
        }
    }
}
