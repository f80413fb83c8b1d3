// How the player signed in during this run: 0 not yet.
public static class LoginRequest
{
    public static int login_kind;

    public static bool IsSignedIn { get { return login_kind != 0; } }
}
