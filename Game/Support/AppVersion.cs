// The client's version numbers. The server reads Major and Minor from every request (as one
// text, Major then Minor); Build travels nowhere.
public static class AppVersion
{
    public static readonly int Major = 30;
    public static readonly int Minor = 11;
    public static readonly int Build = 10;
}
