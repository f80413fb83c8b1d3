using RivizAdudiv;

namespace DurozTownTouch
{
    // The grid's town run watching the town camera, which the scene's controller moves: besides
    // the state lines, the camera's place is a line each time it has come to rest after moving.
    public class TownTouchBoot : DurozTownGrid.TownGridBoot
    {
        const int RestFrames = 15;
        Transform watched;
        Vector3 lastPlace;
        int stillFrames = -1;

        protected override string Prefix { get { return "TownTouch: "; } }

        protected override void OnTownScene(GameObject root)
        {
            watched = root.transform.Find(GameNames.Objects.TownCamera);
        }

        string Place(Vector3 p)
        {
            return Number((long)Mathf.Round(p.x)) + "," + Number((long)Mathf.Round(p.y));
        }

        protected override void LateUpdate()
        {
            if (watched != null)
            {
                Vector3 p = watched.localPosition;
                if (stillFrames < 0)
                {
                    lastPlace = p;
                    stillFrames = RestFrames;
                    Say("camera at " + Place(p));
                }
                else if ((p - lastPlace).sqrMagnitude > 0.0001f)
                {
                    lastPlace = p;
                    stillFrames = 0;
                }
                else if (stillFrames < RestFrames && ++stillFrames == RestFrames)
                    Say("camera rests at " + Place(p));
            }
            base.LateUpdate();
        }
    }
}
