// The game's configuration values. The key texts are settings whose defaults are what the game
// server's build expects; a build for another server sets its own before first use. No log line
// shows them.
public static class GameConfig
{
    // The application id handed to the Facebook binding; set by the game's configuration.
    public static string FacebookAppText = "";
    // DES key and IV of the saved request queue: 8 characters whose UTF-8 bytes are no weak or
    // semi-weak DES key.
    public static string QueueKeyText = "Lq7#pZ2m";
    // The shared data key of downloaded settings and master data (64 characters); it must not
    // derive a weak TripleDES key.
    public static string MasterKeyText = "wrMVGvZU2BVX9BphipXn4jK5ouxi6APnJ4998aUz3Eq7Dm55sZ9XzofdFeNS76ts";
}
