using RivizAdudiv;

// Offers the text table's languages in the drop-down list on its object and switches the
// language when one is chosen.
public class UILanguageChooser : MonoBehaviour
{
    public const string ChosenMessage = "LanguageChosen";

    public UIDropdownList choiceList;

    void Start()
    {
        choiceList = GetComponent<UIDropdownList>();
        RefreshLanguages();
        if (choiceList != null)
        {
            choiceList.receiver = gameObject;
            choiceList.messageName = ChosenMessage;
        }
    }

    public void RefreshLanguages()
    {
        if (choiceList == null || !TextTable.HasInstance)
            return;
        TextTable table = TextTable.Instance;
        if (table.languageAssets == null)
            return;
        choiceList.items.Clear();
        for (int i = 0; i < table.languageAssets.Length; i++)
        {
            if (table.languageAssets[i] != null)
                choiceList.items.Add(table.languageAssets[i].name);
        }
        choiceList.Choice = table.GetLanguage();
    }

    void LanguageChosen(string name)
    {
        if (TextTable.HasInstance)
            TextTable.Instance.SetLanguage(name);
    }
}
