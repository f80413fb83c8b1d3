using System.Collections.Generic;
using RivizAdudiv;

// The saved state of one town character, kept across scene loads so that a character made
// again reappears where it was.
public class CharaProfile
{
    public Vector2 Direction;
    public bool FlagA;
    public bool FlagB;
    public Vector2 Position;
    public bool HasBalloon;
    int id;

    public int Id
    {
        get { return id; }
        set { id = value; }
    }
}

// Every character's profile for the whole process; cleared before the scene changes to
// another player's town.
public static class CharaProfileTable
{
    static readonly List<CharaProfile> s_Profiles = new List<CharaProfile>();

    // The first profile of the id; an existing one keeps its own position.
    public static CharaProfile GetOrAdd(int id, float x, float y)
    {
        foreach (CharaProfile p in s_Profiles)
            if (p.Id == id)
                return p;
        CharaProfile added = new CharaProfile { Id = id, Position = new Vector2(x, y) };
        s_Profiles.Add(added);
        return added;
    }

    // One profile only, the last of the id.
    public static void RemoveById(int id)
    {
        for (int i = s_Profiles.Count - 1; i >= 0; i--)
        {
            if (s_Profiles[i].Id == id)
            {
                s_Profiles.RemoveAt(i);
                return;
            }
        }
    }

    public static void Clear()
    {
        s_Profiles.Clear();
    }

    public static List<CharaProfile> Profiles()
    {
        return s_Profiles;
    }
}
