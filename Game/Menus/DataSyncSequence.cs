// The data-sync scene's argument keys and name, which the screens that visit another town use.
// The sequence itself (the seven loads and the bar) is built with the scene.
public class DataSyncSequence : RivizAdudiv.MonoBehaviour
{
    public const string SceneName = "DataSyncScene";
    public static readonly string PlayerKey = "player";
    public static readonly string ReturnSceneKey = "return";
}
