using RivizAdudiv;

// The account-link prompt's scene. Whether its prompt is due is decided here; until the prompt
// itself exists it never is.
public class AccountLinkScreen : MonoBehaviour
{
    public static bool ShouldShow()
    {
        return false;
    }
}
