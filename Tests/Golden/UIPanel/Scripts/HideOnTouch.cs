using System;
using RivizAdudiv;

namespace DurozUIPanel
{
    // Makes its widget transparent when a touch begins, and writes that it did, so a scripted
    // touch shows in the frame as the widget below coming through.
    public class HideOnTouch : MonoBehaviour
    {
        void Update()
        {
            for (int i = 0; i < Input.touchCount; i++)
            {
                if (Input.GetTouch(i).phase != TouchPhase.Began)
                    continue;
                GetComponent<UIWidget>().SetAlpha(0f);
                Console.WriteLine("HideOnTouch: " + name + " hidden");
            }
        }
    }
}
