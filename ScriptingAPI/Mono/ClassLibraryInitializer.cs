namespace RivizAdudiv
{
    // What the engine sets up in the class library once its assembly is loaded.
    internal sealed class ClassLibraryInitializer
    {
        static void Init()
        {
            DurozLogWriter.Init();
        }
    }
}
