// The player's cached server records and the ids screens share.
public static class UserData
{
    // The signed-in Game Center player's id, or empty.
    public static string GameCenterId = "";

    // Object slots screens hand data to each other through.
    public static object SharedA;
    public static object SharedB;
}
