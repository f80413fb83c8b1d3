using RivizAdudiv;

// The character beside the board.
public class MiniGameCharacter : MonoBehaviour
{
    int reactions;

    // How often it reacted to a match in this scene.
    public int Reactions { get { return reactions; } }

    // Every match the board resolves.
    public void React()
    {
        reactions++;
    }
}
