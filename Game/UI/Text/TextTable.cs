using System.Collections.Generic;
using RivizAdudiv;

// The texts of the current language by key. A language is a text asset of key = value lines
// named after the language, assigned to the table or found among the resources; the chosen
// name is kept in the preferences, and every interface tree hears when a language loaded.
public class TextTable : MonoBehaviour
{
    public const string PreferenceKey = "Language";
    public const string ObjectName = "Language Text";
    public const string LoadedMessage = "LanguageLoaded";
    const string LineBreak = "\n";

    static TextTable instance;
    // A table without an object, for tests that cannot make game objects.
    static TextTable unboundForTests;

    public string defaultLanguage;
    public TextAsset[] languageAssets;

    Dictionary<string, string> entries = new Dictionary<string, string>();
    string currentLanguage;

    public static TextTable Instance
    {
        get
        {
            if (!ReferenceEquals(unboundForTests, null))
                return unboundForTests;
            if (instance == null)
                instance = Object.FindObjectOfType(typeof(TextTable)) as TextTable;
            if (instance == null)
            {
                GameObject go = new GameObject(ObjectName);
                Object.DontDestroyOnLoad(go);
                instance = go.AddComponent<TextTable>();
            }
            return instance;
        }
    }

    // Whether a table exists, without making one.
    public static bool HasInstance
    {
        get
        {
            if (!ReferenceEquals(unboundForTests, null))
                return true;
            if (instance == null)
                instance = Object.FindObjectOfType(typeof(TextTable)) as TextTable;
            return instance != null;
        }
    }

    void Awake()
    {
        if (instance == null)
        {
            instance = this;
            Object.DontDestroyOnLoad(gameObject);
        }
        else if (instance != this)
        {
            UIUtil.ReleaseObject(gameObject);
        }
    }

    void Start()
    {
        if (!string.IsNullOrEmpty(defaultLanguage))
            SetLanguage(defaultLanguage);
    }

    void OnEnable()
    {
        if (instance == null)
            instance = this;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    // Loads the stored, then the default, then the first assigned language when none is loaded.
    public string GetLanguage()
    {
        if (string.IsNullOrEmpty(currentLanguage))
            SetLanguage(PlayerPrefs.GetString(PreferenceKey));
        if (string.IsNullOrEmpty(currentLanguage))
            SetLanguage(defaultLanguage);
        if (string.IsNullOrEmpty(currentLanguage) && languageAssets != null && languageAssets.Length > 0 && languageAssets[0] != null)
            SetLanguage(languageAssets[0].name);
        return currentLanguage;
    }

    // An unknown language empties the table and forgets the stored choice; the name of the
    // language loaded before stays.
    public void SetLanguage(string name)
    {
        if (string.Equals(name, currentLanguage, System.StringComparison.Ordinal))
            return;
        defaultLanguage = name;
        if (!string.IsNullOrEmpty(name))
        {
            if (languageAssets != null)
            {
                for (int i = 0; i < languageAssets.Length; i++)
                {
                    TextAsset asset = languageAssets[i];
                    if (asset != null && asset.name == name)
                    {
                        Load(asset);
                        return;
                    }
                }
            }
            TextAsset resource = Resources.Load(name, typeof(TextAsset)) as TextAsset;
            if (resource != null)
            {
                Load(resource);
                return;
            }
        }
        entries.Clear();
        PlayerPrefs.DeleteKey(PreferenceKey);
    }

    public void Load(TextAsset asset)
    {
        if (asset == null)
            return;
        currentLanguage = asset.name;
        PlayerPrefs.SetString(PreferenceKey, currentLanguage);
        entries = ParseTable(new ByteLineReader(asset).ReadDictionary());
        // Delivered before Load returns, so receivers read the new texts at once.
        UIScreenRoot.Broadcast(LoadedMessage, this);
    }

    public Dictionary<string, string> ParseTable(Dictionary<string, string> source)
    {
        Dictionary<string, string> parsed = new Dictionary<string, string>();
        foreach (KeyValuePair<string, string> pair in source)
            parsed[pair.Key] = pair.Value.Replace(UIUtil.LineBreakEscape, LineBreak);
        return parsed;
    }

    // The key itself when the table has no text for it; never loads.
    public string Get(string key)
    {
        if (key == null)
            return null;
        string text;
        return entries.TryGetValue(key, out text) ? text : key;
    }

    // Test entries: a text for a key without a language file, and none again.
    public void Set(string key, string text)
    {
        entries[key] = text;
    }

    public void Clear()
    {
        entries.Clear();
    }

    internal int EntryCount
    {
        get { return entries.Count; }
    }

    // Test entry: Instance answers a fresh table without object until the next call with false.
    internal static void UseUnboundForTests(bool use)
    {
        unboundForTests = use ? new TextTable() : null;
    }
}
