using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

namespace DurozScenarioStart
{
    // Boots against the run's server, brings the picture sets down and plays the first story,
    // which returns to the entry scene when its script ends.
    public class ScenarioStart : MonoBehaviour
    {
        const string Prefix = "ScenarioStart: ";
        const int Story = 1001;

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        IEnumerator Start()
        {
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            AbstractDownloader.ResultCode setResult = AbstractDownloader.ResultCode.Success;
            AppRoot.Instance.IconLoader.Start(AppRoot.Instance.Settings, code => setResult = code);
            while (AppRoot.Instance.IconLoader.Busy)
                yield return null;
            Say("picture sets " + (int)setResult);
            if (setResult != AbstractDownloader.ResultCode.Success)
                yield break;
            Say("story unseen " + ScenarioPlayer.IsScenarioUnseen(Story));
            ScenarioPlayer.PlayScenario(Story, GameNames.Scenes.Entry);
            Say("story seen " + !ScenarioPlayer.IsScenarioUnseen(Story));
        }
    }
}
