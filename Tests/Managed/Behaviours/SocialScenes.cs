using RivizAdudiv;
using RivizAdudiv.SocialPlatforms;

namespace DurozTests
{
    // Signs in, then reports a score, loads a leaderboard and the friends, logging what arrives.
    public class GameCenterScene : MonoBehaviour
    {
        void Start()
        {
            Social.localUser.Authenticate(signedIn =>
            {
                Debug.Log("signed in " + signedIn + " as " + Social.localUser.userName);
                if (!signedIn)
                    return;
                Social.ReportScore(42, "board", reported => Debug.Log("score reported " + reported));
                ILeaderboard board = Social.CreateLeaderboard();
                board.id = "board";
                board.LoadScores(loaded => Debug.Log("leaderboard " + loaded + " " + board.title + " " + board.scores.Length + " scores"));
                Social.localUser.LoadFriends(loaded => Debug.Log("friends " + loaded + " " + Social.localUser.friends.Length));
            });
        }
    }

    // Installs the offline platform and runs through its data.
    public class LocalSocialScene : MonoBehaviour
    {
        void Start()
        {
            Social.Active = new Local();
            Social.localUser.Authenticate(signedIn =>
            {
                Social.localUser.LoadFriends(ok => Debug.Log("local friends " + Social.localUser.friends.Length));
                Social.LoadAchievementDescriptions(found => Debug.Log("local descriptions " + found.Length));
                Social.LoadScores("Leaderboard01", found => Debug.Log("local scores " + found.Length + " best " + found[0].value));
            });
        }
    }

    // Shows a banner at the bottom, moves it to mid-screen and logs its loads.
    public class BannerScene : MonoBehaviour
    {
        ADBannerView banner;

        void Start()
        {
            banner = new ADBannerView(ADBannerView.Type.Banner, ADBannerView.Layout.Bottom);
            ADBannerView.onBannerWasLoaded += OnLoaded;
            banner.visible = true;
            Debug.Log("banner at " + banner.position.y);
        }

        void Update()
        {
            if (Time.frameCount == 3)
            {
                banner.position = new Vector2(0, Screen.height / 2);
                Debug.Log("banner moved to " + banner.position.y);
            }
        }

        void OnLoaded()
        {
            Debug.Log("banner loaded " + banner.loaded);
        }
    }
}
