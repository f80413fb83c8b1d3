using RivizAdudiv;

namespace MyGame
{
    // Turns its object about the vertical axis; the arrow keys (or A and D) speed it up or
    // turn it back.
    public class Turner : MonoBehaviour
    {
        public float degreesPerSecond = 45;

        void Update()
        {
            float speed = degreesPerSecond * (1 + 2 * Input.GetAxis("Horizontal"));
            transform.Rotate(0, speed * Time.deltaTime, 0);
        }
    }
}
