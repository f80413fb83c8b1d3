// The game's configuration values.
public static class GameConfig
{
    // The application id handed to the Facebook binding; set by the game's configuration.
    public static string FacebookAppText = "";
}
