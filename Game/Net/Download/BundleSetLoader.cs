using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace Lum.Net
{
    // One set of asset bundles in a folder: brought up to date from the server when the set's
    // version changes, loaded on demand and cached by name until a batch unload drops them.
    public class BundleSetLoader : AbstractDownloader
    {
        // The set's folder on the server, after the version.
        public const string SetFolder = "bdl";
        public const string ListName = "filelist.json";
        public const string RequestTag = "LumBundleSetDownloads";

        int version;
        NetSettingsKey kind;
        string request_tag = RequestTag;
        Dictionary<string, AssetBundle> bundle_cache = new Dictionary<string, AssetBundle>();
        string folder;
        // The set ships in the application package instead of being downloaded.
        readonly bool packaged;
        NetSettings settings;

        // Creations under way across every loader: a batch unload must meet no half-made entry.
        static int single_load_running;
        static bool batch_unload_running;

        public BundleSetLoader(NetSettingsKey kind, string folder, bool packaged = false)
        {
            this.kind = kind;
            this.folder = folder;
            this.packaged = packaged;
        }

        public string Folder
        {
            get { return folder; }
            set { folder = value; }
        }

        public NetSettingsKey Kind
        {
            get { return kind; }
        }

        public bool Packaged
        {
            get { return packaged; }
        }

        public int Version
        {
            get { return version; }
        }

        public static bool SingleLoadRunning
        {
            get { return single_load_running > 0; }
        }

        public static bool BatchUnloadRunning
        {
            get { return batch_unload_running; }
        }

        // A pass under way ends at its next frame without calling back.
        int pass;

        public override void Cancel()
        {
            LogUtil.Log("BundleSetLoader cancels the downloads of " + kind);
            if (VXNetConnectionManager.Instance != null)
                VXNetConnectionManager.Instance.CancelByTag(request_tag);
            if (Busy)
            {
                ++pass;
                Busy = false;
            }
        }

        public virtual void Start(NetSettings settings, Action<ResultCode> callback)
        {
            this.settings = settings;
            if (!settings.IsChanged(kind))
            {
                Call(callback, ResultCode.Success);
                return;
            }
            if (string.IsNullOrEmpty(settings.GetDataUrl()))
            {
                Call(callback, ResultCode.NoDataUrl);
                return;
            }
            version = settings.GetField(kind);
            Download(callback);
        }

        public string BuildQuery()
        {
            return settings.GetDataUrl() + DownloadPaths.DataPath + kind.ToString() + DownloadPaths.Separator +
                   version.ToString() + DownloadPaths.Separator + SetFolder;
        }

        public override void Download(Action<ResultCode> callback)
        {
            try
            {
                Directory.CreateDirectory(folder);
            }
            catch (Exception e)
            {
                LogUtil.Log("BundleSetLoader cannot make its folder " + folder + ": " + e.Message);
                Result = ResultCode.WriteFailed;
                Call(callback, Result);
                return;
            }
            Busy = true;
            Result = ResultCode.Success;
            int thisPass = ++pass;
            if (VXNetConnectionManager.Instance == null)
            {
                LogUtil.Log("BundleSetLoader: no connection manager for the file list of " + kind);
                End(ResultCode.TransferError, callback);
                return;
            }
            VXNetConnectionManager.Instance.RequestGet(request_tag, DownloadPriorities.Get(DownloadCategory.AssetBundle),
                                                       BuildQuery() + ListName, DownloadCategory.AssetBundle.ToString(),
                                                       connection => OnList(connection, thisPass, callback), null);
        }

        void OnList(VXNetConnection connection, int thisPass, Action<ResultCode> callback)
        {
            if (thisPass != pass)
                return;
            if (connection.HasError())
            {
                End(connection.IsTimedOut ? ResultCode.TransferTimeout : ResultCode.TransferError, callback);
                return;
            }
            BundleFileList list = new BundleFileList();
            if (!list.Parse(connection.GetBytes()))
            {
                LogUtil.Log("BundleSetLoader: the file list of " + kind + " does not parse");
                End(ResultCode.TransferError, callback);
                return;
            }
            if (!HasRoomFor(list, SysDevice.GetFreeSize()))
            {
                End(ResultCode.NotEnoughStorage, callback);
                return;
            }
            CoroutineHost.Run(FetchFiles(list, thisPass, callback));
        }

        // Twice the whole list, summed and doubled in 64 bits so that large sets cannot wrap past
        // the check.
        public static bool HasRoomFor(BundleFileList list, long freeBytes)
        {
            long needed = 0;
            foreach (BundleFileEntry entry in list.entries.Values)
                needed += entry.size;
            return needed * 2 <= freeBytes;
        }

        void End(ResultCode code, Action<ResultCode> callback)
        {
            Busy = false;
            Result = code;
            Call(callback, code);
        }

        string LocalPath(string name)
        {
            return folder + DownloadPaths.Separator + TextUtil.HashName(name);
        }

        IEnumerator FetchFiles(BundleFileList list, int thisPass, Action<ResultCode> callback)
        {
            DoneCount = 0;
            Items.Clear();
            Result = ResultCode.Success;
            TotalCount = list.entries.Count;
            List<KeyValuePair<string, BundleFileEntry>> files = new List<KeyValuePair<string, BundleFileEntry>>(list.entries);
            foreach (KeyValuePair<string, BundleFileEntry> file in files)
                Items.Add(new DownloadItem(TextUtil.HashName(file.Key), 0.0f));
            foreach (KeyValuePair<string, BundleFileEntry> file in files)
            {
                if (thisPass != pass)
                    yield break;
                GC.Collect();
                string path = LocalPath(file.Key);
                string hashed = TextUtil.HashName(file.Key);
                if (HasDigest(path, file.Value.digest))
                {
                    DoneCount = DoneCount + 1;
                    SetProgress(hashed, 1.0f);
                    yield return null;
                    continue;
                }
                LogUtil.Log("BundleSetLoader fetches " + file.Key + " as " + hashed);
                string name = file.Key;
                BundleFileEntry entry = file.Value;
                if (VXNetConnectionManager.Instance == null)
                {
                    LogUtil.Log("BundleSetLoader: no connection manager for " + name);
                    Result = ResultCode.TransferError;
                    break;
                }
                VXNetConnectionManager.Instance.RequestGet(request_tag, DownloadPriorities.Get(DownloadCategory.AssetBundle),
                                                           BuildQuery() + DownloadPaths.Separator + name,
                                                           DownloadCategory.AssetBundle.ToString(),
                                                           connection => OnFile(connection, thisPass, name, entry),
                                                           connection => CoroutineHost.Run(TrackProgress(connection, hashed)));
                yield return null;
            }
            while (thisPass == pass && DoneCount != TotalCount && Result == ResultCode.Success)
                yield return null;
            if (thisPass != pass)
                yield break;
            Busy = false;
            Call(callback, Result);
        }

        static bool HasDigest(string path, string digest)
        {
            try
            {
                if (!File.Exists(path))
                    return false;
                return string.Equals(TextUtil.Md5Hex(File.ReadAllBytes(path)), digest, StringComparison.Ordinal);
            }
            catch (Exception e)
            {
                LogUtil.Log("BundleSetLoader cannot read " + path + ": " + e.Message);
                return false;
            }
        }

        void OnFile(VXNetConnection connection, int thisPass, string name, BundleFileEntry entry)
        {
            if (thisPass != pass)
                return;
            if (connection.HasError())
            {
                Result = connection.IsTimedOut ? ResultCode.TransferTimeout : ResultCode.TransferError;
                return;
            }
            byte[] bytes = connection.GetBytes() ?? new byte[0];
            if (!string.Equals(TextUtil.Md5Hex(bytes), entry.digest, StringComparison.Ordinal))
            {
                LogUtil.Log("BundleSetLoader: the digest of " + name + " differs");
                Result = ResultCode.DigestMismatch;
                return;
            }
            try
            {
                File.WriteAllBytes(LocalPath(name), bytes);
            }
            catch (Exception e)
            {
                LogUtil.Log("BundleSetLoader cannot write " + name + ": " + e.Message);
                Result = ResultCode.WriteFailed;
                return;
            }
            DoneCount = DoneCount + 1;
            SetProgress(TextUtil.HashName(name), 1.0f);
        }

        void SetProgress(string hashed, float progress)
        {
            DownloadItem item = FindItem(hashed);
            if (item != null)
                item.progress = progress;
        }

        IEnumerator TrackProgress(VXNetConnection connection, string hashed)
        {
            DownloadItem item = FindItem(hashed);
            if (item == null)
                yield break;
            while (item.progress < 1.0f)
            {
                if (connection == null || connection.HasError() || connection.Www == null)
                    yield break;
                item.progress = connection.Www.progress;
                yield return null;
            }
        }

        public virtual void LoadAsset(string name, Action<Object, bool> callback)
        {
            string hashed = string.IsNullOrEmpty(name) ? null : TextUtil.HashName(name);
            LogUtil.Log("BundleSetLoader loads " + name + " as " + hashed);
            if (string.IsNullOrEmpty(hashed))
            {
                if (callback != null)
                    callback(null, true);
                return;
            }
            CoroutineHost.Run(LoadRoutine(name, folder + DownloadPaths.Separator + hashed, callback));
        }

        IEnumerator LoadRoutine(string name, string path, Action<Object, bool> callback)
        {
            while (batch_unload_running)
                yield return null;
            if (bundle_cache.ContainsKey(name))
            {
                AssetBundle cached;
                while (bundle_cache.TryGetValue(name, out cached) && cached == null)
                    yield return null;
                // The first load failed and took its entry away.
                if (cached == null)
                {
                    if (callback != null)
                        callback(null, true);
                    yield break;
                }
                LogUtil.Log("BundleSetLoader has " + name + " cached");
                bool broken;
                Object main = MainAssetOf(cached, name, out broken);
                if (callback != null)
                    callback(main, broken);
                yield break;
            }
            if (!File.Exists(path))
            {
                if (callback != null)
                    callback(null, true);
                yield break;
            }
            ++single_load_running;
            bundle_cache[name] = null;
            AssetBundle bundle = null;
            if (Time.captureFramerate > 0)
            {
                // A recorded run must see each answer on the same frame on every machine: the
                // bundle is made at once and handed out the next frame.
                bundle = CreateNow(path);
                yield return null;
            }
            else
            {
                AssetBundleCreateRequest request = null;
                try
                {
                    request = AssetBundle.CreateFromMemory(File.ReadAllBytes(path));
                }
                catch (Exception e)
                {
                    LogUtil.Log("BundleSetLoader cannot read " + path + ": " + e.Message);
                }
                while (request != null && !request.isDone)
                    yield return null;
                bundle = request != null ? request.assetBundle : null;
            }
            bool failed = true;
            Object asset = bundle != null ? MainAssetOf(bundle, name, out failed) : null;
            if (bundle == null)
                bundle_cache.Remove(name);
            else
                bundle_cache[name] = bundle;
            --single_load_running;
            if (callback != null)
                callback(asset, failed);
        }

        static AssetBundle CreateNow(string path)
        {
            try
            {
                return AssetBundle.CreateFromMemoryImmediate(File.ReadAllBytes(path));
            }
            catch (Exception e)
            {
                LogUtil.Log("BundleSetLoader cannot read " + path + ": " + e.Message);
                return null;
            }
        }

        static Object MainAssetOf(AssetBundle bundle, string name, out bool failed)
        {
            failed = false;
            try
            {
                return bundle.mainAsset;
            }
            catch (Exception e)
            {
                LogUtil.Log("BundleSetLoader: " + name + " has no main asset: " + e.Message);
                failed = true;
                return null;
            }
        }

        public IEnumerator UnloadExcept(ICollection<string> keep)
        {
            if (bundle_cache.Count == 0)
            {
                LogUtil.Log("BundleSetLoader unloads " + bundle_cache.Count + " bundles");
                yield break;
            }
            while (single_load_running > 0)
                yield return null;
            batch_unload_running = true;
            List<string> dropped = new List<string>();
            foreach (KeyValuePair<string, AssetBundle> entry in bundle_cache)
            {
                if (keep != null && keep.Contains(entry.Key))
                    continue;
                if (entry.Value != null)
                    entry.Value.Unload(false);
                dropped.Add(entry.Key);
            }
            foreach (string name in dropped)
                bundle_cache.Remove(name);
            LogUtil.Log("BundleSetLoader unloads " + dropped.Count + " bundles");
            AsyncOperation release = Resources.UnloadUnusedAssets();
            while (release != null && !release.isDone)
                yield return null;
            batch_unload_running = false;
        }

        static void Call(Action<ResultCode> callback, ResultCode code)
        {
            if (callback != null)
                callback(code);
        }
    }
}
