using System;
using RivizAdudiv;

// The popup that chooses a town area: it takes the asking kind (0 the area gate, 1 the
// placement screen) and gives the camera its input back when it closes.
public class AreaPopup : MonoBehaviour
{
    int kind;
    Action onClose;

    public int Kind { get { return kind; } }

    public void Open(int asking, Action closed)
    {
        kind = asking;
        onClose = closed;
    }

    public void Close()
    {
        CameraController.InputEnabled = true;
        Action closed = onClose;
        onClose = null;
        Destroy(gameObject);
        if (closed != null)
            closed();
    }
}
