using System.Collections;
using RivizAdudiv;

// The hourly visitor (kind 3): plays its action once where it appeared and leaves.
public class CharacterVariantC : CharacterObject
{
    public static readonly string[] StateNames = { PerformState };
    const int ActionRow = 9;

    public bool Tapped;

    protected override void Start()
    {
        base.Start();
        SetState(0);
        Tapped = false;
    }

    public override void OnStateChanged(int previous, int next)
    {
        if (next >= 0 && next < StateNames.Length)
            StartCoroutine(StateNames[next]);
    }

    public override void ChangeMotion(int motion)
    {
        Anime.ChangeAnime(ActionRow);
    }

    public override void OnTapReaction()
    {
        if (IsReady && Active && !Tapped)
            Tapped = true;
    }

    IEnumerator StatePerform()
    {
        while (!IsReady)
            yield return null;
        while (!Active)
            yield return null;
        ChangeMotion(2);
        yield return StartCoroutine(WhilePlaying());
        Destroy(gameObject);
    }
}
