using System;
using RivizAdudiv;

// The pause menu: a tap closes it and resumes the game.
public class MiniGameMenuButton : MonoBehaviour
{
    Action onClose;

    public void SetCloseCallback(Action close)
    {
        onClose = close;
    }

    public void OnClick()
    {
        Action close = onClose;
        onClose = null;
        Destroy(gameObject);
        if (close != null)
            close();
    }
}
