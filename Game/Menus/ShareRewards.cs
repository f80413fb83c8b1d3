using RivizAdudiv;

// What the screens that reward a share have in common: the popup that thanks for it, and the
// text handed to the messaging application.
public static class ShareRewards
{
    public const string NoteSeparator = "\n";

    // The prefab's copy under the owner, its close button (found by path) aimed at the owner
    // with the message; null without a prefab.
    public static GameObject OpenPopup(GameObject prefab, GameObject owner, string buttonPath, string message)
    {
        if (prefab == null)
            return null;
        GameObject popup = (GameObject)Object.Instantiate(prefab);
        popup.transform.parent = owner.transform;
        Transform button = popup.transform.Find(buttonPath);
        ButtonMessageSender sender = button != null ? button.GetComponent<ButtonMessageSender>() : null;
        if (sender != null)
        {
            sender.target = owner;
            sender.functionName = message;
        }
        return popup;
    }

    // The share text with the note of the key on a line of its own, when the note is not empty.
    public static string WithNote(string text, string noteKey)
    {
        string note = TextFormat.Text(noteKey);
        return string.IsNullOrEmpty(note) ? text : text + NoteSeparator + note;
    }
}
