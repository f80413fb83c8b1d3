using System;
using System.Collections;
using System.IO;
using CorvanVX.Duroz.Net;
using RivizAdudiv;

namespace Lum.Net
{
    // Fetches a set of master table files when the settings' version of the set changed (or a
    // file is missing from the cache), keeps the files in a cache folder and hands the decoded
    // tables out by type.
    public class MasterTableLoaderBase : AbstractDownloader
    {
        // Marks this loader's requests in the connection queue.
        public const string RequestTag = "MasterLoader";

        int version;
        NetSettingsKey kind = NetSettingsKey.MasterData;
        string cache_folder;
        string request_tag = RequestTag;
        // Those of the last Start: the data URL comes from them.
        NetSettings settings;
        // The latest pass; a cancelled one ignores what still arrives for it.
        Pass pass;

        sealed class Pass
        {
            public bool Cancelled;
        }

        public int Version
        {
            get { return version; }
        }

        public NetSettingsKey Kind
        {
            get { return kind; }
        }

        // Queued and running requests of the loader go, and so does a running pass: busy
        // clears, no callback comes.
        public override void Cancel()
        {
            if (VXNetConnectionManager.Instance != null)
                VXNetConnectionManager.Instance.CancelByTag(request_tag);
            if (pass != null)
            {
                pass.Cancelled = true;
                pass = null;
            }
            Busy = false;
        }

        public virtual void Start(NetSettings settings, Action<ResultCode> callback)
        {
            this.settings = settings;
            if (settings == null)
                return;
            if (!settings.IsChanged(kind) && (settings.downloaded == null || IsCacheComplete()))
                return;
            version = settings.GetField(kind);
            Download(callback);
        }

        public virtual MasterTableEntry[] GetTables()
        {
            return null;
        }

        public override void Download(Action<ResultCode> callback)
        {
            MasterTableEntry[] tables = GetTables();
            if (tables == null || tables.Length == 0)
            {
                Finish(callback, ResultCode.Success);
                return;
            }
            string dataUrl = settings != null ? settings.GetDataUrl() : null;
            if (string.IsNullOrEmpty(dataUrl))
            {
                Finish(callback, ResultCode.NoDataUrl);
                return;
            }
            // What an earlier pass still has on the way would count into this one.
            if (pass != null)
                Cancel();
            Busy = true;
            Result = ResultCode.Success;
            TotalCount = tables.Length;
            DoneCount = 0;
            Items.Clear();
            try
            {
                PrepareCacheFolder();
            }
            catch (Exception error)
            {
                Debug.LogError("MasterTableLoader: the cache folder cannot be made ready: " + error.Message);
                Busy = false;
                Finish(callback, ResultCode.WriteFailed);
                return;
            }
            pass = new Pass();
            CoroutineHost.Run(DownloadRoutine(pass, tables, callback));
        }

        public string BuildQuery()
        {
            return (settings != null ? settings.GetDataUrl() : null) + DownloadPaths.DataPath + kind + DownloadPaths.Separator +
                   version.ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        public string GetCacheFolder()
        {
            if (cache_folder == null)
                cache_folder = FilePaths.GetCachePath() + DownloadPaths.Separator + TextUtil.HashName(kind.ToString());
            return cache_folder;
        }

        // Every cached file in turn; one that does not decode is logged and deleted, and its
        // table keeps the object it had.
        public void LoadAllFromCache()
        {
            MasterTableEntry[] tables = GetTables();
            if (tables == null)
                return;
            foreach (MasterTableEntry entry in tables)
            {
                string path = PathOf(entry);
                try
                {
                    if (!File.Exists(path))
                        continue;
                    entry.Load(File.ReadAllBytes(path));
                }
                catch (Exception error)
                {
                    Debug.LogError("MasterTableLoader: the cached table " + entry.name + " does not read: " + error.Message);
                    try
                    {
                        File.Delete(path);
                    }
                    catch (Exception deleteError)
                    {
                        Debug.LogError("MasterTableLoader: the cached table " + entry.name + " cannot be deleted: " + deleteError.Message);
                    }
                }
            }
        }

        // The loaded table whose holder class is T (matched by its name without namespace).
        public T Get<T>() where T : class
        {
            string name = typeof(T).Name;
            MasterTableEntry[] tables = GetTables();
            if (tables == null)
                return null;
            foreach (MasterTableEntry entry in tables)
            {
                if (string.Equals(entry.name, name, StringComparison.Ordinal))
                    return entry.table as T;
            }
            return null;
        }

        string PathOf(MasterTableEntry entry)
        {
            return GetCacheFolder() + DownloadPaths.Separator + entry.file_name;
        }

        bool IsCacheComplete()
        {
            MasterTableEntry[] tables = GetTables();
            if (tables == null)
                return true;
            try
            {
                foreach (MasterTableEntry entry in tables)
                {
                    if (!File.Exists(PathOf(entry)))
                        return false;
                }
            }
            catch (Exception error)
            {
                Debug.LogError("MasterTableLoader: the cache folder cannot be read: " + error.Message);
                return false;
            }
            return true;
        }

        void PrepareCacheFolder()
        {
            string folder = GetCacheFolder();
            if (!Directory.Exists(folder))
            {
                Directory.CreateDirectory(folder);
                return;
            }
            foreach (string file in Directory.GetFiles(folder))
                File.Delete(file);
        }

        static void Finish(Action<ResultCode> callback, ResultCode result)
        {
            if (callback != null)
                callback(result);
        }

        IEnumerator DownloadRoutine(Pass own, MasterTableEntry[] tables, Action<ResultCode> callback)
        {
            foreach (MasterTableEntry entry in tables)
                Request(own, entry);
            while (!own.Cancelled && DoneCount != TotalCount && Result == ResultCode.Success)
                yield return null;
            if (own.Cancelled)
                yield break;
            Busy = false;
            Finish(callback, Result);
        }

        void Request(Pass own, MasterTableEntry entry)
        {
            Items.Add(new DownloadItem(entry.name, 0.0f));
            string url = BuildQuery() + DownloadPaths.Separator + entry.file_name;
            VXNetConnectionManager manager = VXNetConnectionManager.Instance;
            if (manager == null)
            {
                Debug.LogError("MasterTableLoader: no connection queue for " + url);
                Result = ResultCode.TransferError;
                return;
            }
            manager.RequestGet(request_tag, DownloadPriorities.Get(DownloadCategory.MasterData), url, DownloadCategory.MasterData.ToString(),
                               connection => Completed(own, entry, connection),
                               connection => CoroutineHost.Run(WatchProgress(own, entry, connection)));
        }

        void Completed(Pass own, MasterTableEntry entry, VXNetConnection connection)
        {
            if (own.Cancelled)
                return;
            if (connection.HasError())
            {
                Result = connection.IsTimedOut ? ResultCode.TransferTimeout : ResultCode.TransferError;
                return;
            }
            byte[] bytes = connection.GetBytes();
            // Decoded before it is written: a file that does not decode is never cached.
            IMsgPack table;
            try
            {
                table = entry.Decode(bytes);
            }
            catch (Exception error)
            {
                Debug.LogError("MasterTableLoader: the table " + entry.name + " does not decode: " + error.Message);
                Result = ResultCode.WriteFailed;
                return;
            }
            try
            {
                File.WriteAllBytes(PathOf(entry), bytes);
            }
            catch (Exception error)
            {
                Debug.LogError("MasterTableLoader: the table " + entry.name + " is not written: " + error.Message);
                Result = ResultCode.WriteFailed;
                return;
            }
            entry.table = table;
            DoneCount++;
            DownloadItem item = FindItem(entry.name);
            if (item != null)
                item.progress = 1.0f;
        }

        IEnumerator WatchProgress(Pass own, MasterTableEntry entry, VXNetConnection connection)
        {
            DownloadItem item = FindItem(entry.name);
            if (item == null)
                yield break;
            while (item.progress < 1.0f)
            {
                if (own.Cancelled || connection == null || connection.IsDestroyed || connection.HasError())
                    yield break;
                item.progress = connection.Www.progress;
                yield return null;
            }
        }
    }

    // The master data: the registry of the 31 tables the game reads.
    public class MasterTableLoader : MasterTableLoaderBase
    {
        readonly MasterTableEntry[] tables;

        public MasterTableLoader()
        {
            Type[] types = {
                typeof(MasterTable268), typeof(MasterTable273), typeof(MasterTable275), typeof(MasterTable285),
                typeof(MasterTable309), typeof(MasterTable311), typeof(MasterTable313), typeof(MasterTable315),
                typeof(MasterTable317), typeof(MasterTable319), typeof(MasterTable323), typeof(MasterTable325),
                typeof(MasterTable327), typeof(MasterTable329), typeof(MasterTable331), typeof(MasterTable321),
                typeof(MasterTable271), typeof(MasterTable277), typeof(MasterTable279), typeof(MasterTable266),
                typeof(MasterTable283), typeof(MasterTable281), typeof(MasterTable287), typeof(MasterTable289),
                typeof(MasterTable295), typeof(MasterTable305), typeof(MasterTable307), typeof(MasterTable293),
                typeof(MasterTable297), typeof(MasterTable301), typeof(MasterTable303),
            };
            tables = new MasterTableEntry[types.Length];
            for (int i = 0; i < types.Length; i++)
                tables[i] = new MasterTableEntry(types[i]);
        }

        public override MasterTableEntry[] GetTables()
        {
            return tables;
        }
    }
}
