using System;
using System.Collections;
using RivizAdudiv;

namespace DurozFader
{
    // Fades the screen out over half a second, holds it black for half a second, then fades it
    // back in, with the town loop and an effect playing; writes what happened when.
    public class FadeDriver : MonoBehaviour
    {
        void Start()
        {
            SoundPlayer.Instance.PlayLoop(0);
            SoundPlayer.PlaySe(8);
            Console.WriteLine("FadeDriver: loop playing " + SoundPlayer.Instance.IsLoopPlaying(0) + " current " + SoundPlayer.Instance.CurrentLoop);
            ScreenFader.Instance.FadeOut(0.5f, delegate
            {
                Console.WriteLine("FadeDriver: faded out at frame " + Time.frameCount);
                StartCoroutine(HoldThenFadeIn());
            });
        }

        IEnumerator HoldThenFadeIn()
        {
            yield return new WaitForSeconds(0.5f);
            ScreenFader.Instance.FadeIn(0.5f, delegate
            {
                Console.WriteLine("FadeDriver: faded in at frame " + Time.frameCount + ", loop still playing " + SoundPlayer.Instance.IsLoopPlaying(0));
            });
        }
    }
}
