using System;
using RivizAdudiv;

namespace DurozUISpriteKinds
{
    // Writes, at its third late update, the flipbook's sprite and the image widget's size.
    public class KindsReport : MonoBehaviour
    {
        public UIAtlasWidget flipped;
        public UIImageWidget image;
        int updates;

        void LateUpdate()
        {
            updates++;
            if (updates != 3)
                return;
            Console.WriteLine("UISpriteKinds: flipbook shows " + flipped.GetSpriteName());
            Vector3 s = image.transform.localScale;
            Console.WriteLine("UISpriteKinds: image " + s.x + "x" + s.y);
        }
    }
}
