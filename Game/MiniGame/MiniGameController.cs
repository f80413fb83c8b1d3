using RivizAdudiv;

// The mini game's controller: the one scene-wide instance and the two flags that freeze the
// board's motions.
public class MiniGameController : MonoBehaviour
{
    public static MiniGameController Instance;

    // Every motion of the board stops while set.
    public bool paused;
    // Falls and slides stop while set; scaling goes on.
    public bool timeOver;

    void Awake()
    {
        Instance = this;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }
}
