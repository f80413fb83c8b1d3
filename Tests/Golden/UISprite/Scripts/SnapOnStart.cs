using RivizAdudiv;

namespace DurozUISprite
{
    // Puts the sprite on its object on the pixel grid at its natural size, as a designer's
    // "make pixel perfect" would.
    public class SnapOnStart : MonoBehaviour
    {
        void Start()
        {
            GetComponent<UIWidget>().SnapToPixels();
        }
    }
}
