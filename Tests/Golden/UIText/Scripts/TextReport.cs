using System;
using RivizAdudiv;

namespace DurozUIText
{
    // Writes, at its third late update, each label's laid-out text, its size in font units and
    // where it stands.
    public class TextReport : MonoBehaviour
    {
        int updates;

        void LateUpdate()
        {
            updates++;
            if (updates != 3)
                return;
            UITextControl[] labels = (UITextControl[])FindObjectsOfType(typeof(UITextControl));
            Array.Sort(labels, (a, b) => string.CompareOrdinal(a.name, b.name));
            foreach (UITextControl l in labels)
            {
                Transform t = l.transform;
                Vector2 size = l.GetUnitSize();
                Console.WriteLine("UIText: " + l.name + " \"" + l.GetLayoutText() + "\" size " + size.x + "x" + size.y + " at " + t.localPosition.x + ","
                    + t.localPosition.y + " scale " + t.localScale.x);
            }
        }
    }
}
