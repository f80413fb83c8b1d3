using System;
using RivizAdudiv;

namespace DurozUISprite
{
    // Writes, at its third late update, the name each sprite resolved to and where it stands.
    public class SpriteReport : MonoBehaviour
    {
        int updates;

        void LateUpdate()
        {
            updates++;
            if (updates != 3)
                return;
            UIAtlasWidget[] sprites = (UIAtlasWidget[])FindObjectsOfType(typeof(UIAtlasWidget));
            Array.Sort(sprites, (a, b) => string.CompareOrdinal(a.name, b.name));
            foreach (UIAtlasWidget s in sprites)
            {
                Transform t = s.transform;
                Console.WriteLine("UISprite: " + s.name + " " + s.GetSpriteName() + " at " + t.localPosition.x + "," + t.localPosition.y
                    + " size " + t.localScale.x + "x" + t.localScale.y);
            }
            Console.WriteLine("UISprite: root scale " + transform.localScale.y * 480f);
        }
    }
}
