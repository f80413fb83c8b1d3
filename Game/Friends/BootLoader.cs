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
    // The one keychain item of the device's id, which the start-up's sign-in, the title's login
    // and the support mail all read; earlier versions kept the title's copy under the old item.
    public static string InstallIdKey { get { return GameConfig.KeychainItem; } }
    public const string OldInstallIdKey = "install_id";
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
        MoveOldInstallId();
        string id = KeyChainBinding.GetItem(InstallIdKey);
        if (!string.IsNullOrEmpty(id))
            return id;
        id = Guid.NewGuid().ToString().Replace(GuidSeparator, "");
        if (!KeyChainBinding.SetItem(InstallIdKey, id))
            Debug.Log(StoreFailedText);
        return id;
    }

    // An id under the old item is the one the title signed in with, so it is the player's
    // account: it replaces the one item's value and leaves the old item, once.
    static void MoveOldInstallId()
    {
        string old = KeyChainBinding.GetItem(OldInstallIdKey);
        if (string.IsNullOrEmpty(old))
            return;
        if (KeyChainBinding.GetItem(InstallIdKey) == old || KeyChainBinding.SetItem(InstallIdKey, old))
            KeyChainBinding.DeleteItem(OldInstallIdKey);
        else
            Debug.Log(StoreFailedText);
    }
}
