using RivizAdudiv;

namespace DurozUIText
{
    // Puts the label on its object on the pixel grid at the font's size, as a designer's
    // "make pixel perfect" would.
    public class SnapOnStart : MonoBehaviour
    {
        void Start()
        {
            GetComponent<UIWidget>().SnapToPixels();
        }
    }
}
