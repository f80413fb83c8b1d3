using System;
using System.Collections;
using System.Globalization;
using RivizAdudiv;

// Visit by user number: the typed number is checked with the server (command 83), then that
// player's town opens through the data-sync scene.
public class SyncCommandScreen : MonoBehaviour
{
    // A fixed text of the screen, not a text-table key.
    public const string EnterNumberMessage = "Enter a user number.";
    const int QueueFlag = 1000;
    const float FadeSeconds = 0.5f;

    public UITextEntry numberInput;

    void Start()
    {
        ScreenFader.Instance.FadeIn(FadeSeconds, null);
    }

    public void OnOkClicked()
    {
        string text = numberInput != null ? numberInput.GetText() : null;
        uint number;
        if (string.IsNullOrEmpty(text) || !uint.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out number))
        {
            // A text that is no user number is refused as an empty one is; input stays on.
            ResourceDialogs.ShowMessage(EnterNumberMessage, null, false);
            return;
        }
        UICamera.inputEnabled = false;
        StartCoroutine(CheckNumber(number));
    }

    public void OnBackClicked()
    {
        SceneNavigator.Instance.Back(null);
    }

    IEnumerator CheckNumber(uint number)
    {
        FetchPlayerProfileRequest request = (FetchPlayerProfileRequest)LumNetRequestTable.Create(83);
        request.target_user_id = number;
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
        if (request.failed)
        {
            // The request layer has told the player; the screen takes input again.
            UICamera.inputEnabled = true;
            yield break;
        }
        ScreenFader.Instance.FadeOut(FadeSeconds, delegate
        {
            Hashtable argument = new Hashtable();
            argument[DataSyncSequence.PlayerKey] = number;
            SceneNavigator.Instance.ChangeScene(DataSyncSequence.SceneName, argument);
        });
    }
}
