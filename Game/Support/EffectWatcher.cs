using System.Collections;
using RivizAdudiv;

// Watches an effect's game object: once it is there and its animation has stopped, the short
// wait starts and the watcher's own object goes.
public class EffectWatcher : MonoBehaviour
{
    const float WaitSeconds = 0.5f;

    public GameObject target;

    void Update()
    {
        if (target == null)
            return;
        Animation animation = target.GetComponent<Animation>();
        if (animation != null && animation.isPlaying)
            return;
        StartCoroutine(WaitRoutine());
        Destroy(gameObject);
    }

    public IEnumerator WaitRoutine()
    {
        yield return new WaitForSeconds(WaitSeconds);
    }
}
