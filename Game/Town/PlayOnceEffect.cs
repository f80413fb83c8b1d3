using System.Collections;
using RivizAdudiv;

// An effect that plays its animation once and then removes its game object.
public class PlayOnceEffect : MonoBehaviour
{
    public Animation effect;

    void Start()
    {
        if (effect == null)
        {
            Destroy(gameObject);
            return;
        }
        effect.wrapMode = WrapMode.Once;
        effect.Play();
        StartCoroutine(RemoveWhenDone());
    }

    IEnumerator RemoveWhenDone()
    {
        while (effect != null && effect.isPlaying)
            yield return null;
        Destroy(gameObject);
    }
}
