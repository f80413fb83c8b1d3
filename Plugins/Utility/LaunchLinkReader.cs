using System;
using RivizAdudiv;

// The link the application was opened with, kept in the preferences by the link handler: the
// value of one parameter of its query.
public static class LaunchLinkReader
{
    // The preferences key the link handler stores the opening URL under.
    public const string PreferencesKey = "launch_link";

    // The parameter's value in the stored URL's query; empty when absent.
    public static string Read(string key, string name)
    {
        return ParameterOf(PlayerPrefs.GetString(key, ""), name);
    }

    // The first "name=value" of the query, its value unescaped; empty when the URL has none.
    public static string ParameterOf(string url, string name)
    {
        if (string.IsNullOrEmpty(url) || string.IsNullOrEmpty(name))
            return "";
        int start = url.IndexOf('?');
        if (start < 0)
            return "";
        string query = url.Substring(start + 1);
        int fragment = query.IndexOf('#');
        if (fragment >= 0)
            query = query.Substring(0, fragment);
        foreach (string pair in query.Split('&'))
        {
            int equals = pair.IndexOf('=');
            string key = equals >= 0 ? pair.Substring(0, equals) : pair;
            if (!string.Equals(Unescape(key), name, StringComparison.Ordinal))
                continue;
            return equals >= 0 ? Unescape(pair.Substring(equals + 1)) : "";
        }
        return "";
    }

    // A malformed escape is kept as it is.
    static string Unescape(string text)
    {
        try
        {
            return Uri.UnescapeDataString(text.Replace('+', ' '));
        }
        catch (UriFormatException)
        {
            return text;
        }
    }
}
