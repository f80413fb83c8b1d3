using RivizAdudiv;

namespace DurozUIScreen
{
    // Gives the widget's object a trigger box fitted to the widget, as a designer would.
    public class FitOnStart : MonoBehaviour
    {
        void Start()
        {
            UIUtil.FitBoxCollider(gameObject);
        }
    }
}
