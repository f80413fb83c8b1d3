using System;
using RivizAdudiv;

namespace DurozUIInput
{
    // Loads the first assigned language at Start and switches to the other one at the third
    // update, writing a few of the table's texts each time (a line break shown as "|").
    public class LanguageSwitch : MonoBehaviour
    {
        public string switchTo = "Japanese";
        int updates;

        void Start()
        {
            Report(TextTable.Instance.GetLanguage());
        }

        void Update()
        {
            updates++;
            if (updates != 3)
                return;
            TextTable.Instance.SetLanguage(switchTo);
            Report(TextTable.Instance.GetLanguage());
        }

        static void Report(string language)
        {
            TextTable table = TextTable.Instance;
            foreach (string key in new[] { "a", "y", "z", "title", "greeting" })
                Console.WriteLine("UIInput: " + Time.frameCount + ":" + language + ":" + key + "=" + table.Get(key).Replace("\n", "|"));
        }
    }
}
