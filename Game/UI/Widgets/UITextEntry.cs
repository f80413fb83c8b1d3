using RivizAdudiv;

// The editable text field; the UI camera asks a selection for one to tell typing from key
// navigation.
public class UITextEntry : MonoBehaviour
{
    // The character to insert for c typed after text, or 0 to drop it.
    public delegate char Validator(string text, char c);

    public Validator validator;
}
