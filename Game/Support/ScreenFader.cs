using System;
using System.Collections;
using RivizAdudiv;

// The full-screen fade. A fade out runs its end handler once the duration of game time has
// passed; a second fade out while the first holds calls its handler at once.
public class ScreenFader : MonoBehaviour
{
    const string ObjectName = "ScreenFader";
    const int DirectionIn = 1;
    const int DirectionOut = 2;

    static ScreenFader instance;

    int direction = DirectionIn;
    float duration;
    float elapsed;

    // The scene's fader; one is made when the scene has none.
    public static ScreenFader Instance
    {
        get
        {
            if (instance == null)
                new GameObject(ObjectName).AddComponent<ScreenFader>();
            return instance;
        }
    }

    public bool IsFadedOut { get { return direction == DirectionOut && elapsed >= duration; } }

    void Awake()
    {
        instance = this;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    public void FadeOut(float seconds, Action onDone)
    {
        if (direction == DirectionOut)
        {
            if (onDone != null)
                onDone();
            return;
        }
        Begin(DirectionOut, seconds, onDone);
    }

    void Begin(int newDirection, float seconds, Action onDone)
    {
        elapsed = 0f;
        duration = seconds;
        direction = newDirection;
        // A fade under way is abandoned with its handler.
        StopAllCoroutines();
        StartCoroutine(Fade(onDone));
    }

    IEnumerator Fade(Action onDone)
    {
        while (elapsed < duration)
        {
            yield return null;
            elapsed += Time.deltaTime;
        }
        if (onDone != null)
            onDone();
    }
}
