using System;
using RivizAdudiv;

namespace DurozUIInput
{
    // A label's stand-in: reads its text again when a language loaded, as the broadcast reaches it.
    public class LanguageReader : MonoBehaviour
    {
        public string key = "title";

        void LanguageLoaded(TextTable table)
        {
            Console.WriteLine("UIInput: " + Time.frameCount + ":" + name + ":LanguageLoaded(" + key + "=" + table.Get(key) + ")");
        }
    }
}
