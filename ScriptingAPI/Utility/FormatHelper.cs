namespace RivizAdudiv
{
    // The composite formatting behind the engine types' ToString forms, with no format provider.
    internal sealed class FormatHelper
    {
        public static string Format(string format, params object[] args)
        {
            return string.Format(format, args);
        }
    }
}
