using RivizAdudiv;

// The burst shown where a piece cleared; pooled by the board.
public class MiniGameClearEffect : MonoBehaviour
{
    int combo;

    // The chain count the effect is shown for; it picks the effect's size.
    public int Combo { get { return combo; } set { combo = value; } }
}
