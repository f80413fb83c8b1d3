// What the three social sign-in components share: the texts they show and where they go when
// the device has no network.
public static class SocialSignIn
{
    // The key the game's network layer shows when it has no server address.
    public const string NoNetworkMessageKey = "net_error_no_connection";
    // The scene the game restarts from after that message.
    public const string NoNetworkScene = "Title";
    // Asked when the service account is linked to another game account.
    public const string RelinkQuestionKey = "social_relink_question";
    public const float NoNetworkFadeSeconds = 0.5f;
}
