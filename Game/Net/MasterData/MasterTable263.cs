namespace Lum.Net
{
    // Puts the downloaded master tables in force: every table reads its file anew.
    public static class MasterTable263
    {
        public static void ApplyAll(MasterTableLoaderBase loader)
        {
            if (loader != null)
                loader.LoadAllFromCache();
        }
    }
}
