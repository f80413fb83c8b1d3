using RivizAdudiv;

// Removes its own object when an animation event or a message asks.
public class SelfDestroyer : MonoBehaviour
{
    void DestroySelf()
    {
        Object.Destroy(gameObject);
    }
}
