using System;
using System.Globalization;
using System.IO;

// The folders the game keeps its files in, chosen once per run from the platform's folders and
// made on first use. From system 8 on the base is the persistent data folder (the application's
// "Documents"), and the cache sits beside it; older systems keep everything beside the bundle.
public static class FilePaths
{
    // The persistent data folder's own name with its separator: the cache sits beside it.
    const int DocumentsNameLength = 10;
    // The data folder's own name with its separator, on the older systems.
    const int DataFolderNameLength = 5;
    const string DataSubPath = "/LumData";
    const string CacheSubPath = "/Library/Caches/LumCache";
    const string DocumentsSubPath = "/LumDocuments";
    const string CacheFileSubPath = "/LumFiles";
    const string RawDataUrlPrefix = "file://";
    const string RawDataSubFolder = "/Raw";
    const string LogPrefix = "FilePaths ";

    internal sealed class Layout
    {
        public string Base;
        public string Data;
        public string Cache;
        public string Documents;
        public string CacheFile;
    }

    static Layout layout;

    public static string GetBaseFolder()
    {
        return Folders().Base;
    }

    // The game's own data (the local save files).
    public static string GetDataPath()
    {
        return Folders().Data;
    }

    // Downloaded and cached data; excluded from device backups when it is made.
    public static string GetCachePath()
    {
        return Folders().Cache;
    }

    public static string GetCacheFile()
    {
        return Folders().CacheFile;
    }

    public static string GetDocumentsPath()
    {
        return Folders().Documents;
    }

    public static string GetRawDataUrl()
    {
        return RawDataUrlPrefix + RivizAdudiv.Application.dataPath + RawDataSubFolder;
    }

    public static float GetOsMajorVersion()
    {
        return ParseOsMajorVersion(RivizAdudiv.SystemInfo.operatingSystem);
    }

    // The digits before the first full stop once the system's name is taken off; -1 when they
    // do not read as a number (the older layout is used then). The name is what comes before
    // the last space: a device says "iPhone OS 8.0", this player the host's kernel name.
    internal static float ParseOsMajorVersion(string description)
    {
        if (description == null)
            return -1;
        string text = description.Substring(description.LastIndexOf(' ') + 1);
        int stop = text.IndexOf('.');
        if (stop >= 0)
            text = text.Substring(0, stop);
        float version;
        if (!float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out version))
            return -1;
        return version;
    }

    internal static Layout ComputeLayout(float osVersion, string persistentPath, string dataPath)
    {
        Layout result = new Layout();
        if (osVersion >= 8)
        {
            if (string.IsNullOrEmpty(persistentPath) || persistentPath.Length <= DocumentsNameLength)
                throw new IOException("The application has no persistent data folder for its cache");
            result.Base = persistentPath;
            result.Data = persistentPath;
            result.Cache = persistentPath.Substring(0, persistentPath.Length - DocumentsNameLength) + CacheSubPath;
        }
        else
        {
            if (string.IsNullOrEmpty(dataPath) || dataPath.Length <= DataFolderNameLength)
                throw new IOException("The application has no data folder to keep its files beside");
            string bundleFolder = dataPath.Substring(0, dataPath.Length - DataFolderNameLength);
            int slash = bundleFolder.LastIndexOf('/');
            result.Base = slash >= 0 ? bundleFolder.Substring(0, slash) : bundleFolder;
            result.Data = persistentPath + DataSubPath;
            result.Cache = result.Base + CacheSubPath;
        }
        result.Documents = result.Base + DocumentsSubPath;
        result.CacheFile = result.Cache + CacheFileSubPath;
        return result;
    }

    static Layout Folders()
    {
        if (layout == null)
        {
            float version = GetOsMajorVersion();
            string persistent = RivizAdudiv.Application.persistentDataPath;
            string data = RivizAdudiv.Application.dataPath;
            Layout chosen = ComputeLayout(version, persistent, data);
            LogUtil.Log(LogPrefix + "base folder: " + chosen.Base);
            LogUtil.Log(LogPrefix + "system " + RivizAdudiv.SystemInfo.operatingSystem + ", data folder " + data +
                        ", persistent data folder " + persistent);
            EnsureFolders(chosen);
            layout = chosen;
        }
        return layout;
    }

    // The backup exclusion goes only on a cache folder made here.
    internal static void EnsureFolders(Layout folders)
    {
        if (!Directory.Exists(folders.Cache))
        {
            Directory.CreateDirectory(folders.Cache);
            RivizAdudiv.iPhone.SetNoBackupFlag(folders.Cache);
        }
        if (!Directory.Exists(folders.CacheFile))
            Directory.CreateDirectory(folders.CacheFile);
        if (!Directory.Exists(folders.Data))
            Directory.CreateDirectory(folders.Data);
        LogUtil.Log(LogPrefix + "documents " + folders.Documents + ", cache " + folders.Cache + ", data " + folders.Data);
    }
}
