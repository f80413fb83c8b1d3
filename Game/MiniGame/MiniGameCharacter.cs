using RivizAdudiv;

// The character beside the board.
public class MiniGameCharacter : MonoBehaviour
{
}
