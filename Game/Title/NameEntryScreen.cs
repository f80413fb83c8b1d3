using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

// The new player's name: typed, confirmed, checked against the two forbidden-word tables and
// registered with the server, then on to the returning player's scene.
public class NameEntryScreen : MonoBehaviour
{
    public const string HelpKey = "name_entry_help";
    public const string EmptyKey = "name_entry_empty";
    public const string ConfirmKey = "name_entry_confirm";
    public const string ForbiddenKey = "name_entry_forbidden";
    public const string NextScene = GameNames.Scenes.SceneEntry;
    public const float FadeSeconds = 0.5f;
    public const int QueueFlag = 1000;

    public UITextEntry nameInput;
    public UITextEntry secondInput;

    void Start()
    {
        SysFontLabel label = nameInput != null && nameInput.label != null ? nameInput.label.GetComponent<SysFontLabel>() : null;
        if (label == null && nameInput != null)
            label = nameInput.GetComponent<SysFontLabel>();
        if (label != null)
            label.SetFontNameAlt("");
        ScreenFader.Instance.FadeIn(FadeSeconds, InputOn);
    }

    static void InputOn()
    {
        UICamera.inputEnabled = true;
    }

    void OnOkButton()
    {
        UICamera.inputEnabled = false;
        string name = nameInput != null ? nameInput.GetText() : null;
        if (string.IsNullOrEmpty(name))
        {
            ResourceDialogs.ShowMessageByKey(EmptyKey, InputOn, false);
            return;
        }
        string second = secondInput != null ? secondInput.GetText() ?? "" : "";
        ResourceDialogs.ShowConfirm(TextFormat.Of(ConfirmKey, name), () => StartCoroutine(Register(name, second)), InputOn, true);
    }

    void OnHelpButton()
    {
        ResourceDialogs.ShowMessageByKey(HelpKey, null, false);
    }

    // Equal to a whole-name word, or holding a contained word anywhere.
    public static bool IsNgWord(string name)
    {
        MasterTableLoader master = AppRoot.Instance.MasterData;
        if (name == null || master == null)
            return false;
        MasterTable311 whole = master.Get<MasterTable311>();
        if (whole != null && whole.rows != null && Array.Exists(whole.rows, row => row != null && string.Equals(row.text, name, StringComparison.Ordinal)))
            return true;
        MasterTable309 parts = master.Get<MasterTable309>();
        return parts != null && parts.rows != null
            && Array.Exists(parts.rows, row => row != null && !string.IsNullOrEmpty(row.text) && name.IndexOf(row.text, StringComparison.Ordinal) >= 0);
    }

    IEnumerator Register(string name, string second)
    {
        if (IsNgWord(name))
        {
            ResourceDialogs.ShowMessageByKey(ForbiddenKey, InputOn, false);
            yield break;
        }
        TextEntryRequest request = (TextEntryRequest)LumNetRequestTable.Create((int)LumNetCommand.TextEntry);
        request.text_value = name;
        request.extra_text = second;
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
        if (request.failed)
        {
            InputOn();
            yield break;
        }
        ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(NextScene, null));
    }
}
