using System;
using System.Collections;
using RivizAdudiv;

namespace DurozSceneEntry
{
    // Boots against the run's server, then enters the own town through the scene-entry scene, as
    // the title does for a returning player. Each step writes a line.
    public class SceneEntryBoot : MonoBehaviour
    {
        const string Prefix = "SceneEntry: ";

        IEnumerator Start()
        {
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            Console.WriteLine(Prefix + "signed in");
            SceneNavigator.Instance.ChangeScene(SceneEntryRequest.SceneName, null);
        }
    }
}
