using System;
using System.Collections;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// The first scene's behaviour: once the services are ready and the request layer is in the
// scene, it applies the device language, makes sure an install id is kept, asks for remote
// notifications and moves on to the start-up scene.
public class BootLoader : MonoBehaviour
{
    public const string FirstScene = GameNames.Scenes.Startup;
    public const string InstallIdKey = SupportMailComposer.InstallIdKey;
    public const string KeychainFileName = "/keychain";
    public const string KeychainService = "lum";
    public const string KeychainGroup = "lum.shared";
    public const string GuidSeparator = "-";
    // The id is the login credential: the line names no value.
    public const string StoreFailedText = "BootLoader: the install id could not be stored";
    public const RemoteNotificationType NotificationTypes = RemoteNotificationType.Badge | RemoteNotificationType.Sound | RemoteNotificationType.Alert;

    void Start()
    {
        StartCoroutine(Boot());
    }

    IEnumerator Boot()
    {
        while (!AppRoot.Instance.Initialized)
            yield return null;
        while (Object.FindObjectOfType(typeof(LumRequestManager)) == null)
            yield return null;
        while (Object.FindObjectOfType(typeof(VXNetConnectionManager)) == null)
            yield return null;
        LanguageTextHelper.ApplySystemLanguage();
        KeyChainBinding.InitOnce(FilePaths.GetCachePath() + KeychainFileName, KeychainService, KeychainGroup);
        EnsureInstallId();
        NotificationServices.RegisterForRemoteNotificationTypes(NotificationTypes);
        AppRoot.Instance.Navigator.ChangeScene(FirstScene, null);
    }

    // The kept id, or a new one that is stored; a failed store keeps nothing, so the next start
    // makes another.
    public static string EnsureInstallId()
    {
        string id = KeyChainBinding.GetItem(InstallIdKey);
        if (!string.IsNullOrEmpty(id))
            return id;
        id = Guid.NewGuid().ToString().Replace(GuidSeparator, "");
        if (!KeyChainBinding.SetItem(InstallIdKey, id))
            Debug.Log(StoreFailedText);
        return id;
    }
}
