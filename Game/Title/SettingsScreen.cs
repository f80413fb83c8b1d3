using System.Collections;
using System.IO;
using RivizAdudiv;

// The settings scene: music, sound effects, local and push notifications stored at once (0 or
// missing = on, 1 = off), the social links that can only be undone, and the reset of the local
// data that starts the game afresh at the title.
public class SettingsScreen : MonoBehaviour
{
    public const string MusicOffKey = "MusicOff";
    public const string LocalOffKey = NotificationScheduler.OffKey;
    public const string PushOffKey = "PushNotificationsOff";
    public const string CaptionAKey = "settings_caption_a";
    public const string CaptionBKey = "settings_caption_b";
    public const string CaptionCKey = "settings_caption_c";
    public const string MusicOnKey = "settings_music_on";
    public const string MusicOffTextKey = "settings_music_off";
    public const string SoundOnKey = "settings_sound_on";
    public const string SoundOffKey = "settings_sound_off";
    public const string LocalOnKey = "settings_local_on";
    public const string LocalOffTextKey = "settings_local_off";
    public const string PushOnKey = "settings_push_on";
    public const string PushOffTextKey = "settings_push_off";
    public const string FacebookUnlinkedKey = "settings_facebook_unlinked";
    public const string TwitterUnlinkedKey = "settings_twitter_unlinked";
    public const string ResetQuestionKey = "settings_reset_question";
    public const string ReturnScene = StartupSequence.EntryScene;
    public const string RestartScene = LumNetRequest.TitleScene;
    public const float FadeSeconds = 0.5f;

    public UIToggleControl musicToggle;
    public UIToggleControl facebookToggle;
    public UIToggleControl twitterToggle;
    public UIToggleControl pushToggle;
    public UIToggleControl localNotificationToggle;
    public UIToggleControl soundEffectToggle;
    public SysFontLabel musicLabel;
    public SysFontLabel captionA;
    public SysFontLabel captionB;
    public SysFontLabel pushLabel;
    public SysFontLabel localNotificationLabel;
    public SysFontLabel soundEffectLabel;
    public SysFontLabel captionC;
    public Animation openingAnimation;

    // The toggles report their first state when they start: that is the stored one, no change.
    bool handlersOn;

    void Awake()
    {
        ShowLink(facebookToggle, LUMFacebook.GetFacebook().IsLogin());
        ShowLink(twitterToggle, LUMTwitter.GetTwitter().IsLogin());
        Show(musicToggle, IsOn(MusicOffKey));
        Show(localNotificationToggle, IsOn(LocalOffKey));
        Show(pushToggle, IsOn(PushOffKey));
        Show(soundEffectToggle, UISound.GetVolume() >= 1.0f);
    }

    static bool IsOn(string offKey)
    {
        return PlayerPrefs.GetInt(offKey, 0) != 1;
    }

    static void Show(UIToggleControl toggle, bool on)
    {
        if (toggle != null)
            toggle.SetChecked(on);
    }

    static void ShowLink(UIToggleControl toggle, bool linked)
    {
        if (toggle == null)
            return;
        toggle.SetChecked(linked);
        if (!linked)
            Disable(toggle);
    }

    static void Disable(UIToggleControl toggle)
    {
        toggle.receiver = null;
        toggle.enabled = false;
    }

    void Start()
    {
        SetText(captionA, TextFormat.Text(CaptionAKey));
        SetText(captionB, TextFormat.Text(CaptionBKey));
        SetText(captionC, TextFormat.Text(CaptionCKey));
        UICamera.inputEnabled = false;
        ScreenFader.Instance.FadeIn(FadeSeconds, null);
        StartCoroutine(OpeningRoutine());
    }

    static void SetText(SysFontLabel label, string text)
    {
        if (label != null)
            label.SetText(text);
    }

    IEnumerator OpeningRoutine()
    {
        yield return null;
        handlersOn = true;
        while (openingAnimation != null && openingAnimation.isPlaying)
            yield return null;
        UICamera.inputEnabled = true;
    }

    void OnCloseButton()
    {
        UICamera.inputEnabled = false;
        ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(ReturnScene, null));
    }

    void OnFacebookToggle(bool on)
    {
        if (on || !handlersOn)
            return;
        UICamera.inputEnabled = false;
        LUMFacebook.Create(LUMFacebook.Mode.SignOut, component => Unlinked(component.HasFailed, facebookToggle, FacebookUnlinkedKey));
    }

    void OnTwitterToggle(bool on)
    {
        if (on || !handlersOn)
            return;
        UICamera.inputEnabled = false;
        LUMTwitter.Create(LUMTwitter.Mode.SignOut, component => Unlinked(component.HasFailed, twitterToggle, TwitterUnlinkedKey));
    }

    static void Unlinked(bool failed, UIToggleControl toggle, string messageKey)
    {
        if (failed)
        {
            Debug.Log("SettingsScreen: the account is still linked");
            UICamera.inputEnabled = true;
            return;
        }
        ResourceDialogs.ShowMessageByKey(messageKey, () =>
        {
            UICamera.inputEnabled = true;
            if (toggle != null)
                Disable(toggle);
        }, false);
    }

    static void Store(string offKey, bool on, SysFontLabel label, string onKey, string offTextKey)
    {
        int value = on ? 0 : 1;
        PlayerPrefs.SetInt(offKey, value);
        PlayerPrefs.Save();
        SetText(label, TextFormat.Text(value == 1 ? offTextKey : onKey));
    }

    void OnLocalNotificationToggle(bool on)
    {
        if (!handlersOn)
            return;
        Store(LocalOffKey, on, localNotificationLabel, LocalOnKey, LocalOffTextKey);
    }

    void OnPushToggle(bool on)
    {
        if (!handlersOn)
            return;
        Store(PushOffKey, on, pushLabel, PushOnKey, PushOffTextKey);
    }

    void OnMusicToggle(bool on)
    {
        if (!handlersOn)
            return;
        Store(MusicOffKey, on, musicLabel, MusicOnKey, MusicOffTextKey);
        SoundPlayer.SetMute(PlayerPrefs.GetInt(MusicOffKey, 0) != 0);
    }

    void OnSoundEffectToggle(bool on)
    {
        if (!handlersOn)
            return;
        UISound.SetVolume(on ? 1.0f : 0.0f);
        SetText(soundEffectLabel, TextFormat.Text(on ? SoundOnKey : SoundOffKey));
    }

    void OnDataResetButton()
    {
        ResourceDialogs.ShowConfirmByKey(ResetQuestionKey, () =>
        {
            UICamera.inputEnabled = false;
            StartCoroutine(ResetRoutine());
        }, null, false);
    }

    // A file that cannot go is logged and left; the reset goes on.
    static void Delete(string path)
    {
        try
        {
            File.Delete(path);
        }
        catch (System.Exception error)
        {
            Debug.LogError("SettingsScreen: " + path + " is not deleted: " + error.Message);
        }
    }

    IEnumerator ResetRoutine()
    {
        LoadingOverlay.Show();
        string settingsFile = new NetSettings().CachePath;
        if (File.Exists(settingsFile))
            Delete(settingsFile);
        foreach (string folder in new[] { GameConfig.GetPathA(), GameConfig.GetPathB(), GameConfig.GetPathC() })
        {
            if (!Directory.Exists(folder))
                continue;
            foreach (string file in Directory.GetFiles(folder))
            {
                Delete(file);
                yield return null;
            }
        }
        LoadingOverlay.Hide();
        ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(RestartScene, null));
    }
}
