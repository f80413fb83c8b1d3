using System;
using RivizAdudiv;

namespace DurozUIScreen
{
    // The screen's behaviour: its label shows the first text of the language, and a tap on the
    // button shows another. The label is sized to its rendered text whenever that changes.
    public class TapScreen : MonoBehaviour
    {
        public SysFontLabel label;
        int shownWidth = -1;
        int shownHeight = -1;

        void Awake()
        {
            // Nothing here draws a random number; a fixed seed keeps the frames exact if one does.
            RivizAdudiv.Random.seed = 135;
        }

        void Start()
        {
            TextTable.Instance.GetLanguage();
            label.SetText(TextTable.Instance.Get("screen.first"));
        }

        void Tapped()
        {
            label.SetText(TextTable.Instance.Get("screen.tapped"));
        }

        void Update()
        {
            if (label.GetTextWidth() == shownWidth && label.GetTextHeight() == shownHeight)
                return;
            shownWidth = label.GetTextWidth();
            shownHeight = label.GetTextHeight();
            label.SnapToPixels();
            Console.WriteLine("UIScreen: \"" + label.GetText() + "\" " + shownWidth + "x" + shownHeight);
        }
    }
}
