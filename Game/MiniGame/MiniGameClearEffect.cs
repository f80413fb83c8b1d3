using System.Collections;
using RivizAdudiv;

// The burst shown where a piece cleared: pooled by the board, it plays its clip each time it is
// shown and then goes back to the pool.
public class MiniGameClearEffect : MonoBehaviour
{
    public const string NormalClip = "ClearNormal";
    public const string BigClip = "ClearBig";
    // Chains longer than this show the big clip.
    const int BigFrom = 6;

    public Animation effectAnimation;
    public string[] clipNames = { NormalClip, BigClip };
    int level;

    public int Level { get { return level; } }

    void Awake()
    {
        MiniGameEditAid aid = GetComponent<MiniGameEditAid>();
        if (aid != null)
            Destroy(aid);
    }

    public void SetLevel(int combo)
    {
        level = combo >= BigFrom ? 1 : 0;
    }

    void OnEnable()
    {
        StartCoroutine(Play());
    }

    // Without an animation component the effect stays one frame.
    IEnumerator Play()
    {
        if (effectAnimation != null)
        {
            effectAnimation.wrapMode = WrapMode.Once;
            effectAnimation.Play(clipNames[level]);
            while (effectAnimation.isPlaying)
                yield return null;
        }
        else
            yield return null;
        MiniGameBoard board = MiniGameBoard.Instance;
        if (board != null)
            board.RecycleClearEffect(this);
    }
}
