using RivizAdudiv;

namespace DurozUIScroll
{
    // Gives its widget a trigger box of the widget's size at Start, so touches reach the row.
    public class FitOnStart : MonoBehaviour
    {
        void Start()
        {
            UIUtil.FitBoxCollider(gameObject);
        }
    }
}
