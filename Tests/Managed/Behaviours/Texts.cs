namespace DurozTests
{
    // Managed strings the engine converts, and checks of strings it made.
    public static class Texts
    {
        public static string Make(int kind)
        {
            switch (kind)
            {
                case 0: return "abc";
                case 1: return new string('a', 300);
                case 2: return "h\u00e9llo \u65e5\u672c";
                case 3: return "x\ud800y";
                case 4: return "";
                case 5: return "pair \ud83d\ude00";
                case 6: return new string('\u00e9', 10);
                case 7: return "\u00e9\0x";
                case 8: return new string('a', 300) + "\0b";
                default: return null;
            }
        }

        public static string Units(string text)
        {
            if (text == null)
                return "null";
            string units = "";
            foreach (char c in text)
                units += (units.Length == 0 ? "" : " ") + ((int)c).ToString("x4");
            return units;
        }
    }
}
