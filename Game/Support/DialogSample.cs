using RivizAdudiv;

// Opens one dialog of each kind whose answers only write a log line.
public class DialogSample : MonoBehaviour
{
    public void OpenMessage()
    {
        ResourceDialogs.ShowMessage("This is a message.", () => Debug.Log("DialogSample: message closed"), false);
    }

    public void OpenConfirm()
    {
        ResourceDialogs.ShowConfirm("Do you agree?", () => Debug.Log("DialogSample: yes"), () => Debug.Log("DialogSample: no"), false);
    }

    public void OpenChoice()
    {
        ResourceDialogs.ShowDialog4("Which one?", "Left", () => Debug.Log("DialogSample: left"), "Right",
                                    () => Debug.Log("DialogSample: right"), false);
    }
}
