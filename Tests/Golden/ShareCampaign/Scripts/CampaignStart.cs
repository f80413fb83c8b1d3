using System;
using System.Collections;
using RivizAdudiv;

namespace DurozCampaignStart
{
    // Boots against the run's server and opens the share campaign for a player whose three
    // targets are all open (a fresh player record); writes the dialog the first share opens and
    // the targets once its reward was taken.
    public class CampaignStart : MonoBehaviour
    {
        const string Prefix = "CampaignStart: ";

        IEnumerator Start()
        {
            DontDestroyOnLoad(gameObject);
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            UserData.Code1Data = new LumNetMsg73();
            SoundPlayer sounds = gameObject.AddComponent<SoundPlayer>();
            sounds.SeClips = new AudioClip[10];
            SoundPlayer.Instance = sounds;
            Console.WriteLine(Prefix + "shows " + AccountLinkScreen.ShouldShow());
            Application.LoadLevel(GameNames.Scenes.AccountLink);
            while (Application.loadedLevelName != GameNames.Scenes.AccountLink)
                yield return null;
            ShareDialog dialog = null;
            while (dialog == null)
            {
                yield return null;
                dialog = (ShareDialog)FindObjectOfType(typeof(ShareDialog));
            }
            yield return null;
            Console.WriteLine(Prefix + "dialog kind " + dialog.kind + " preview " + dialog.previewLabel.GetText());
            // The reward popup's close marks target A done.
            LumNetMsg73 record = UserData.Code1Data;
            while (record.status_value_15 == 0)
                yield return null;
            AccountLinkScreen screen = (AccountLinkScreen)FindObjectOfType(typeof(AccountLinkScreen));
            Console.WriteLine(Prefix + "target A flag " + record.status_value_15 + " icon " + screen.iconA.GetSpriteName() +
                              ", B flag " + record.status_value_17 + " icon " + screen.iconB.GetSpriteName() + ", busy " + screen.busy);
        }
    }
}
