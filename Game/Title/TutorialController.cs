using System.Collections.Generic;
using RivizAdudiv;

// The tutorial's switches the town reads: whether it runs, which taps it lets through, and
// the progress flags and screen marker it watches.
public class TutorialController : MonoBehaviour
{
    public static bool IsRunning;
    // Bit 0: a product collected, bit 2: an income collected.
    public static int actionFlags;
    public static int currentScreen;

    // While the tutorial runs only the targets it allows respond; all do otherwise.
    public static HashSet<int> AllowedTargetsA = new HashSet<int>();
    public static HashSet<int> AllowedTargetsB = new HashSet<int>();

    public static bool AllowsTargetA(int target)
    {
        return !IsRunning || AllowedTargetsA.Contains(target);
    }

    public static bool AllowsTargetB(int target)
    {
        return !IsRunning || AllowedTargetsB.Contains(target);
    }
}
