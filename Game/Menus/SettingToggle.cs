using System.Collections;
using RivizAdudiv;

// A small tapping game: one target at a time at a random place, a point per tap, the best
// score kept in the preferences.
public class SettingToggle : MonoBehaviour
{
    public const string BestKey = "tap_game_best";
    public const string ScorePrefix = "Score ";
    public const string ScoreStart = "Tap!";
    public const string BestPrefix = "Best ";
    public const string TargetChildName = "Target";

    public GameObject targetPrefab;
    public GameObject hitEffectPrefab;
    public SysFontLabel bestLabel;
    public SysFontLabel scoreLabel;
    public TapForwarder tapReceiver;
    public int best;
    public int score;
    GameObject target;

    void Start()
    {
        best = PlayerPrefs.GetInt(BestKey);
        score = 0;
        if (bestLabel != null)
        {
            bestLabel.enabled = false;
            bestLabel.SetText(BestPrefix + best);
        }
        if (scoreLabel != null)
        {
            scoreLabel.enabled = false;
            scoreLabel.SetText(ScoreStart);
        }
    }

    // The begin message.
    public void Begin()
    {
        StartCoroutine(Delay());
    }

    IEnumerator Delay()
    {
        yield return new WaitForSeconds(1.0f);
        StartCoroutine(Spawn());
    }

    IEnumerator Spawn()
    {
        if (bestLabel != null)
            bestLabel.enabled = true;
        if (scoreLabel != null)
            scoreLabel.enabled = true;
        if (targetPrefab == null)
            yield break;
        target = (GameObject)Instantiate(targetPrefab);
        Transform t = target.transform;
        t.parent = transform;
        Vector2 r = ScreenSetup.DesignSize;
        float x = Random.Range(-r.x / 2f + 90f, r.x / 2f - 90f);
        float y = Random.Range(-120f, r.y / 2f - 240f);
        t.localPosition = new Vector3(x, y, -3f);
        tapReceiver = target.GetComponent<TapForwarder>();
        if (tapReceiver == null)
            tapReceiver = target.AddComponent<TapForwarder>();
        tapReceiver.action = OnTargetTapped;
        yield return StartCoroutine(Life(target));
        StartCoroutine(Delay());
    }

    static IEnumerator Life(GameObject shown)
    {
        Transform child = shown != null ? shown.transform.Find(TargetChildName) : null;
        Animation animation = child != null ? child.GetComponent<Animation>() : null;
        if (animation != null)
        {
            animation.wrapMode = WrapMode.Once;
            while (animation != null && animation.isPlaying)
                yield return null;
        }
        if (shown != null)
            Destroy(shown);
    }

    public void OnTargetTapped()
    {
        if (tapReceiver == null)
            return;
        SoundPlayer.PlaySe(0);
        score++;
        if (score > best)
            best = score;
        if (scoreLabel != null)
            scoreLabel.SetText(ScorePrefix + score);
        if (bestLabel != null)
            bestLabel.SetText(BestPrefix + best);
        if (hitEffectPrefab != null && target != null)
        {
            GameObject hit = (GameObject)Instantiate(hitEffectPrefab);
            hit.transform.parent = transform;
            hit.transform.localPosition = target.transform.localPosition;
        }
        // The target stays until its animation ends, but cannot be tapped again.
        Destroy(tapReceiver);
        tapReceiver = null;
    }

    // The save message.
    public void Save()
    {
        PlayerPrefs.SetInt(BestKey, best);
        PlayerPrefs.Save();
    }
}
