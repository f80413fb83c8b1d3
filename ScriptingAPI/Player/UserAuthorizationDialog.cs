namespace RivizAdudiv
{
    // The behaviour of the hidden dialog object the engine makes while an authorization request
    // is pending; the game's own code does not create it. Its window arrives with the
    // immediate-mode GUI layout.
    public sealed class UserAuthorizationDialog : MonoBehaviour
    {
        const int kWidth = 385;
        const int kHeight = 155;
        const string kIconName = "UserAuthorizationWarning";

#pragma warning disable 414
        Rect windowRect;
        Texture2D warningIcon;
#pragma warning restore 414

        void Start()
        {
            warningIcon = Resources.GetBuiltinResource(typeof(Texture2D), kIconName) as Texture2D;
            // A screen that cannot show the question gets no as the answer; the window is placed anyway.
            if (Screen.width < kWidth || Screen.height < kHeight)
            {
                Debug.LogError("Screen is too small to display the user authorization dialog. Authorization denied.");
                Application.ReplyToUserAuthorizationRequest(false);
            }
            windowRect = new Rect(Screen.width / 2 - kWidth / 2, Screen.height / 2 - kHeight / 2, kWidth, kHeight);
        }
    }
}
