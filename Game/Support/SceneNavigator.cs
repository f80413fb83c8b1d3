using System;
using System.Collections.Generic;
using RivizAdudiv;

// Changes the game's scene and carries one argument to the scene that starts. The one instance
// is the game's; Changes records every change for the screens' tests.
public class SceneNavigator
{
    static SceneNavigator instance;

    public readonly List<string> History = new List<string>();
    public readonly List<string> Changes = new List<string>();
    public object Argument;

    public static SceneNavigator Instance
    {
        get
        {
            if (instance == null)
                instance = new SceneNavigator();
            return instance;
        }
    }

    public void ChangeScene(string name, object argument)
    {
        History.Clear();
        Argument = argument;
        Changes.Add(name);
        Application.LoadLevel(name);
        GC.Collect();
    }
}
