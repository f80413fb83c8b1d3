using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Writes "object:LanguageLoaded(language:text of the key 'title')" when a language loads.
    public class LanguageListener : MonoBehaviour
    {
        static readonly StringBuilder s_Lines = new StringBuilder();

        public static string Take()
        {
            string lines = s_Lines.ToString();
            s_Lines.Length = 0;
            return lines;
        }

        void LanguageLoaded(TextTable table)
        {
            s_Lines.Append(name).Append(":LanguageLoaded(").Append(table.GetLanguage()).Append(':').Append(table.Get("title")).Append(")\n");
        }

        // A listener below each of two screen roots, and one outside them.
        public static void MakeTrees()
        {
            foreach (string root in new[] { "Screen", "Popup" })
            {
                GameObject top = new GameObject(root);
                top.AddComponent<UIScreenRoot>();
                GameObject child = new GameObject(root + "Label");
                child.transform.parent = top.transform;
                child.AddComponent<LanguageListener>();
            }
            new GameObject("Outside").AddComponent<LanguageListener>();
        }
    }

    // Text tables on objects of their own, their language assets given by the tests.
    public static class TextTableProbe
    {
        static TextTable s_Table;

        // A table "Table" with the assets and default language, before its Start.
        public static void Make(TextAsset[] assets, string defaultLanguage)
        {
            GameObject go = new GameObject("Table");
            s_Table = go.AddComponent<TextTable>();
            s_Table.languageAssets = assets;
            s_Table.defaultLanguage = defaultLanguage;
        }

        public static TextAsset[] Assets(TextAsset a, TextAsset b)
        {
            return new[] { a, b };
        }

        public static string Get(string key)
        {
            string text = s_Table.Get(key);
            return text != null ? text : "(null)";
        }

        public static string InstanceGet(string key)
        {
            return TextTable.Instance.Get(key);
        }

        public static string GetLanguage()
        {
            string language = s_Table.GetLanguage();
            return language != null ? language : "(null)";
        }

        public static void SetLanguage(string name)
        {
            s_Table.SetLanguage(name);
        }

        public static void Load(TextAsset asset)
        {
            s_Table.Load(asset);
        }

        // "entries default stored", stored "-" when the preference is missing.
        public static string State()
        {
            string stored = PlayerPrefs.HasKey(TextTable.PreferenceKey) ? PlayerPrefs.GetString(TextTable.PreferenceKey) : "-";
            return s_Table.EntryCount + " " + (s_Table.defaultLanguage != null ? "[" + s_Table.defaultLanguage + "]" : "(null)") + " " + stored;
        }

        // How many tables exist, and whether the instance is the first one made.
        public static string Census()
        {
            int tables = 0;
            foreach (TextTable table in Resources.FindObjectsOfTypeAll(typeof(TextTable)))
                tables += table != null ? 1 : 0;
            return tables + " " + (TextTable.Instance == s_Table);
        }

        public static string InstanceName()
        {
            return TextTable.Instance.gameObject.name;
        }

        public static TextAsset[] ThreeAssets(TextAsset a, TextAsset b, TextAsset c)
        {
            return new[] { a, b, c };
        }

        // A language chooser on a drop-down list of its own, starting at the next frame.
        public static void MakeChooser()
        {
            GameObject go = new GameObject("Chooser");
            go.AddComponent<UIDropdownList>();
            go.AddComponent<UILanguageChooser>();
        }

        // The chooser's items, its list's choice and the message name the list sends.
        public static string Chooser()
        {
            UIDropdownList list = ((UIDropdownList)Object.FindObjectOfType(typeof(UIDropdownList)));
            return string.Join(",", list.items.ToArray()) + " " + list.Choice + " " + list.messageName;
        }

        public static void Choose(string name)
        {
            ((UIDropdownList)Object.FindObjectOfType(typeof(UIDropdownList))).Choice = name;
        }

        // Forgets the probe's table, as a restart would; the preferences stay.
        public static void DestroyTable()
        {
            Object.DestroyImmediate(s_Table.gameObject);
            s_Table = null;
        }
    }
}
