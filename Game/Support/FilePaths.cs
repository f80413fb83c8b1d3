using System;
using System.IO;

// The folders the game keeps its files in, chosen once per run from the persistent data folder
// (the application's "Documents") and made on first use.
public static class FilePaths
{
    // The persistent data folder's own name with its separator: the cache sits beside it.
    const int DocumentsNameLength = 10;
    const string CacheSubPath = "/Library/Caches/LumCache";

    static string cachePath;

    // Downloaded and cached data; excluded from device backups when it is made.
    public static string GetCachePath()
    {
        if (cachePath != null)
            return cachePath;
        string persistent = RivizAdudiv.Application.persistentDataPath;
        if (string.IsNullOrEmpty(persistent) || persistent.Length <= DocumentsNameLength)
            throw new IOException("The application has no persistent data folder for its cache");
        string path = persistent.Substring(0, persistent.Length - DocumentsNameLength) + CacheSubPath;
        if (!Directory.Exists(path))
        {
            Directory.CreateDirectory(path);
            RivizAdudiv.iPhone.SetNoBackupFlag(path);
        }
        LogUtil.Log("Cache folder: " + path);
        cachePath = path;
        return path;
    }
}
