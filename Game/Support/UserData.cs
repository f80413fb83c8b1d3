// The player's cached server records and the ids screens share.
public static class UserData
{
    // The signed-in Game Center player's id, or empty.
    public static string GameCenterId = "";

    // The latest record of class code 2: level and experience.
    public static LumNetMsg91 Code2Data;

    // Object slots screens hand data to each other through.
    public static object SharedA;
    public static object SharedB;

    // The signed-in player's id, empty when none is signed in.
    public static void GetGameCenterId()
    {
        GameCenterId = "";
        if (GameCenter.IsLogin())
            GameCenterId = GameCenter.GetUserId();
    }

    // Whether the id is the signed-in player the game remembered.
    public static bool IsOwnGameCenterId(string id)
    {
        if (!GameCenter.IsLogin() || string.IsNullOrEmpty(GameCenterId))
            return false;
        return string.Equals(id, GameCenterId, System.StringComparison.Ordinal);
    }
}
