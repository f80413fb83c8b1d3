using System.Collections;
using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

// The character beside the board: strolls between random spots and reacts to every match.
public class MiniGameCharacter : MonoBehaviour
{
    public const string BodyName = "Body";
    // Walking speed in local units a second at body scale 1.
    const float StepPerScale = 32f;
    const float BodyScale = 2f;

    public GameObject body;
    public CharaAnimeManager anime;
    public Vector2 bodySize;
    public Vector2 screenCorner;
    public Vector2 walkTarget;
    public Vector2 facing;
    int reactions;

    // How often it reacted to a match in this scene.
    public int Reactions { get { return reactions; } }

    void Start()
    {
        tm_character_list_list row = LeadingCharacter();
        if (row == null)
            return;
        Vector2 screen = ScreenSetup.DesignSize;
        Vector3 corner = transform.InverseTransformPoint(new Vector3(-screen.x * 0.5f, -screen.y * 0.5f, 0f));
        screenCorner = new Vector2(corner.x, corner.y);
        body = new GameObject(BodyName);
        body.transform.parent = transform;
        body.transform.localPosition = Vector3.zero;
        body.transform.localScale = new Vector3(BodyScale, BodyScale, 1f);
        anime = body.AddComponent<CharaAnimeManager>();
        anime.LoadModel(row.id, 0, OnModelLoaded);
    }

    // The first character of the leading kind, or none.
    public static tm_character_list_list LeadingCharacter()
    {
        AppRoot root = AppRoot.Instance;
        MasterTableLoader master = !ReferenceEquals(root, null) ? root.MasterData : null;
        MasterTable268 table = master != null ? master.Get<MasterTable268>() : null;
        List<tm_character_list_list> rows = table != null ? table.FindAllByKey(CharacterKind.Leading) : null;
        return rows != null && rows.Count > 0 ? rows[0] : null;
    }

    // A load answered after its owner is gone must not reach the dead manager.
    public static void DropLateLoad(CharaAnimeManager manager)
    {
        if (!ReferenceEquals(manager, null))
            manager.MarkDestroyed();
    }

    // Whether the owner still stands; the model's children then come at unit scale.
    public static bool TakeModel(MonoBehaviour owner, CharaAnimeManager manager)
    {
        if (owner == null || manager == null)
            return false;
        Transform parent = manager.transform;
        for (int i = 0; i < parent.childCount; i++)
            parent.GetChild(i).localScale = Vector3.one;
        return true;
    }

    void OnDestroy()
    {
        DropLateLoad(anime);
    }

    public void OnModelLoaded()
    {
        if (!TakeModel(this, anime))
            return;
        anime.ChangeAnime(2);
        bodySize = Vector2.zero;
        BoxCollider box = anime.Model != null ? anime.Model.GetComponent<Collider>() as BoxCollider : null;
        if (box != null)
        {
            Vector3 scale = body.transform.localScale;
            bodySize = new Vector2(box.size.x * scale.x, box.size.y * scale.y);
        }
        body.transform.localPosition = RandomSpot();
        StartCoroutine("WanderRoutine");
    }

    // Every match the board resolves.
    public void React()
    {
        reactions++;
        // Before the model is in, a reaction would start a second stroll beside the one the
        // arrival starts.
        if (anime == null || anime.Model == null)
            return;
        StopAllCoroutines();
        StartCoroutine("ReactRoutine");
    }

    // Bounds go to the engine as given: the first one as min, even when it is the larger.
    public Vector3 RandomSpot()
    {
        float x = Random.Range(screenCorner.x + bodySize.x * 0.5f, -bodySize.x * 0.5f);
        float y = Random.Range(screenCorner.y + bodySize.y * 0.1f, -bodySize.y);
        return new Vector3(x, y, 0f);
    }

    public static int StandAnime(Vector2 f) { return f.x > 0f ? (f.y > 0f ? 0 : 2) : (f.y > 0f ? 1 : 3); }
    public static int WalkAnime(Vector2 f) { return StandAnime(f) + 4; }
    public static int ReactAnime(Vector2 f) { return f.x > 0f ? 8 : 9; }

    public void ShowStandAnime() { anime.ChangeAnime(StandAnime(facing)); }
    public void ShowWalkAnime() { anime.ChangeAnime(WalkAnime(facing)); }
    public void ShowReactAnime() { anime.ChangeAnime(ReactAnime(facing)); }

    IEnumerator WanderRoutine()
    {
        while (true)
        {
            yield return null;
            Vector3 spot = RandomSpot();
            walkTarget = new Vector2(spot.x, spot.y);
            yield return StartCoroutine("WalkRoutine");
            ShowStandAnime();
            yield return new WaitForSeconds(Random.Range(1f, 2f));
        }
    }

    IEnumerator WalkRoutine()
    {
        while (true)
        {
            Vector3 at = body.transform.localPosition;
            Vector2 dir = walkTarget - new Vector2(at.x, at.y);
            facing = dir;
            ShowWalkAnime();
            float step = Time.deltaTime * StepPerScale * body.transform.localScale.x;
            Vector2 p = new Vector2(at.x, at.y) + dir.normalized * step;
            body.transform.localPosition = new Vector3(p.x, p.y, at.z);
            if (Vector2.Dot(dir, walkTarget - p) <= 0f)
                yield break;
            yield return null;
        }
    }

    IEnumerator ReactRoutine()
    {
        while (true)
        {
            ShowReactAnime();
            Animation clip = anime.CurrentAnimation;
            if (clip != null)
                clip.Play();
            while (anime.CurrentAnimation != null && anime.CurrentAnimation.isPlaying)
                yield return null;
            MiniGameController controller = MiniGameController.Instance;
            MiniGameBoard board = MiniGameBoard.Instance;
            if (controller != null && controller.State == MiniGameState.Play && board != null && !board.AllSettled())
            {
                yield return null;
                continue;
            }
            StartCoroutine("WanderRoutine");
            yield break;
        }
    }
}
