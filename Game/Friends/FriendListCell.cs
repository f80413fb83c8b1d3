using System;
using RivizAdudiv;

// One row of the friend carousel: name, number, the state of a pending request and the new
// friend badge; it shrinks with its distance from the centre and answers a pending request.
public class FriendListCell : MonoBehaviour
{
    public const string ValueKey = "friend_row_value";
    public const string State1Key = "friend_row_state_1";
    public const string State2Key = "friend_row_state_2";
    public const string ConfirmKey = "friend_row_confirm";
    // Rows this far from the centre or farther collapse.
    const float FullWidth = 1280f;

    public SysFontLabel valueLabel;
    public SysFontLabel nameLabel;
    public SysFontLabel stateLabel;
    public GameObject[] actionButtons;
    public GameObject newBadge;
    public UIScrollPanel scrollPanel;
    public string displayName;
    public LumNetMsg38 entry;
    public FriendList owner;
    public int valueShown;

    static Action s_DoNothing;

    public void Init(string text, int value, LumNetMsg38 entry, FriendList owner)
    {
        displayName = text;
        valueShown = value;
        this.entry = entry;
        this.owner = owner;
    }

    void Start()
    {
        if (nameLabel != null)
        {
            nameLabel.SetText(displayName);
            nameLabel.SetFontNameAlt("");
        }
        if (valueLabel != null)
            valueLabel.SetText(TextFormat.Of(ValueKey, valueShown));
        UpdateRequestState();
        UpdateNewBadge();
    }

    bool IsPending()
    {
        return entry != null && (entry.friend_state == 1 || entry.friend_state == 2);
    }

    public void UpdateRequestState()
    {
        if (IsPending())
        {
            if (stateLabel != null)
                stateLabel.SetText(TextFormat.Of(entry.friend_state == 1 ? State1Key : State2Key));
            return;
        }
        if (actionButtons == null)
            return;
        foreach (GameObject button in actionButtons)
            if (button != null)
                button.SetActive(false);
    }

    public void UpdateNewBadge()
    {
        if (newBadge != null)
            newBadge.SetActive(entry != null && entry.IsUnseenRecent());
    }

    public void OnActionClicked()
    {
        if (!IsPending())
            return;
        if (s_DoNothing == null)
            s_DoNothing = delegate { };
        ResourceDialogs.ShowConfirm(TextFormat.Of(ConfirmKey), ConfirmAction, s_DoNothing, false);
    }

    public void ConfirmAction()
    {
        if (!IsPending())
            return;
        UICamera.inputEnabled = false;
        LoadingOverlay.Show();
        if (entry.friend_state == 1)
            FriendRequestApi.SendCommand75(entry.friend_id, entry.friend_text, AfterAction);
        else
            FriendRequestApi.SendCommand77(entry.friend_id, entry.friend_text, AfterAction);
    }

    // Every outcome of the action ends here.
    public void AfterAction()
    {
        if (owner != null)
        {
            owner.RebuildList();
            owner.RefreshListState();
        }
        UICamera.inputEnabled = true;
        LoadingOverlay.Hide();
    }

    void Update()
    {
        if (scrollPanel == null)
            scrollPanel = UIUtil.FindInAncestors<UIScrollPanel>(gameObject);
        if (scrollPanel == null)
            return;
        UIBatchPanel clip = scrollPanel.GetPanel();
        if (clip == null)
            return;
        // In the panel's space: the grid that holds the row stands where its first built entry belongs.
        Transform t = transform;
        float x = t.localPosition.x;
        if (t.parent != null && t.parent != scrollPanel.transform)
            x += t.parent.localPosition.x;
        float distance = Mathf.Abs(x - clip.GetClipArea().x);
        float scale = Mathf.Max(0f, (FullWidth - distance) / FullWidth);
        transform.localScale = new Vector3(scale, scale, 1f);
    }
}
