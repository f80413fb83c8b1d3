namespace RivizAdudiv
{
    // The one composite formatting of the value types' texts; the current culture applies.
    internal sealed class FormatHelper
    {
        public static string Format(string format, params object[] args)
        {
            return string.Format(format, args);
        }
    }
}
