using RivizAdudiv;

namespace DurozUIInput
{
    // A button: its trigger box is fitted to its sprite at Start, a press darkens it and a tap
    // turns it the tapped colour, so the frame shows what the touch did.
    public class TapButton : MonoBehaviour
    {
        public Color pressedColor = new Color(0.5f, 0.5f, 0.5f, 1f);
        public Color tappedColor = new Color(1f, 0.8f, 0f, 1f);
        Color idleColor;

        void Start()
        {
            UIWidget widget = GetComponent<UIWidget>();
            idleColor = widget.GetColor();
            UIUtil.FitBoxCollider(gameObject);
        }

        void PressChanged(bool pressed)
        {
            GetComponent<UIWidget>().SetColor(pressed ? pressedColor : idleColor);
        }

        void Tapped()
        {
            idleColor = tappedColor;
            GetComponent<UIWidget>().SetColor(tappedColor);
        }
    }
}
