using RivizAdudiv;

// Whether the device has a network to reach the game server through.
public static class NetUtil
{
    public static bool IsReachable()
    {
        NetworkReachability reachability = Application.internetReachability;
        return reachability == NetworkReachability.ReachableViaCarrierDataNetwork ||
               reachability == NetworkReachability.ReachableViaLocalAreaNetwork;
    }
}
