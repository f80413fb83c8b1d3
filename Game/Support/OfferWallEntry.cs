using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The offer-wall entry the shop and the present box share: whether it is offered, and command
// 130 whose answer opens the offer wall (or, on a Japanese device without it, the offer page).
public static class OfferWallEntry
{
    public const string OfferPageScene = GameNames.Scenes.OfferPage;
    public const int Command = 130;
    const int QueueOrder = 1000;

    // The player record's offer switch (status value 19), then the wall's own state.
    public static bool Listed()
    {
        LumNetMsg73 user = UserData.Code1Data;
        if (user == null || user.status_value_19 == 0)
            return false;
        return (GameConfig.OfferWallEnabled && OfferWallPlugin.Connected) || AppLanguage.FromSystemLanguage() == 1;
    }

    // UI input is off until a second after the answer, whatever it was.
    public static void Open(string reportCategory, string reportName)
    {
        UICamera.inputEnabled = false;
        LumNetRequestTable.Create(Command).Send((failed, reply) => OnAnswer(failed, reportCategory, reportName), QueueOrder);
    }

    static void OnAnswer(bool failed, string reportCategory, string reportName)
    {
        CoroutineHost.Run(EnableInputLater());
        if (failed)
            return;
        if (GameConfig.OfferWallEnabled && OfferWallPlugin.Connected)
        {
            Report(reportCategory, reportName);
            // The wall knows the player by the record's user id (status value 1).
            LumNetMsg73 user = UserData.Code1Data;
            OfferWallPlugin.SetUserID(user != null ? user.status_value_1.ToString(CultureInfo.InvariantCulture) : "0");
            OfferWallPlugin.ShowOffers();
        }
        else if (AppLanguage.FromSystemLanguage() == 1)
        {
            Report(reportCategory, reportName);
            UICamera.inputEnabled = false;
            ScreenFader.Instance.FadeOut(0.5f, () => SceneNavigator.Instance.PushScene(OfferPageScene, null));
        }
    }

    // Without a category the caller reports nothing (the menu hub's entry).
    static void Report(string category, string name)
    {
        if (category != null && InfoReporter.Instance != null && !TutorialController.IsRunning)
            InfoReporter.Instance.SendReport(category, name);
    }

    static IEnumerator EnableInputLater()
    {
        yield return new WaitForSeconds(1.0f);
        UICamera.inputEnabled = true;
    }
}
