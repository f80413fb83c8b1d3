using RivizAdudiv;

// The input switch and the device language, for screens that have no toolkit object at hand.
public static class LanguageTextHelper
{
    public static void EnableInput()
    {
        UICamera.inputEnabled = true;
    }

    public static void DisableInput()
    {
        UICamera.inputEnabled = false;
    }

    public static void ApplySystemLanguage()
    {
        TextTable.Instance.SetLanguage(((GameLanguage)AppLanguage.FromSystemLanguage()).ToString());
    }
}
