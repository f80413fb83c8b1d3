using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozGameBoot
{
    // The least start of the game against the run's server: the settings, the device login, the
    // time sync, one master table and the town set, then the town scene with the set's main
    // prefab and the notice board from Resources placed on its map. Each step writes a line.
    public class GameBoot : MonoBehaviour
    {
        const string Prefix = "GameBoot: ";

        // The character list alone, so the run's scenario serves a single table.
        sealed class CharacterTable : MasterTableLoaderBase
        {
            readonly MasterTableEntry[] tables = { new MasterTableEntry(typeof(MasterTable268)) };

            public override MasterTableEntry[] GetTables()
            {
                return tables;
            }
        }

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        static string Number(long value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        IEnumerator Start()
        {
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            NetSettings settings = AppRoot.Instance.Settings;
            Say("settings for version " + Number(settings.downloaded.app_version) + ", town set " + Number(settings.GetField(NetSettingsKey.TownSet)));
            Say("device login done");
            Say("server time offset " + Number(TimeUtil.ServerOffset));

            CharacterTable characters = new CharacterTable();
            AbstractDownloader.ResultCode tableResult = AbstractDownloader.ResultCode.Success;
            characters.Start(settings, code => tableResult = code);
            while (characters.Busy)
                yield return null;
            MasterTable268 list = characters.Get<MasterTable268>();
            Say("master table " + (int)tableResult + ", " + (list != null ? Number(list.Count) + " characters, first " + Number(list.GetAt(0).id) : "none"));
            if (list == null)
                yield break;

            AbstractDownloader.ResultCode setResult = AbstractDownloader.ResultCode.Success;
            AppRoot.Instance.IconLoader.Start(settings, code => setResult = code);
            while (AppRoot.Instance.IconLoader.Busy)
                yield return null;
            Say("town set " + (int)setResult);
            if (setResult != AbstractDownloader.ResultCode.Success)
                yield break;

            // No grid is built here, which would give the camera's controller the map's bounds:
            // the run gives them, so the view stays over the town's centre.
            CameraController.ViewBounds = new Vector4(MapManager.BoundsMinX, MapManager.BoundsMinY, MapManager.BoundsMaxX, MapManager.BoundsMaxY);
            Application.LoadLevel(GameNames.Scenes.Town);
            while (Application.loadedLevelName != GameNames.Scenes.Town)
                yield return null;
            Transform map = GameObject.Find(GameNames.Objects.TownRoot + "/" + GameNames.Objects.TownMap).transform;

            Object lamp = null;
            bool answered = false;
            AppRoot.Instance.IconLoader.LoadAsset(GameNames.Bundles.TownProps, (asset, broken) => { lamp = broken ? null : asset; answered = true; });
            while (!answered)
                yield return null;
            Object board = Resources.Load(GameNames.Resources.NoticeBoard);
            Say("town props " + (lamp != null ? lamp.name : "missing") + ", notice board " + (board != null ? board.name : "missing"));
            if (lamp == null || board == null)
                yield break;
            Place(board, map, GameNames.Objects.NoticeBoard);
            Place(lamp, map, GameNames.Objects.TownLamp);
            Say("town ready");
        }

        // A copy of the prefab under the map, keeping the prefab's own place and name.
        static void Place(Object prefab, Transform map, string name)
        {
            GameObject copy = (GameObject)Instantiate(prefab);
            copy.name = name;
            Vector3 position = copy.transform.localPosition;
            copy.transform.parent = map;
            copy.transform.localPosition = position;
        }
    }
}
