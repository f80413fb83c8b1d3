using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Keeps each load until the case answers it, with an atlas, or with a model for model names.
    public class DeferredLoader : BundleSetLoader
    {
        public readonly List<KeyValuePair<string, Action<RivizAdudiv.Object, bool>>> Pending = new List<KeyValuePair<string, Action<RivizAdudiv.Object, bool>>>();
        public readonly List<string> Names = new List<string>();

        public DeferredLoader() : base(NetSettingsKey.ClientData, "probe") { }

        public override void LoadAsset(string name, Action<RivizAdudiv.Object, bool> callback)
        {
            Names.Add(name);
            Pending.Add(new KeyValuePair<string, Action<RivizAdudiv.Object, bool>>(name, callback));
        }

        public void AnswerFirst(RivizAdudiv.Object asset)
        {
            KeyValuePair<string, Action<RivizAdudiv.Object, bool>> first = Pending[0];
            Pending.RemoveAt(0);
            first.Value(asset, asset == null);
        }
    }

    // The level-up screen over a scene of the probe's making: a text table from the case's
    // asset, the level's master rows made by the case, a request queue the case answers and
    // loaders that answer when the case says.
    public static class LevelUpProbe
    {
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static LumRequestManager s_Queue;
        static DeferredLoader s_Icons;
        static DeferredLoader s_Models;
        static BundleSetLoader s_SavedIcons;
        static BundleSetLoader s_SavedModels;
        static readonly List<MasterTable332> s_Unlocks = new List<MasterTable332>();

        static GameObject Child(string name, GameObject parent) { return ProbeSupport.Child(name, parent); }

        static SysFontLabel Label(string name, GameObject parent) { return Child(name, parent).AddComponent<SysFontLabel>(); }

        static void SetTable(string name, IMsgPack table) { ProbeSupport.SetTable(name, table); }

        static readonly string[] Tables = { "MasterTable327", "MasterTable331", "MasterTable321", "MasterTable313", "MasterTable268", "MasterTable275" };

        public static void Reset(TextAsset texts)
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = 2000000;
            TimeUtil.SetServerOffset(0);
            UICamera.inputEnabled = false;
            ProbeObjects.Tutorial(false);
            SaveDataStore.Data = new SaveData();
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50 };
            UserData.Code2Data = new LumNetMsg91 { level = 12 };
            UserData.Code34Data = new LumNetMsg37();
            UserData.Code34Data.ToList();
            UserData.Code19Data = new LumNetMsg82 { EntryList = new List<quest_info>() };
            s_Unlocks.Clear();
            foreach (string table in Tables)
                SetTable(table, null);
            SceneNavigator.Instance.Changes.Clear();
            SceneNavigator.Instance.History.Clear();
            DialogProbe.Reset();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            ExternalApp.TextSchemePrefix = "chatapp://send?text=";
            ExternalApp.TextWebPrefix = "https://chat.example/share?text=";

            s_Root = new GameObject("LevelUpScene");
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            Child("texts", s_Root).AddComponent<TextTable>().Load(texts);
            GameObject sounds = Child("sounds", s_Root);
            SoundPlayer player = sounds.AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            player.LoopClips = new AudioClip[10];
            SoundPlayer.Instance = player;
            Child("playing", sounds);
            s_Icons = new DeferredLoader();
            s_Models = new DeferredLoader();
            s_SavedIcons = AppRoot.Instance.IconLoader;
            s_SavedModels = AppRoot.Instance.ModelLoader;
            AppRoot.Instance.IconLoader = s_Icons;
            AppRoot.Instance.ModelLoader = s_Models;
            MakePrefabs();
        }

        public static void Drop()
        {
            DialogProbe.Reset();
            foreach (LevelUpScreen screen in Object.FindObjectsOfType(typeof(LevelUpScreen)).Cast<LevelUpScreen>().ToArray())
                Object.DestroyImmediate(screen.gameObject);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Prefabs != null)
                Object.DestroyImmediate(s_Prefabs);
            s_Root = s_Prefabs = null;
            if (s_Icons != null)
            {
                AppRoot.Instance.IconLoader = s_SavedIcons;
                AppRoot.Instance.ModelLoader = s_SavedModels;
            }
            s_Icons = s_Models = null;
            foreach (UISpriteAtlas copy in Object.FindObjectsOfType(typeof(UISpriteAtlas)).Cast<UISpriteAtlas>().ToArray())
                Object.DestroyImmediate(copy.gameObject);
            foreach (string table in Tables)
                SetTable(table, null);
            UserData.Code19Data = null;
            UserData.Code34Data = null;
            SoundPlayer.Instance = null;
        }

        static void MakePrefabs()
        {
            s_Prefabs = Child("prefabs", null);
            s_Prefabs.SetActive(false);
            GameObject row = Child("row", s_Prefabs);
            LevelUpListItem item = row.AddComponent<LevelUpListItem>();
            item.nameLabel = Label("name", row);
            item.icon = Child("icon", row).AddComponent<UIAtlasWidget>();
            Child("share", s_Prefabs).AddComponent<ShareDialog>();
            GameObject popup = Child("popup", s_Prefabs);
            Child(LevelUpScreen.PopupButtonName, popup).AddComponent<ButtonMessageSender>();
            GameObject atlas = Child("atlas", s_Prefabs);
            atlas.SetActive(true);
            atlas.AddComponent<UISpriteAtlas>();
            GameObject model = Child("model", s_Prefabs);
            model.SetActive(true);
            model.transform.localScale = new Vector3(3f, 3f, 3f);
            // The rest and action rows of both characters, each a half-second clip.
            foreach (int clipRow in new[] { 2, 3, 8, 9 })
                ClipObject(CharaAnimeManager.ClipName(clipRow), model);
        }

        static void ClipObject(string name, GameObject parent)
        {
            Animation animation = Child(name, parent).AddComponent<Animation>();
            AnimationClip clip = new AnimationClip();
            AnimationCurve curve = new AnimationCurve();
            curve.AddKey(0f, 0f);
            curve.AddKey(0.5f, 1f);
            clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", curve);
            animation.AddClip(clip, "move");
            animation.clip = animation["move"].clip;
        }

        // The second character's model, bound as the scene binds it.
        public static void BindSecond()
        {
            GameObject copy = (GameObject)Object.Instantiate(s_Prefabs.transform.Find("model").gameObject);
            copy.transform.parent = s_Screen.secondCharacter.transform;
            s_Screen.secondCharacter.BindModel(copy, 0);
            s_Screen.secondCharacter.SetVisible(true);
            s_Screen.secondCharacter.ChangeAnime(2);
        }

        // A character's animation row and the speed of its shown clip.
        static string Character(CharaAnimeManager c)
        {
            Animation a = c.CurrentAnimation;
            string speed = a == null ? "-" : a.Cast<AnimationState>().First().speed.ToString(CultureInfo.InvariantCulture);
            return c.CurrentAnimeNo + " speed " + speed;
        }

        public static string MainState() { return Character(s_Screen.mainCharacter); }
        public static string SecondState() { return Character(s_Screen.secondCharacter); }

        // The level's reward row: amounts A and B, items, feature, icons and new friend places.
        public static void LevelRow(int level, int a, int b, int item1, int item2, int item3, int feature, int icon, int secondIcon, int entries)
        {
            SetTable("MasterTable327", new MasterTable327 { rows = new[] { new MasterTable328 { level = level, reward_a = a, reward_b = b, column_5 = item1, column_6 = item2,
                column_7 = item3, column_8 = feature, column_9 = icon, column_10 = secondIcon, added_entries = entries } } });
        }

        public static void Unlock(int id, int level)
        {
            s_Unlocks.Add(new MasterTable332 { id = id, unlock_kind = 0, required_level = level });
            SetTable("MasterTable331", new MasterTable331 { rows = s_Unlocks.ToArray() });
        }

        // Quest rows (shown flag in column 4) and the shop rows that detail other unlocks.
        public static void Quests(int shownId, int hiddenId, int secondShownId)
        {
            SetTable("MasterTable321", new MasterTable321 { rows = new[] { new MasterTable322 { id = shownId, column_4 = 1 }, new MasterTable322 { id = hiddenId, column_4 = 0 },
                new MasterTable322 { id = secondShownId, column_4 = 1 } } });
        }

        static readonly List<tm_npc_shop_list_list> s_Details = new List<tm_npc_shop_list_list>();

        public static void Detail(int id, int shown, int start, int end)
        {
            if (s_Details.Count > 0 && SetTableIsEmpty("MasterTable313"))
                s_Details.Clear();
            s_Details.Add(new tm_npc_shop_list_list { id = id, column_2 = shown, start = start, end = end });
            SetTable("MasterTable313", new MasterTable313 { rows = s_Details.ToArray() });
        }

        static bool SetTableIsEmpty(string name)
        {
            return AppRoot.Instance.MasterData.GetTables().First(e => e.name == name).table == null;
        }

        public static void Characters()
        {
            SetTable("MasterTable268", new MasterTable268 { rows = new[] { new tm_character_list_list { id = 0x600002 }, new tm_character_list_list { id = 0x600000 },
                new tm_character_list_list { id = 0x600001 } } });
            SetTable("MasterTable275", new MasterTable275 { rows = new[] { new MasterTable276 { id = 0x150001, column_1 = 0x600000 }, new MasterTable276 { id = 0x151001, column_1 = 0x600001 } } });
        }

        public static void Claims(int a, int b, int c)
        {
            UserData.Code1Data.status_value_16 = (short)a;
            UserData.Code1Data.status_value_18 = (short)b;
            UserData.Code1Data.status_value_21 = (short)c;
        }

        public static void Level(int level) { UserData.Code2Data.level = (short)level; }

        static LevelUpScreen s_Screen;

        static LevelUpListItem Slot(string name, GameObject parent)
        {
            GameObject go = Child(name, parent);
            LevelUpListItem slot = go.AddComponent<LevelUpListItem>();
            slot.nameLabel = Label("name", go);
            slot.icon = Child("icon", go).AddComponent<UIAtlasWidget>();
            slot.icon.SetSpriteName("none");
            return slot;
        }

        public static void Open()
        {
            SceneNavigator.Instance.History.Add(new SceneNavigator.Entry("Town", GameNames.Scenes.LevelUp));
            Child(LevelUpScreen.IntroHiddenName, s_Root);
            Child(LevelUpScreen.IntroObjectName, s_Root);
            GameObject root = Child("Screen", s_Root);
            root.SetActive(false);
            LevelUpScreen screen = root.AddComponent<LevelUpScreen>();
            s_Screen = screen;
            GameObject view = Child("view", root);
            UIBatchPanel clip = view.AddComponent<UIBatchPanel>();
            clip.clipArea = new Vector4(0f, 0f, 300f, 300f);
            UIScrollPanel scroll = view.AddComponent<UIScrollPanel>();
            GameObject list = Child("list", view);
            screen.list = list.AddComponent<ScrollListLayout>();
            screen.list.scrollPanel = scroll;
            screen.list.clipPanel = clip;
            screen.list.grid = list.AddComponent<UIGridLayout>();
            screen.itemPrefab = s_Prefabs.transform.Find("row").gameObject;
            screen.characterHost = Child("host", root);
            screen.closeCollider = Child("close", root).AddComponent<BoxCollider>();
            screen.shareDialogPrefab = s_Prefabs.transform.Find("share").gameObject;
            screen.rewardPopupPrefab = s_Prefabs.transform.Find("popup").gameObject;
            screen.shareSpriteA = Child("shareA", root).AddComponent<UIAtlasWidget>();
            screen.shareSpriteB = Child("shareB", root).AddComponent<UIAtlasWidget>();
            screen.shareSpriteC = Child("shareC", root).AddComponent<UIAtlasWidget>();
            screen.shareSpriteA.SetSpriteName("share_a");
            screen.shareSpriteB.SetSpriteName("share_b");
            screen.shareSpriteC.SetSpriteName("share_c");
            screen.featureIcon = Child("feature", root).AddComponent<UIAtlasWidget>();
            screen.secondIcon = Child("second", root).AddComponent<UIAtlasWidget>();
            screen.shownObject = Child("shown", root);
            screen.shownObject.SetActive(false);
            screen.featureLabel = Label("featureLabel", root);
            screen.milestoneLabel = Label("milestone", root);
            screen.slot1 = Slot("slot1", root);
            screen.slot2 = Slot("slot2", root);
            screen.slot3 = Slot("slot3", root);
            screen.slot2.nameLabel.SetText("old");
            screen.slot3.nameLabel.SetText("old");
            GameObject second = Child("second character", root);
            screen.secondCharacter = second.AddComponent<CharaAnimeManager>();
            root.SetActive(true);
        }

        // The oldest icon load answered with the atlas, or as failed.
        public static void AnswerIcon(bool loads)
        {
            s_Icons.AnswerFirst(loads ? s_Prefabs.transform.Find("atlas").gameObject : null);
        }

        public static string IconNames() { return string.Join(",", s_Icons.Names.ToArray()); }

        static string On(GameObject go) { return go.activeSelf ? "on" : "off"; }
        static string Icon(UIAtlasWidget w) { return w.enabled ? w.GetSpriteName() : "off"; }

        public static string Screen()
        {
            LevelUpScreen s = s_Screen;
            return "milestone " + s.milestoneLabel.GetText() + " close " + s.closeCollider.enabled + " input " + UICamera.inputEnabled + " shown " + On(s.shownObject) +
                   " hidden " + On(GameObject.Find("LevelUpScene").transform.Find(LevelUpScreen.IntroHiddenName).gameObject) +
                   " sounds " + SoundPlayer.Instance.transform.childCount + " a " + UserData.Code1Data.count_a + " b " + UserData.Code1Data.count_b +
                   " friends " + Count(UserData.Code34Data.EntryList) + " quests " +
                   string.Join(",", (UserData.Code19Data.EntryList ?? new List<quest_info>()).Select(q => q.quest_id.ToString("X")).ToArray());
        }

        static int Count<T>(List<T> list) { return list != null ? list.Count : 0; }

        public static string Slots()
        {
            LevelUpScreen s = s_Screen;
            return string.Join("; ", new[] { s.slot1, s.slot2, s.slot3 }.Select(x => Icon(x.icon) + " '" + x.nameLabel.GetText() + "'").ToArray()) +
                   " | feature '" + s.featureLabel.GetText() + "' " + Icon(s.featureIcon) + " second " + Icon(s.secondIcon);
        }

        public static void AddUnlocks()
        {
            s_Screen.AddUnlockRows(new List<MasterTable332>(s_Unlocks));
        }

        public static void AddCount(int count) { s_Screen.AddCountRow(count); }

        public static string Rows()
        {
            return string.Join("; ", s_Screen.list.items.Select(go =>
            {
                LevelUpListItem item = go.GetComponent<LevelUpListItem>();
                return (item.row != null ? item.row.id.ToString("X") : "count " + item.count) + " '" + item.nameLabel.GetText() + "' " + Icon(item.icon);
            }).ToArray());
        }

        public static string Scrolled() { return s_Screen.scrolledTo.ToString("0.####", CultureInfo.InvariantCulture); }

        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e =>
            {
                PlayerLevelParams level = e.request as PlayerLevelParams;
                return ((int)e.request.command).ToString() + (level != null ? " " + level.player_level : "");
            }).ToArray());
        }

        public static void Answer(bool succeeded)
        {
            ProbeSupport.Answer(s_Queue, succeeded, null);
        }

        public static void Share(int which)
        {
            switch (which)
            {
                case 0: s_Screen.OnShareButtonA(); break;
                case 1: s_Screen.OnShareButtonB(); break;
                default: s_Screen.OnShareButtonC(); break;
            }
        }

        public static string ShareDialogText()
        {
            ShareDialog share = Object.FindObjectOfType(typeof(ShareDialog)) as ShareDialog;
            return share == null ? "no share" : share.kind + " '" + share.message + "'";
        }

        public static void ShareResult(bool failed)
        {
            ShareProbe.EndPost(failed);
        }

        public static string Claimed()
        {
            LevelUpScreen s = s_Screen;
            return UserData.Code1Data.status_value_16 + "," + UserData.Code1Data.status_value_18 + "," + UserData.Code1Data.status_value_21 + " sprites " +
                   s.shareSpriteA.GetSpriteName() + "," + s.shareSpriteB.GetSpriteName() + "," + s.shareSpriteC.GetSpriteName() + " close " + s.closeCollider.enabled +
                   " input " + UICamera.inputEnabled + " popup " + (s.popup != null);
        }

        public static void ClosePopup()
        {
            s_Screen.popup.transform.Find(LevelUpScreen.PopupButtonName).GetComponent<ButtonMessageSender>().Send();
        }

        public static string Dialog() { return ProbeSupport.CloseDialog(true); }

        public static void IntroDone() { s_Screen.OnIntroDone(); }

        public static string ModelNames() { return string.Join(",", s_Models.Names.ToArray()); }

        public static void AnswerModel()
        {
            s_Models.AnswerFirst(s_Prefabs.transform.Find("model").gameObject);
        }

        public static string Main()
        {
            LevelUpScreen s = s_Screen;
            if (s.mainCharacter == null)
                return "no character";
            Transform host = s.characterHost.transform;
            Transform model = host.childCount > 0 ? host.GetChild(0) : null;
            return "children " + host.childCount + " scale " + (model != null ? model.localScale.x.ToString(CultureInfo.InvariantCulture) : "-") +
                   " anime " + s.mainCharacter.CurrentAnimeNo + " tap " + (model != null && model.GetComponent<TapForwarder>() != null && model.GetComponent<TapForwarder>().action != null);
        }

        public static void Seed(int seed) { RivizAdudiv.Random.seed = seed; }

        public static void TapMain() { s_Screen.OnMainCharacterTapped(); }
        public static void TapSecond() { s_Screen.OnSecondCharacterTapped(); }
        public static int SecondAnime() { return s_Screen.secondCharacter.CurrentAnimeNo; }
        public static int MainAnime() { return s_Screen.mainCharacter.CurrentAnimeNo; }

        public static void Close() { s_Screen.Close(); }
        public static int ServerSeconds() { return (int)TimeUtil.GetServerNow(); }

        public static string Status()
        {
            return "input " + UICamera.inputEnabled + " loop " + SoundPlayer.Instance.CurrentLoop + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }
    }
}
