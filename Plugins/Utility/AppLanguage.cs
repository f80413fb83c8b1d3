using System;
using System.Reflection;
using RivizAdudiv;

// The languages the game has texts for, named as the engine names device languages. Japanese
// first: it is the game's own language and the answer for a device language it does not list.
public enum GameLanguage
{
    Japanese = 0,
    English = 1,
}

public static class AppLanguage
{
    // The game language of the device's language by name, in declaration order; 0 when the
    // game does not list it.
    public static int FromSystemLanguage()
    {
        string name = Application.systemLanguage.ToString();
        foreach (FieldInfo member in typeof(GameLanguage).GetFields(BindingFlags.Public | BindingFlags.Static))
        {
            if (string.Equals(member.Name, name, StringComparison.Ordinal))
                return (int)member.GetValue(null);
        }
        return 0;
    }
}
