using Lum.Net;
using RivizAdudiv;

// A message that also shows the character reacting in a loop.
public class MiniGameCharaButton : MiniGameButtonBase
{
    const int ReactAnime = 8;
    const int OpenSound = 8;

    public GameObject charaRoot;
    public CharaAnimeManager anime;

    public override void FitColliderToScreen()
    {
        base.FitColliderToScreen();
    }

    void Start()
    {
        tm_character_list_list row = MiniGameCharacter.LeadingCharacter();
        if (row != null && charaRoot != null)
        {
            anime = charaRoot.AddComponent<CharaAnimeManager>();
            anime.LoadModel(row.id, 0, OnModelLoaded);
        }
        SoundPlayer.PlaySe(OpenSound);
    }

    void OnDestroy()
    {
        MiniGameCharacter.DropLateLoad(anime);
    }

    public void OnModelLoaded()
    {
        if (!MiniGameCharacter.TakeModel(this, anime))
            return;
        anime.ChangeAnime(ReactAnime);
        if (anime.CurrentAnimation != null)
            anime.CurrentAnimation.wrapMode = WrapMode.Loop;
    }
}
