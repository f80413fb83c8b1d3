using System;
using System.Globalization;
using RivizAdudiv;

namespace DurozMovingQuad
{
    // Moves its object a fixed step along x each frame and writes where it went, with every
    // digit a float needs, so a reader can compare the positions exactly.
    public class StepRight : MonoBehaviour
    {
        public float step = 0.5f;
        int updates;

        void Update()
        {
            Vector3 position = transform.position;
            position.x += step;
            transform.position = position;
            updates++;
            Vector3 moved = transform.position;
            Console.WriteLine("StepRight: update " + updates + " position (" + Digits(moved.x) + ", " + Digits(moved.y) + ", " + Digits(moved.z) + ")");
        }

        static string Digits(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }
    }
}
