using System;
using System.Globalization;
using RivizAdudiv;

// Texts of the text table filled with their {0}, {1} ... arguments. A missing key gives the key
// itself; a text whose placeholders do not match its arguments is shown as it is.
public static class TextFormat
{
    // A town item's name: the key of the prefix and the id in six hex digits.
    public const string ItemNamePrefix = "item_name_";
    public const string ItemIdFormat = "X6";

    public static string ItemName(uint id)
    {
        return Text(ItemNamePrefix + ItemKey(id));
    }

    public static string ItemKey(uint id)
    {
        return id.ToString(ItemIdFormat, CultureInfo.InvariantCulture);
    }

    public static string Text(string key)
    {
        return TextTable.HasInstance ? TextTable.Instance.Get(key) : key;
    }

    public static string Of(string key, params object[] arguments)
    {
        string text = Text(key);
        if (arguments == null || arguments.Length == 0)
            return text;
        try
        {
            return string.Format(CultureInfo.InvariantCulture, text, arguments);
        }
        catch (FormatException)
        {
            Debug.LogWarning("TextFormat: the text of " + key + " does not take " + arguments.Length + " arguments");
            return text;
        }
    }
}
