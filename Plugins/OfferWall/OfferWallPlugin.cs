using System;
using System.Runtime.InteropServices;
using RivizAdudiv;

// The offer-wall SDK's glue. The SDK answers a connect request later; the glue's object takes
// the answer on its next frame and raises one of the two events. The calls reach the SDK on
// every platform but the editor.
public class OfferWallPlugin : MonoBehaviour
{
    public const string ObjectName = "OfferWallPlugin";

    // Set once per process by the start-up sequence; read by the shop and the menu hub.
    public static bool ConnectRequested;
    public static bool Connected;

    public static event Action ConnectSucceeded;
    public static event Action ConnectFailed;

    static OfferWallPlugin s_Instance;
    static int s_RequestFrame = -1;

    void Awake()
    {
        if (!GameConfig.OfferWallEnabled)
        {
            Destroy(gameObject);
            return;
        }
        if (s_Instance != null && s_Instance != this)
        {
            Destroy(gameObject);
            return;
        }
        s_Instance = this;
        DontDestroyOnLoad(gameObject);
    }

    void OnDestroy()
    {
        if (s_Instance == this)
            s_Instance = null;
    }

    void Update()
    {
        // The answer of a request is heard from the next frame on.
        if (Time.frameCount <= s_RequestFrame)
            return;
        Deliver(OfferWall_TakeConnectAnswer());
    }

    // The answer the SDK gave: 1 success, 0 failure, anything else none yet.
    public static void Deliver(int answer)
    {
        Action handlers = answer == 1 ? ConnectSucceeded : answer == 0 ? ConnectFailed : null;
        if (handlers != null)
            handlers();
    }

    static bool Passes()
    {
        return !Application.isEditor;
    }

    public static void RequestConnect(string applicationId, string secretKey)
    {
        if (!Passes())
            return;
        // Someone must be there next frame to take the answer.
        if (s_Instance == null && GameConfig.OfferWallEnabled)
            new GameObject(ObjectName).AddComponent<OfferWallPlugin>();
        s_RequestFrame = Time.frameCount;
        OfferWall_RequestConnect(applicationId ?? "", secretKey ?? "");
    }

    public static void SetFlagKeyValue(string key, string value)
    {
        if (Passes())
            OfferWall_SetFlagKeyValue(key ?? "", value ?? "");
    }

    public static void SetUserID(string userId)
    {
        if (Passes())
            OfferWall_SetUserID(userId ?? "");
    }

    public static void ShowOffers()
    {
        if (Passes())
            OfferWall_ShowOffers();
    }

    // Test control: a fresh process's flags and no subscribers.
    public static void ResetForTesting()
    {
        ConnectRequested = false;
        Connected = false;
        ConnectSucceeded = null;
        ConnectFailed = null;
    }

    public static bool HasSubscribers
    {
        get { return ConnectSucceeded != null || ConnectFailed != null; }
    }

    [DllImport("__Internal")]
    static extern void OfferWall_RequestConnect(string applicationId, string secretKey);

    [DllImport("__Internal")]
    static extern void OfferWall_SetFlagKeyValue(string key, string value);

    [DllImport("__Internal")]
    static extern void OfferWall_SetUserID(string userId);

    [DllImport("__Internal")]
    static extern void OfferWall_ShowOffers();

    [DllImport("__Internal")]
    static extern int OfferWall_TakeConnectAnswer();
}
