using System.Collections.Generic;
using RivizAdudiv;

// Keeps the choice of the control on its object in the preferences: a drop-down's text, a
// toggle's state, or else the name of the checked toggle of the group below it.
public class UIStoredChoice : MonoBehaviour
{
    public const string KeyPrefix = "Choice:";
    public const string CheckedText = "checked";
    public const string UncheckedText = "unchecked";

    public string keyName;
    public UIDropdownList dropdown;
    public UIToggleControl toggle;

    public string Key
    {
        get { return string.IsNullOrEmpty(keyName) ? KeyPrefix + name : keyName; }
    }

    public void SaveChoice(string text)
    {
        PlayerPrefs.SetString(Key, text);
    }

    public void SaveState(bool state)
    {
        SaveChoice(state ? CheckedText : UncheckedText);
    }

    void Awake()
    {
        dropdown = GetComponent<UIDropdownList>();
        toggle = GetComponent<UIToggleControl>();
        if (dropdown != null)
            dropdown.onChoice += SaveChoice;
        if (toggle != null)
            toggle.onChanged += SaveState;
    }

    void OnDestroy()
    {
        if (dropdown != null)
            dropdown.onChoice -= SaveChoice;
        if (toggle != null)
            toggle.onChanged -= SaveState;
    }

    void OnEnable()
    {
        string s = PlayerPrefs.GetString(Key);
        if (string.IsNullOrEmpty(s))
            return;
        if (dropdown != null)
        {
            dropdown.Choice = s;
            return;
        }
        if (toggle != null)
        {
            toggle.SetChecked(s == CheckedText);
            return;
        }
        List<UIToggleControl> members = ActiveMembers();
        for (int i = 0; i < members.Count; i++)
            members[i].SetChecked(members[i].name == s);
    }

    // The toggles at and below this object on objects that are active below it: while the
    // object itself is being switched off its children no longer count as active in the scene.
    List<UIToggleControl> ActiveMembers()
    {
        List<UIToggleControl> found = new List<UIToggleControl>();
        Transform self = transform;
        UIToggleControl[] all = GetComponentsInChildren<UIToggleControl>(true);
        for (int i = 0; i < all.Length; i++)
        {
            Transform t = all[i].transform;
            while (t != self && t.gameObject.activeSelf)
                t = t.parent;
            if (t == self)
                found.Add(all[i]);
        }
        return found;
    }

    void OnDisable()
    {
        if (dropdown != null || toggle != null)
            return;
        List<UIToggleControl> members = ActiveMembers();
        for (int i = 0; i < members.Count; i++)
        {
            if (members[i].GetChecked())
            {
                SaveChoice(members[i].name);
                return;
            }
        }
    }
}
