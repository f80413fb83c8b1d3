using RivizAdudiv;

// Switches the town to another area.
public class SceneSwitchController : MonoBehaviour
{
    public static void SwitchArea(int area)
    {
        if (area == MapManager.CurrentArea)
        {
            SoundPlayer.PlaySe(1);
            return;
        }
        SoundPlayer.PlaySe(0);
        UICamera.inputEnabled = false;
        MapManager.CurrentArea = area;
        SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Town, null);
    }
}
