using RivizAdudiv;

// The construction speed-up mode of a building under construction.
public class TownModeB : TownModeBase
{
    // Where the tutorial points at the finish-now button.
    public Transform tutorialAnchor;

    void Start()
    {
        TutorialController.currentScreen = 5;
    }
}
