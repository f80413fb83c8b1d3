using System;
using System.Collections.Generic;
using RivizAdudiv;

// Changes the game's scene, remembering where each screen came from so that it can go back,
// opens scenes on top of the current one, and carries one argument to the scene that starts.
// Every load or removal ends with a full collection. A scene's root object carries the scene's
// name. The game's one navigator is the application root's; Changes records every level asked
// for, for the screens' tests.
public class SceneNavigator
{
    public class Entry
    {
        // What an additive push deactivated; null until then and once restored.
        public List<GameObject> Hidden;

        public Entry(string from, string to)
        {
            From = from;
            To = to;
        }

        public string From { get; set; }
        public string To { get; set; }

        // Deactivates the objects of the From scene's root that are active by themselves.
        public void HideActive()
        {
            GameObject root = GameObject.Find(From);
            if (root == null)
                return;
            Hidden = new List<GameObject>();
            foreach (Transform part in root.GetComponentsInChildren<Transform>())
            {
                GameObject item = part.gameObject;
                if (!item.activeSelf)
                    continue;
                Hidden.Add(item);
                item.SetActive(false);
            }
        }

        public void RestoreHidden()
        {
            if (Hidden == null)
                return;
            foreach (GameObject item in Hidden)
            {
                if (item != null)
                    item.SetActive(true);
            }
            Hidden = null;
        }
    }

    public readonly List<Entry> History = new List<Entry>();
    public readonly List<string> Changes = new List<string>();
    object argument;

    // The navigator of the application root.
    public static SceneNavigator Instance
    {
        get { return AppRoot.Instance.Navigator; }
    }

    public object Argument
    {
        get { return argument; }
        set { argument = value; }
    }

    public void ChangeScene(string name, object argument)
    {
        History.Clear();
        Argument = argument;
        Load(name);
    }

    // Replaces the top screen and keeps its return point; with no history there is none to
    // keep, and the new screen returns to the scene it leaves, as a push does.
    public void BackTo(string name, object argument)
    {
        Argument = argument;
        Entry top = History.PopLast();
        History.Push(new Entry(top != null ? top.From : Application.loadedLevelName, name));
        Load(name);
    }

    public void PushScene(string name, object argument)
    {
        History.Push(new Entry(Application.loadedLevelName, name));
        Argument = argument;
        Load(name);
    }

    public bool Back(object argument)
    {
        Entry top = History.PopLast();
        if (top == null)
            return false;
        Argument = argument;
        Load(top.From);
        return true;
    }

    // Leaves one entry: from the scene left to the first one.
    public bool BackToFirst(object argument)
    {
        if (History.Count <= 1)
            return false;
        Entry oldest = null;
        while (History.Count > 0)
            oldest = History.PopLast();
        PushScene(oldest.From, argument);
        return true;
    }

    public void PushSceneAdditive(string name, object argument)
    {
        Entry entry = new Entry(Application.loadedLevelName, name);
        History.Push(entry);
        Argument = argument;
        Changes.Add(name);
        Application.LoadLevelAdditive(name);
        entry.HideActive();
        Collect();
    }

    public bool PopAdditive()
    {
        Entry top = History.PopLast();
        if (top == null)
            return false;
        top.RestoreHidden();
        DestroyRoot(top.To);
        Collect();
        return true;
    }

    public void LoadAdditive(string name)
    {
        Changes.Add(name);
        Application.LoadLevelAdditive(name);
        Collect();
    }

    public void DestroyByName(string name)
    {
        DestroyRoot(name);
        Collect();
    }

    void Load(string name)
    {
        Changes.Add(name);
        Application.LoadLevel(name);
        Collect();
    }

    static void DestroyRoot(string name)
    {
        GameObject root = GameObject.Find(name);
        if (root != null)
            RivizAdudiv.Object.Destroy(root);
    }

    static void Collect()
    {
        GC.Collect(GC.MaxGeneration, GCCollectionMode.Forced);
    }
}
