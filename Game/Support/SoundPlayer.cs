using RivizAdudiv;

// The loops by number; the names are the loop objects' names. None is what a stop leaves.
public enum SoundLoop
{
    Town = 0,
    MiniGame = 1,
    None = 2,
}

// The game's sound front: effects by number through the toolkit's one-shot player, one
// background loop at a time on a child object, and a stored mute switch for the loops.
public class SoundPlayer : MonoBehaviour
{
    public static readonly string MuteKey = "SoundLoopMute";

    public AudioClip[] SeClips;
    public AudioClip[] LoopClips;

    bool mute;
    int currentLoop = (int)SoundLoop.None;

    public static SoundPlayer Instance { get; set; }

    public int CurrentLoop
    {
        get { return currentLoop; }
        set { currentLoop = value; }
    }

    public bool Mute
    {
        get { return mute; }
        set
        {
            if (value == mute)
                return;
            mute = value;
            OnMuteChanged(value);
        }
    }

    void Awake()
    {
        mute = PlayerPrefs.GetInt(MuteKey, 0) != 0;
        Instance = this;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    // A number outside the clips is the caller's error; a scene without a sound player is silent.
    public static void PlaySe(int number)
    {
        if (Instance == null)
            return;
        UISound.Play(Instance.SeClips[number], 1.0f, 1.0f);
    }

    public void PlayLoop(int number)
    {
        PlayLoopClip(number, LoopClips[number]);
    }

    // The loop already playing goes on; another one replaces what plays.
    public void PlayLoopClip(int number, AudioClip clip)
    {
        if (IsLoopPlaying(number))
            return;
        ClearChildren();
        CurrentLoop = number;
        GameObject holder = new GameObject(((SoundLoop)number).ToString());
        holder.transform.parent = transform;
        holder.AddComponent<SoundObject>().Play(clip, number, 1.0f, true, Mute);
    }

    public bool IsLoopPlaying(int number)
    {
        foreach (Transform child in transform)
        {
            SoundObject sound = child.GetComponent<SoundObject>();
            if (sound != null && sound.Id == number && !sound.Done)
                return true;
        }
        return false;
    }

    public void ClearChildren()
    {
        foreach (Transform child in transform)
        {
            SoundObject sound = child.GetComponent<SoundObject>();
            if (sound != null)
                sound.Done = true;
            Destroy(child.gameObject);
        }
        CurrentLoop = (int)SoundLoop.None;
    }

    public void OnMuteChanged(bool value)
    {
        PlayerPrefs.SetInt(MuteKey, Mute ? 1 : 0);
        PlayerPrefs.Save();
        SetMute(value);
    }

    public static void SetMute(bool value)
    {
        SoundPlayer player = Instance;
        if (player == null)
            return;
        player.Mute = value;
        foreach (Transform child in player.transform)
        {
            SoundObject sound = child.GetComponent<SoundObject>();
            if (sound != null && sound.Source != null)
                sound.Source.mute = value;
        }
    }
}

// One sound on an object of its own: a loop stays until stopped, a single play destroys its
// object once the clip's length has passed.
public class SoundObject : MonoBehaviour
{
    public AudioSource Source { get; set; }
    public float Elapsed;
    public int Id { get; set; }
    public bool Done { get; set; }

    public void Play(AudioClip clip, int id, float volume, bool loop, bool mute)
    {
        AudioSource source = GetComponent<AudioSource>();
        if (source == null)
            source = gameObject.AddComponent<AudioSource>();
        source.volume = volume;
        source.mute = mute;
        source.playOnAwake = true;
        source.loop = loop;
        source.clip = clip;
        Id = id;
        Elapsed = 0f;
        Done = false;
        Source = source;
        source.Play();
    }

    void Update()
    {
        if (Source == null || Source.clip == null || Done)
            return;
        Elapsed += Time.deltaTime;
        if (Elapsed >= Source.clip.length && !Source.loop)
        {
            Done = true;
            Destroy(gameObject);
        }
    }

    public void MarkDone()
    {
        Done = true;
    }
}
