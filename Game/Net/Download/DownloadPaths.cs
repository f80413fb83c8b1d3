namespace Lum.Net
{
    // The texts the data downloads build their URLs and cache paths from.
    public static class DownloadPaths
    {
        // After the settings' data URL, before the set's key name.
        public const string DataPath = "/lum/files/";
        // Between the parts of a URL and between folder and file names.
        public const string Separator = "/";
    }
}
