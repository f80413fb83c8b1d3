using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

namespace DurozFriendVisit
{
    // Boots against the run's server and opens a visited town as a friend screen would after its
    // fetches, with the own town as the way back; the run then jumps to a random player's town.
    public class FriendVisitBoot : MonoBehaviour
    {
        const string Prefix = "FriendVisit: ";

        IEnumerator Start()
        {
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            Console.WriteLine(Prefix + "signed in");
            Dictionary<string, object> argument = new Dictionary<string, object>();
            argument[FriendMenuPanel.NavigatorKey] = GameNames.Scenes.Town;
            SceneNavigator.Instance.ChangeScene(GameNames.Scenes.FriendTown, argument);
        }
    }
}
