namespace RivizAdudiv
{
    // The behaviour of the hidden dialog object the engine makes while an authorization request
    // is pending; the game's own code does not create it. Its window arrives with the
    // immediate-mode GUI layout.
    public sealed class UserAuthorizationDialog : MonoBehaviour
    {
    }
}
