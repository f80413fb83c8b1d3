using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using CorvanVX.Duroz.Net;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the master data loader for its hosted tests and records, with the frame number,
    // its callbacks and the requests it queued.
    public static class MasterDataProbe
    {
        static MasterTableLoader s_Loader = new MasterTableLoader();
        static List<string> s_Events = new List<string>();
        static bool s_Watching;

        public static void Reset()
        {
            s_Loader = new MasterTableLoader();
            s_Events.Clear();
            if (!s_Watching && VXNetConnectionManager.Instance != null)
            {
                VXNetConnectionManager.Instance.RequestStarting += info => s_Events.Add(Time.frameCount + " request " + info.Tag + " " + info.Group + " " + info.Priority + " " + info.Url);
                s_Watching = true;
            }
        }

        public static void Forget()
        {
            s_Watching = false;
        }

        static NetSettingsRecord Record(string dataUrl, int version)
        {
            NetSettingsRecord record = new NetSettingsRecord();
            record.data_url = dataUrl;
            record.key0_version = version;
            // Another key's version differs: only key 0 decides.
            record.key1_version = version + 1;
            return record;
        }

        // Settings downloaded with the version and the data URL, beside a stored record of the
        // other version (none for -1).
        public static void Start(string dataUrl, int version, int storedVersion)
        {
            NetSettings settings = new NetSettings();
            settings.downloaded = Record(dataUrl, version);
            settings.cached = storedVersion < 0 ? null : Record(dataUrl, storedVersion);
            s_Loader.Start(settings, result => s_Events.Add(Time.frameCount + " callback " + (int)result + " busy=" + s_Loader.Busy));
        }

        public static string TakeEvents()
        {
            string all = string.Join("\n", s_Events.ToArray());
            s_Events.Clear();
            return all;
        }

        public static string State()
        {
            return "busy=" + s_Loader.Busy + " done=" + s_Loader.DoneCount + "/" + s_Loader.TotalCount + " result=" + (int)s_Loader.Result +
                   " progress=" + s_Loader.GetTotalProgress().ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        public static void Cancel()
        {
            s_Loader.Cancel();
        }

        public static string CacheFolder()
        {
            return s_Loader.GetCacheFolder();
        }

        // The registry's names and file names, one "name file" line each, in order.
        public static string Registry()
        {
            return string.Join("\n", s_Loader.GetTables().Select(e => e.name + " " + e.file_name).ToArray());
        }

        // Each table's row count in registry order, "-" for one not loaded.
        public static string Loaded()
        {
            return string.Join(" ", s_Loader.GetTables().Select(e => e.table == null ? "-" : RowCount(e.table)).ToArray());
        }

        static string RowCount(IMsgPack table)
        {
            Array rows = table.GetType().GetField("rows").GetValue(table) as Array;
            return rows == null ? "0" : rows.Length.ToString();
        }

        // A loader as at the next start: nothing loaded until LoadAllFromCache.
        public static void Restart()
        {
            s_Loader = new MasterTableLoader();
        }

        public static void LoadAllFromCache()
        {
            s_Loader.LoadAllFromCache();
        }

        // Lookups through Get, for the cases to compare with their scenario rows.
        public static string Lookups()
        {
            MasterTable327 levels = s_Loader.Get<MasterTable327>();
            MasterTable268 characters = s_Loader.Get<MasterTable268>();
            MasterTable311 words = s_Loader.Get<MasterTable311>();
            return "level(150)=" + (levels == null ? "null" : levels.LevelForExp(150).ToString()) +
                   " kind(0x600001)=" + (characters == null || characters.FindById(0x600001) == null ? "null" : ((int)characters.FindById(0x600001).GetKind()).ToString()) +
                   " word=" + (words == null ? "null" : words.rows[0].text) +
                   " unregistered=" + (s_Loader.Get<MasterTable291>() == null ? "null" : "table");
        }
    }
}
