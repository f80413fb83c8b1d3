using System;
using System.Globalization;
using RivizAdudiv;

namespace DurozKeys
{
    // Writes what the frame's input says of the arrow keys, space and left shift: each press and
    // release with whether the key reads as held, and each change of the Horizontal and Vertical
    // axes' raw values and of the Jump button.
    public class KeyProbe : MonoBehaviour
    {
        static readonly KeyCode[] Watched = { KeyCode.UpArrow, KeyCode.DownArrow, KeyCode.LeftArrow, KeyCode.RightArrow, KeyCode.Space, KeyCode.LeftShift };
        float horizontal;
        float vertical;

        void Start()
        {
            Console.WriteLine("Keys: ready");
        }

        void Update()
        {
            foreach (KeyCode key in Watched)
            {
                if (Input.GetKeyDown(key))
                    Console.WriteLine("Keys: down " + key + (Input.GetKey(key) ? " held" : ""));
                if (Input.GetKeyUp(key))
                    Console.WriteLine("Keys: up " + key);
            }
            if (Input.GetButtonDown("Jump"))
                Console.WriteLine("Keys: jump");
            float h = Input.GetAxisRaw("Horizontal"), v = Input.GetAxisRaw("Vertical");
            if (h != horizontal)
                Console.WriteLine("Keys: horizontal " + h.ToString(CultureInfo.InvariantCulture));
            if (v != vertical)
                Console.WriteLine("Keys: vertical " + v.ToString(CultureInfo.InvariantCulture));
            horizontal = h;
            vertical = v;
        }
    }
}
