using RivizAdudiv;

// The editable text field; the UI camera asks a selection for one to tell typing from key
// navigation.
public class UITextEntry : MonoBehaviour
{
}
