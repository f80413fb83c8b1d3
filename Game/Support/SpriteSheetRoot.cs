using RivizAdudiv;

// Marks the root of a flip-book character model: its clips are sprite-sheet quads, not skinned
// parts, so they are turned to face the town camera rather than depth-sorted.
public class SpriteSheetRoot : MonoBehaviour
{
}
