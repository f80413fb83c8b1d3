"""Makes the start, boot, title, settings, restart and name entry scenes, the story scenes and quests."""

import os

from .shared import (
    QUEST_ATLAS_SIZE, QUEST_CELL, TEXT_LANGUAGE, VIEW_HEIGHT, VIEW_WIDTH, animation_gltf, behaviour, bordered, button, camera,
    colour_material, dark_label, framed_dialog, full_screen_collider, interface_icons, label, lb_widget, picture_material, quad,
    quest_atlas, quest_button, quest_label, screen_frame, town_hud_widget, transform, white_material, write_png,
    write_tone,
)
from .support import FADER_EFFECTS, dialog
from .tutorial import TUTORIAL_OPENING_SCRIPT


import title as title_art  # noqa: E402


def start_scene(names):
    return {"gameObjects": [{
        "name": names.get("objects", "StartRoot"),
        "components": [transform()],
        "children": [{
            "name": names.get("objects", "StartCamera"),
            # The 2D camera: the design screen sets it up, letterboxed outside 3:2 to 16:9.
            "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.1, 0.1, 0.12)), behaviour("ScreenSetup")],
        }],
    }]}


def boot_scene(names):
    """The first level: the services root with the request layer the loader waits for, the
    loader, the packaged text table, the persistent root, and the diagnostic overlays and log
    console, switched off in this content (their figures change from run to run). Its camera
    only clears the frame or two before the start-up."""
    o = lambda key: names.get("objects", key)
    view = {"name": o("BootCamera"), "components": [transform(0, 0, -1000), camera(0, 0, (0, 0, 0))]}
    return {"gameObjects": [view] + boot_scene_objects(names)}


def boot_scene_objects(names):
    o = lambda key: names.get("objects", key)
    diagnostics = [{"name": o(key), "active": False, "components": [transform(), behaviour(script)]}
                   for key, script in (("BootFps", "FpsOverlay"), ("BootDebugInfo", "DebugInfoOverlay"),
                                       ("BootVersion", "VersionLabel"), ("BootConsole", "LogConsole"))]
    return [
        {"name": o("BootServices"), "components": [transform(), behaviour("AppRoot"), behaviour("VXNetConnectionManager"),
                                                   behaviour("LumRequestManager")]},
        {"name": o("BootLoader"), "components": [transform(), behaviour("BootLoader")]},
        # The packaged texts until the start-up puts the downloaded table in their place.
        {"name": o("BootTexts"), "components": [transform(), behaviour("TextTable", defaultLanguage=TEXT_LANGUAGE,
                                                                        languageAssets=["StartupTexts#" + TEXT_LANGUAGE])]},
        {"name": o("BootPersistent"), "components": [transform(), behaviour("PersistentRoot")]},
    ] + diagnostics


def startup_scene(names):
    """The start-up: the services kept across scenes, the sequence with its bar and fade-in
    object, the sounds and the screen fader."""
    effects = ["FaderAssets#Se%d" % n for n in range(FADER_EFFECTS)]
    return {"gameObjects": [{
        "name": names.get("objects", "StartupRoot"),
        "components": [transform()],
        "children": [
            {"name": names.get("objects", "StartupCamera"),
             "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.15, 0.15, 0.2)),
                            {"class": "MonoBehaviour", "script": "UICamera", "m_Enabled": True}]},
            {"name": names.get("objects", "StartupSequence"),
             "components": [transform(), {"class": "MonoBehaviour", "script": "StartupSequence", "m_Enabled": True,
                                          "ProgressBar": names.get("objects", "StartupBar"),
                                          "FadeInObject": names.get("objects", "StartupFadeIn")}],
             "children": [
                 {"name": names.get("objects", "StartupBar"), "components": [transform()]},
                 {"name": names.get("objects", "StartupFadeIn"), "components": [transform()]},
             ]},
            {"name": names.get("objects", "StartupSounds"),
             "components": [transform(), {"class": "MonoBehaviour", "script": "SoundPlayer", "m_Enabled": True,
                                          "SeClips": effects, "LoopClips": ["FaderAssets#Loop0"]}]},
            {"name": names.get("objects", "StartupFader"),
             "components": [transform(), {"class": "MeshFilter"}, {"class": "MeshRenderer"},
                            {"class": "MonoBehaviour", "script": "ScreenFader", "m_Enabled": True, "overlayTexture": "FaderAssets#White"}]},
        ],
    }, {
        # Kept across scenes by the root itself.
        "name": names.get("objects", "StartupServices"),
        "components": [transform(),
                       {"class": "MonoBehaviour", "script": "AppRoot", "m_Enabled": True},
                       {"class": "MonoBehaviour", "script": "VXNetConnectionManager", "m_Enabled": True},
                       {"class": "MonoBehaviour", "script": "LumRequestManager", "m_Enabled": True}],
    }]}


def entry_scene(names):
    return {"gameObjects": [{
        "name": names.get("objects", "EntryRoot"),
        "components": [transform()],
        "children": [{"name": names.get("objects", "EntryCamera"),
                      "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.25, 0.35, 0.55))]}],
    }]}


# --- Story scenes -------------------------------------------------------------------------

SCENARIO_SETS = 8
# The window frame's clips (name, seconds, scale at the start and at the end), the effect's
# burst and the ending's two moves; each clip's length ends the player's wait for it.
WINDOW_CLIPS = [("Open", 0.2, 0.2, 1.0), ("Idle", 1.0, 1.0, 1.0), ("Close", 0.2, 1.0, 0.2)]
SPARK_SECONDS = 0.4
# The message window: its body and the name plate standing half out of its top left edge
# (left, width, height), in points; drawn at the screen's two pixels a point.
WINDOW_BODY = (500, 84)
NAME_PLATE = (24, 140, 26)
WINDOW_SIZE = (WINDOW_BODY[0], WINDOW_BODY[1] + NAME_PLATE[2] // 2)
# Where each window's frame stands (the player puts the window itself in the middle): the
# first at the bottom, the second at the top.
WINDOW_PLACES = {"ScenarioWindow0": -106, "ScenarioWindow1": 100}
# The speaker on each window's plate.
WINDOW_SPEAKERS = {"ScenarioWindow0": "story_speaker_0", "ScenarioWindow1": "story_speaker_1"}
# The backdrop covers the view and the ending's moves of the stage and the camera.
BACKDROP_SIZE = (600, 480)
SPARK_CELL = 48
# The story's pictures by material: window, backdrop and effect.
SCENARIO_PICTURES = ["Backdrop", "Spark", "Window"]
POSES = [(0, (60, 120)), (1, (80, 80))]
ENDING_SECONDS = 1.0
# The story scripts by scenario id, in the player's keywords; the texts go into the text table.
STORY_SCRIPTS = {
    # The mini game's introduction.
    "5242880": ["load 0 scenario_set0", "show 0 Pose0", "window 0", "text story_minigame_1", "close"],
    # The first story: two picture sets walk in, a window, two texts, an effect, the ending.
    "1001": ["load 0 scenario_set0", "load 1 scenario_set1", "show 0 Pose0", "show 1 Pose0",
             "move 0 -150 0 0.5", "move 1 150 0 0.5", "wait 0.5", "window 0", "text story_1001_1",
             "show 1 Pose1", "effect 150 60 1 0", "text story_1001_2", "close", "ending"],
    # The story quest's scene.
    "1002": ["load 0 scenario_set2", "show 0 Pose1", "window 1", "text story_1002_1", "close"],
}


def tutorial_story(names):
    """The opening story joins the scenario player's scripts under the director's name for it."""
    STORY_SCRIPTS[names.get("objects", "TutorialOpening")] = TUTORIAL_OPENING_SCRIPT


# The quest screen's texts: its title and caption, each quest's description and progress by its
# text number (the master row's), short enough for a row, the time left, the rewards and the hints.
QUEST_DESCRIPTIONS = [
    ("001", "Build {0} houses", "{0} more to build"),
    ("002", "Collect {0} goods", "{0} more to collect"),
    ("003", "Make {0} goods", "{0} more to make"),
    ("004", "Place {0} ornaments", "{0} more to place"),
    ("005", "Visit {0} friends", "{0} more visits"),
    ("006", "Reach level {0}", "{0} levels to go"),
    ("007", "Play {0} mini games", "{0} more plays"),
    ("008", "Draw {0} gachas", "{0} more draws"),
    ("009", "Upgrade {0} times", "{0} more upgrades"),
    ("010", "Collect {0} coins", "{0} coins to go"),
    ("011", "Tap {0} friend shops", "{0} more taps"),
    ("012", "Invite {0} friends", "{0} more friends"),
]
QUEST_TEXTS = [
    ("quest_title", "Quests"),
    ("quest_caption", "Finish a quest to receive its reward."),
    ("quest_days_left", "{0} days left"),
    ("quest_hours_left", "{0} hours left"),
    ("quest_reward_exp", "You received {0} experience!"),
    ("quest_reward_count_a", "You received {0} coins!"),
    ("quest_reward_count_b", "You received {0} gems!"),
    ("quest_reward_item", "You received {0}!"),
    ("quest_detail_count_a", "{0} coins"),
    ("quest_detail_count_b", "{0} gems"),
    ("quest_detail_exp", "{0} experience"),
    ("quest_detail_reward", "Reward: {0}"),
    ("quest_hint_default", "Keep building your town to finish it."),
    ("quest_hint_shop", "You can buy it in the shop."),
    ("quest_hint_shop_2", "You can buy it in the shop's second tab."),
    ("quest_hint_gacha", "It may come from the gacha."),
    ("quest_hint_period", "This quest runs for a limited time."),
    ("quest_hint_quest", "Finish the quest before it first."),
    ("quest_tab_all", "All"), ("quest_tab_event", "Events"), ("quest_tab_story", "Story"), ("quest_tab_town", "Town"),
    ("quest_button_detail", "Details"), ("quest_button_claim", "Claim"), ("quest_button_close", "Close"),
] + [("quest_hint_%d" % t, "Look around your town for it.") for t in range(3, 26)] + \
    [("quest_desc_" + n, d) for n, d, _ in QUEST_DESCRIPTIONS] + [("quest_progress_" + n, p) for n, _, p in QUEST_DESCRIPTIONS]


STORY_TEXTS = [
    ("story_minigame_1", "Match three pieces of a colour to clear them."),
    ("story_1001_1", "Welcome to the town!"),
    ("story_1001_2", "Let us build it together."),
    ("story_1002_1", "You finished the first quest."),
    ("story_speaker_0", "Town guide"),
    ("story_speaker_1", "Mayor"),
    ("offer_page_text", "Offers are not available right now."),
]


def scenario_clips_gltf():
    """The window frame's picture "Back", the effect's "Burst", the stage and the camera (named
    "" so that the clip moves the object it plays on)."""
    nodes = [("Back", []), ("Burst", []), ("", [])]
    scale = lambda start, end: [(WINDOW_SIZE[0] * start, WINDOW_SIZE[1] * start, 1.0), (WINDOW_SIZE[0] * end, WINDOW_SIZE[1] * end, 1.0)]
    clips = [(name, [(0, "scale", [0.0, seconds], scale(start, end))]) for name, seconds, start, end in WINDOW_CLIPS]
    clips.append(("Spark", [(1, "scale", [0.0, SPARK_SECONDS / 2, SPARK_SECONDS], [(20.0, 20.0, 1.0), (60.0, 60.0, 1.0), (0.0, 0.0, 1.0)])]))
    clips.append(("EndingA", [(2, "translation", [0.0, ENDING_SECONDS], [(0.0, 0.0, 0.0), (0.0, -40.0, 0.0)])]))
    clips.append(("EndingB", [(2, "translation", [0.0, ENDING_SECONDS], [(0.0, 0.0, -1000.0), (0.0, 40.0, -1000.0)])]))
    return animation_gltf(nodes, clips)


def scenario_assets(names):
    """The two text windows (frame with its clips, typed label, tap area), the effect, the
    ending clips and the story scripts, which the scenario scene names."""
    o = lambda key: names.get("objects", key)
    model = "../../Models/ScenarioClips.gltf"
    objects = [{"class": "AnimationClip", "name": name, "file": model, "animation": name, "m_WrapMode": 1 if name != "Idle" else 2}
               for name in [c[0] for c in WINDOW_CLIPS] + ["Spark", "EndingA", "EndingB"]]
    objects += [{"class": "TextAsset", "name": key, "file": "../../Texts/Scenario/%s.txt" % key} for key in sorted(STORY_SCRIPTS)]
    for key in SCENARIO_PICTURES:
        objects += colour_material("Scenario" + key, "Scenario%sTexture" % key, "../../Textures/Scenario%s.png" % key)
        objects[-2]["m_TextureSettings"] = {"m_FilterMode": "Bilinear", "m_WrapMode": "Clamp"}

    def window(key, y):
        # The window's middle, its body's middle (the text) and its plate's middle (the speaker).
        body_y = y - WINDOW_SIZE[1] / 2 + WINDOW_BODY[1] / 2
        plate = (-WINDOW_BODY[0] / 2 + NAME_PLATE[0] + NAME_PLATE[1] / 2, y + WINDOW_SIZE[1] / 2 - NAME_PLATE[2] / 2)
        speaker = dark_label(label(names, "HubButtonCaption", plate[0], plate[1], WINDOW_SPEAKERS[key]))
        speaker["components"][0] = transform(plate[0], plate[1], -3)
        return {"name": o(key), "components": [
            transform(0, 0, -50), {"class": "BoxCollider", "m_Size": {"x": VIEW_WIDTH, "y": VIEW_HEIGHT, "z": 1}},
            behaviour("ButtonMessageSender", functionName="OnTap")], "children": [
            {"name": o("ScenarioWindowFrame"), "components": [
                transform(0, y, 0), {"class": "Animation", "m_Animation": "Open", "m_Animations": [c[0] for c in WINDOW_CLIPS],
                                     "m_PlayAutomatically": False}],
             "children": [quad(names, "ScenarioWindowBack", "ScenarioAssets#ScenarioWindow", WINDOW_SIZE)]},
            {"name": o("ScenarioWindowLabel"), "components": [transform(0, body_y, -2), behaviour("SysFontLabel", pivot=4),
                                                             behaviour("TimedLabel")]},
            speaker,
        ]}

    spark = {"name": o("ScenarioSpark"), "components": [
        transform(), {"class": "Animation", "m_Animation": "Spark", "m_Animations": ["Spark"], "m_PlayAutomatically": True}],
        "children": [quad(names, "ScenarioSparkBurst", "ScenarioAssets#ScenarioSpark", (20, 20))]}
    return {"objects": objects, "gameObjects": [window(key, y) for key, y in sorted(WINDOW_PLACES.items())] + [spark]}


def scenario_set(names, n):
    """A picture set of the bundle the player's loads read: a character standing and, smaller,
    the same one cheering close up (the player shows the set three times its size)."""
    poses, objects = [], []
    for pose, size in POSES:
        material = "Pose%d" % pose
        objects += colour_material(material, material + "Texture", "../Textures/%s.png" % scenario_pose_texture(n, pose))
        objects[-2]["m_TextureSettings"] = {"m_FilterMode": "Bilinear", "m_WrapMode": "Clamp"}
        poses.append(quad(names, "ScenarioPose%d" % pose, "ScenarioSet%d#%s" % (n, material), size))
        poses[-1]["components"][0] = transform(0, 0, 0, (size[0] / 3.0, size[1] / 3.0, 1))
    return {"objects": objects, "gameObjects": [
        {"name": names.get("objects", "ScenarioSet%d" % n), "components": [transform()], "children": poses}]}


def scenario_pose_texture(n, pose):
    return "ScenarioSet%d" % n if pose == 0 else "ScenarioSet%dPose%d" % (n, pose)


def write_scenario_textures(out):
    """The story's window, backdrop and effect, and each picture set's two poses."""
    textures = os.path.join(out, "Textures")
    w, h = WINDOW_SIZE[0] * 2, WINDOW_SIZE[1] * 2
    plate = (NAME_PLATE[0] * 2, NAME_PLATE[1] * 2, NAME_PLATE[2] * 2)
    write_png(os.path.join(textures, "ScenarioWindow.png"), w, h, title_art.message_window(w, h, plate))
    backdrop = title_art.backdrop_rows()
    write_png(os.path.join(textures, "ScenarioBackdrop.png"), len(backdrop[0]), len(backdrop), backdrop)
    write_png(os.path.join(textures, "ScenarioSpark.png"), SPARK_CELL, SPARK_CELL, interface_icons.icon_cell("star", SPARK_CELL))
    for pose, size in POSES:
        codes = title_art.pose_map(pose, size[0] * 2, size[1] * 2)
        for n in range(SCENARIO_SETS):
            write_png(os.path.join(textures, scenario_pose_texture(n, pose) + ".png"), size[0] * 2, size[1] * 2,
                      title_art.character_rows(codes, n))


def scenario_scene(names):
    """The player over its backdrop, its stage (the ending's first clip) and its camera (the
    second clip, the taps)."""
    assets = lambda name: "ScenarioAssets#" + name
    player = behaviour("ScenarioPlayer", scripts=[assets(key) for key in sorted(STORY_SCRIPTS)],
                       windowPrefabs=[assets(names.get("objects", "ScenarioWindow%d" % n)) for n in (0, 1)],
                       effectPrefabs=[assets(names.get("objects", "ScenarioSpark"))],
                       endingClipA=assets("EndingA"), endingClipB=assets("EndingB"))
    return {"gameObjects": [{
        "name": names.get("objects", "ScenarioRoot"),
        "components": [transform(), player],
        "children": [
            {"name": names.get("objects", "ScenarioCamera"),
             "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.25, 0.35)), behaviour("UICamera"),
                            {"class": "Animation", "m_PlayAutomatically": False}]},
            {"name": names.get("objects", "ScenarioStage"), "components": [transform(), {"class": "Animation", "m_PlayAutomatically": False}],
             "children": [quad(names, "ScenarioBackdrop", "ScenarioAssets#ScenarioBackdrop", BACKDROP_SIZE, z=100)]},
        ],
    }]}


def scroll_list_test(names):
    """A clipped, scrolling list with its four indicators, and the row prefab the list's tests
    add; the layout adds the grid and the rows' companions itself."""
    o = lambda key: names.get("objects", key)
    row = {"name": o("ScrollListTestRow"), "components": [transform(), {"class": "BoxCollider", "m_Size": {"x": 400, "y": 40, "z": 1}}],
           "children": [{"name": o("ScrollListTestRowLabel"), "components": [transform(0, 0, -1), behaviour("SysFontLabel", pivot=4)]}]}
    indicators = [("ScrollListLeft", -220, 0), ("ScrollListRight", 220, 0), ("ScrollListUp", 0, 130), ("ScrollListDown", 0, -130)]
    panel = {"name": o("ScrollListTestPanel"), "components": [
        transform(), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 420, "w": 240}),
        behaviour("UIScrollPanel", content=o("ScrollListTestGrid")),
        behaviour("ScrollListLayout", scrollPanel=o("ScrollListTestPanel"), clipPanel=o("ScrollListTestPanel"),
                  **{key.replace("ScrollList", "").lower() + "Indicator": o(key) for key, _, _ in indicators})],
        "children": [{"name": o("ScrollListTestGrid"), "components": [transform()]}]}
    scene = {"gameObjects": [{"name": o("ScrollListTestRoot"), "components": [transform()], "children": [
        {"name": o("ScrollListTestCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.2, 0.2)), behaviour("UICamera")]},
        panel] + [{"name": o(key), "components": [transform(x, y, -5)]} for key, x, y in indicators]}]}
    return scene, {"gameObjects": [row]}


# --- Quest screen ---------------------------------------------------------------------------

# The reward sprites the rows name, the item icons of the quest table's rewards (item id in six
# hex digits) and the tabs' normal and selected sprites, by filter in widget order (0, 3, 1, 2).
QUEST_ICONS = [("icon_count_b", "gem"), ("icon_count_a", "coin"), ("icon_exp", "star"),
               ("000101_icon", "shop"), ("000102_icon", "store")]
QUEST_TAB_FILTERS = [0, 3, 1, 2]
# The tabs' captions by filter: all, the event quests (numbers from 200), the story and the town's.
QUEST_TAB_CAPTIONS = {0: "quest_tab_all", 1: "quest_tab_event", 2: "quest_tab_story", 3: "quest_tab_town"}
QUEST_TAB = (100, 36)
# The tabs' atlas: the two faces drawn at the screen's pixels (two a point), the rewards' icons
# (the interface's own cells, drawn already) and the progress bar's fill.
QUEST_TABS_SIZE = 256
QUEST_TAB_PIXELS = (QUEST_TAB[0] * 2, QUEST_TAB[1] * 2)
QUEST_REWARD_CELL = 48
QUEST_BAR = (200, 8)
# The bar's two sprites, cut in nine along their rounded ends.
QUEST_BAR_PIXELS = (32, 12)
QUEST_OPEN_SECONDS = 0.3
# A reference to an object of one of the quest asset files, by the file's stem.
QUEST_ASSETS = "%s#"
QUEST_TAB_ATLAS = QUEST_ASSETS % "QuestTabs" + "QuestTabs"
QUEST_ROW_HEIGHT = 74


def quest_tab_entries():
    """Where each sprite of the tabs' atlas stands: (name, x, y, width, height)."""
    w, h = QUEST_TAB_PIXELS
    places = [("tab%d_normal" % f, 0, 0, w, h) for f in QUEST_TAB_FILTERS] + [("tab%d_selected" % f, 0, h, w, h) for f in QUEST_TAB_FILTERS]
    places += [(name, n * QUEST_REWARD_CELL, 2 * h, QUEST_REWARD_CELL, QUEST_REWARD_CELL) for n, (name, _key) in enumerate(QUEST_ICONS[:3])]
    places += [(name, n * QUEST_BAR_PIXELS[0], 2 * h + QUEST_REWARD_CELL) + QUEST_BAR_PIXELS for n, name in enumerate(("bar_track", "bar_fill"))]
    return places


def quest_tab_rows():
    rows = [[(0, 0, 0, 0)] * QUEST_TABS_SIZE for _ in range(QUEST_TABS_SIZE)]
    icons = dict(QUEST_ICONS)

    def put(picture, x0, y0):
        for j, line in enumerate(picture):
            rows[y0 + j][x0:x0 + len(line)] = line

    for name, x, y, w, h in quest_tab_entries():
        if name == "tab0_normal" or name == "tab0_selected":
            put(title_art.tab_face(w, h, name.endswith("selected")), x, y)
        elif name in icons:
            put(interface_icons.icon_cell(icons[name], QUEST_REWARD_CELL), x, y)
        elif name.startswith("bar_"):
            put(title_art.bar_face(w, h, name == "bar_fill"), x, y)
    return rows


def write_quest_textures(out):
    write_png(os.path.join(out, "Textures", "QuestTabs.png"), QUEST_TABS_SIZE, QUEST_TABS_SIZE, quest_tab_rows())


def quest_icons(names):
    """The icon atlas the quest screen loads through the icon loader (set 5)."""
    objects, atlas = quest_atlas("QuestIcons", "../Textures/QuestIcons.png", [])
    atlas["entries"] = interface_icons.icon_atlas(QUEST_ICONS, QUEST_CELL, QUEST_ATLAS_SIZE, rows=False)[1]
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "QuestIcons"), "components": [transform(), atlas]}]}


def quest_face_button(names, key, x, y, size, message, caption):
    """A row's or the popup's button on its cream face with its caption."""
    return quest_button(names, key, x, y, size, message, [
        bordered(town_hud_widget(names, "HubButtonFace", 0, 0, size, "hud_button", z=1)),
        dark_label(label(names, "HubButtonCaption", 0, 0, caption))])


def quest_assets(names):
    """The story and plain rows, the detail popup, the tabs' atlas and the opening clip, one file each: the
    builder resolves child names across a whole file, and the two rows share theirs."""
    o = lambda key: names.get("objects", key)
    objects, tab_atlas = quest_atlas("QuestTabs", "../../Textures/QuestTabs.png", [], QUEST_TABS_SIZE)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    end = lambda name: QUEST_BAR_PIXELS[1] // 2 if name.startswith("bar_") else 0
    tab_atlas["entries"] = [{"name": name, "frameRect": {"x": x, "y": y, "width": w, "height": h},
                             "centerRect": {"x": x + end(name), "y": y, "width": w - 2 * end(name), "height": h},
                             "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0}
                            for name, x, y, w, h in quest_tab_entries()]
    # The screen's opening clip, which the scene's window plays.
    objects.append({"class": "AnimationClip", "name": "QuestOpen", "file": "../../Models/QuestOpen.gltf", "animation": "QuestOpen", "m_WrapMode": 1})

    def row(key, width):
        # The bar: a dark track under the gold fill whose length the control sets (from the left).
        bar = {"name": o("QuestRowBar"), "components": [transform(-80, -24, -2), behaviour("UIPositionControl", foreground=o("HubButtonIcon"))],
               "children": [bordered(lb_widget(names, "DialogButtonFace", 0, 0, (QUEST_BAR[0] + 4, QUEST_BAR[1] + 4), "bar_track", z=1,
                                                     atlas=QUEST_TAB_ATLAS)),
                            bordered(lb_widget(names, "HubButtonIcon", -QUEST_BAR[0] / 2, 0, QUEST_BAR, "bar_fill", z=0, atlas=QUEST_TAB_ATLAS,
                                               depth=1))]}
        bar["children"][1]["components"][1]["pivot"] = 3
        return {"name": o(key), "components": [
            transform(), {"class": "BoxCollider", "m_Size": {"x": width, "y": 70, "z": 1}},
            behaviour("QuestRow", progressLabel=o("QuestRowProgress"), progressBar=o("QuestRowBar"), descriptionLabel=o("QuestRowDescription"),
                      detailButton=o("QuestRowDetailButton"), claimGroup=o("QuestRowClaimGroup"), rewardIcon=o("QuestRowReward"),
                      popupPrefab=QUEST_ASSETS % "QuestDetail" + o("QuestDetail"))],
            "children": [
                # The row's strip behind its texts.
                bordered(town_hud_widget(names, "HubButtonFace", 0, 0, (width - 16, 66), "hud_strip", z=2)),
                quest_label(names, "QuestRowDescription", -80, 14),
                quest_label(names, "QuestRowProgress", -80, -8),
                bar,
                quest_face_button(names, "QuestRowDetailButton", 170, 0, (84, 36), "OpenDetail", "quest_button_detail"),
                {"name": o("QuestRowClaimGroup"), "components": [transform(0, 0, -2)], "children": [
                    quest_face_button(names, "QuestRowClaimButton", 170, 0, (84, 36), "OnClaimButton", "quest_button_claim"),
                    {"name": o("QuestRowReward"), "components": [transform(100, 0, -3, (32, 32, 1)),
                                                                 behaviour("UIAtlasWidget", atlas=QUEST_TAB_ATLAS, pivot=4)]}]},
            ]}

    # A panel of its own: the popup stands in the row, but drawn whole in front of the list.
    popup = {"name": o("QuestDetail"), "components": [transform(0, 0, -20), full_screen_collider(), behaviour("UIBatchPanel")], "children": [
        bordered(town_hud_widget(names, "DialogFrame", 0, 0, (420, 170), "hud_panel", z=2)),
        {"name": o("QuestDetailIcon"), "components": [transform(-150, 20, -2, (48, 48, 1)), behaviour("UIAtlasWidget", atlas=QUEST_TAB_ATLAS, pivot=4)]},
        quest_label(names, "QuestDetailHint", 30, 36),
        quest_label(names, "QuestDetailReward", 30, 4),
        quest_face_button(names, "QuestDetailClose", 0, -50, (120, 36), "CloseDetail", "quest_button_close")]}
    atlas = {"name": o("QuestTabAtlas"), "components": [transform(), tab_atlas]}
    return {"Assets/Quest/QuestStoryRow.json": {"gameObjects": [row("QuestStoryRow", 460)]},
            "Assets/Quest/QuestPlainRow.json": {"gameObjects": [row("QuestPlainRow", 440)]},
            "Assets/Quest/QuestDetail.json": {"gameObjects": [popup]},
            "Assets/Quest/QuestTabs.json": {"objects": objects, "gameObjects": [atlas]}}


def quest_open_clip_gltf():
    """The window's opening: swells from half size to its own in QUEST_OPEN_SECONDS."""
    return animation_gltf([("", [])], [("QuestOpen", [(0, "scale", [0.0, QUEST_OPEN_SECONDS], [(0.5, 0.5, 1.0), (1.0, 1.0, 1.0)])])])


def quest_scene(names):
    """The quest screen: a window (its opening clip) with the title, count and caption, four
    tabs, the close button and the list on its named scroll panel."""
    o = lambda key: names.get("objects", key)
    atlas = QUEST_ASSETS % "QuestTabs" + o("QuestTabAtlas")
    tabs = []
    for n, f in enumerate(QUEST_TAB_FILTERS):
        x = -200 + 110 * n
        tab = quest_button(names, "QuestTab%d" % n, x, 110, QUEST_TAB, "OnTabFilter%d" % f)
        tab["components"][0] = transform(x, 110, -3, (QUEST_TAB[0], QUEST_TAB[1], 1))
        tab["components"][1]["m_Size"] = {"x": 1, "y": 1, "z": 1}
        tab["components"] += [behaviour("UIAtlasWidget", atlas=atlas, spriteName="tab%d_normal" % f, pivot=4),
                              behaviour("UISpriteSwapButton", widget=o("QuestTab%d" % n), normalSprite="tab%d_normal" % f)]
        # The caption beside the tab, not below it: the tab's scale is its size.
        caption = label(names, "PresentBoxTabLabel", x, 110, QUEST_TAB_CAPTIONS[f])
        caption["components"][0] = transform(x, 110, -5)
        tabs += [tab, caption]
    screen = behaviour("QuestScreen", storyRowPrefab=QUEST_ASSETS % "QuestStoryRow" + o("QuestStoryRow"),
                       rowPrefab=QUEST_ASSETS % "QuestPlainRow" + o("QuestPlainRow"),
                       list=o("QuestListPanel"), closeCollider=o("QuestCloseButton"), openAnimation=o("QuestWindow"),
                       titleLabel=o("QuestTitle"), countLabel=o("QuestCount"), captionLabel=o("QuestCaption"),
                       tabs=[o("QuestTab%d" % n) for n in range(4)],
                       selectedSprites=["tab%d_selected" % f for f in QUEST_TAB_FILTERS],
                       normalSprites=["tab%d_normal" % f for f in QUEST_TAB_FILTERS])
    # The rows one under another from the clip area's top; the window's middle is the clip's.
    top = 90 - QUEST_ROW_HEIGHT // 2 - 20
    panel = {"name": o("QuestListPanel"), "components": [
        transform(0, top, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": -20 - top, "z": 500, "w": 180}),
        behaviour("UIScrollPanel", content=o("QuestListGrid")),
        behaviour("ScrollListLayout", scrollPanel=o("QuestListPanel"), clipPanel=o("QuestListPanel")),
        behaviour("UIGridLayout", lineLength=1, columnWidth=0, rowHeight=QUEST_ROW_HEIGHT)],
        "children": [{"name": o("QuestListGrid"), "components": [transform(0, 55, 0)]}]}
    window = {"name": o("QuestWindow"), "components": [
        transform(), {"class": "Animation", "m_Animation": QUEST_ASSETS % "QuestTabs" + "QuestOpen",
                      "m_Animations": [QUEST_ASSETS % "QuestTabs" + "QuestOpen"], "m_PlayAutomatically": True}],
        "children": [screen_frame(names, 0, -20, (540, 212)), quest_label(names, "QuestTitle", 0, 145), quest_label(names, "QuestCount", 220, 145),
                     quest_label(names, "QuestCaption", 0, -140),
                     quest_button(names, "QuestCloseButton", 250, 145, (48, 48), "OnCloseButton", [
                         bordered(town_hud_widget(names, "HubButtonFace", 0, 0, (40, 40), "hud_button", z=1)),
                         town_hud_widget(names, "DialogButtonIcon", 0, 0, (28, 28), "hud_no", z=0, depth=1)]), panel] + tabs}
    return {"gameObjects": [{"name": o("QuestRoot"), "components": [transform(), screen], "children": [
                {"name": o("QuestCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.3, 0.35)), behaviour("UICamera")]},
                window]}]}


# --- Settings, restart and service test scenes --------------------------------------------------

SETTINGS_TOGGLES = [("SettingsMusic", "musicToggle", "OnMusicToggle", 60), ("SettingsSound", "soundEffectToggle", "OnSoundEffectToggle", 20),
                    ("SettingsLocal", "localNotificationToggle", "OnLocalNotificationToggle", -20),
                    ("SettingsPush", "pushToggle", "OnPushToggle", -60), ("SettingsFacebook", "facebookToggle", "OnFacebookToggle", -100),
                    ("SettingsTwitter", "twitterToggle", "OnTwitterToggle", -140)]
SETTINGS_LABELS = [("SettingsMusicLabel", "musicLabel", 60), ("SettingsSoundLabel", "soundEffectLabel", 20),
                   ("SettingsLocalLabel", "localNotificationLabel", -20), ("SettingsPushLabel", "pushLabel", -60)]
SETTINGS_CAPTIONS = [("SettingsCaptionA", "captionA", 100), ("SettingsCaptionB", "captionB", -80), ("SettingsCaptionC", "captionC", -120)]
SERVICE_TEST_HANDLERS = ["TestTwitterSignIn", "TestTwitterMode0", "TestTwitterMode1", "TestTwitterMode2", "TestTwitterPost",
                         "TestFacebookMode0", "TestFacebookMode1", "TestFacebookMode2", "TestFacebookShare", "TestGameCenter",
                         "TestGameCenterPost", "TestMessage", "TestConfirm", "TestDialog4", "TestConfirmByKey", "TestRequestRunner",
                         "TestRequestRunnerWithCallback", "TestSaveWrite", "TestSaveRead", "TestSceneA", "TestSceneB", "Close"]
# The name entry screen's help, refusals and question.
NAME_ENTRY_TEXTS = [
    ("name_entry_help", "Choose the name other players will see."),
    ("name_entry_empty", "Please enter a name."),
    ("name_entry_confirm", "Is \"{0}\" right?"),
    ("name_entry_forbidden", "This name cannot be used. Please choose another."),
    ("name_entry_title", "Choose your name"),
    ("name_entry_second", "A second text (you may leave it empty)"),
    ("name_entry_ok", "OK"),
    ("name_entry_help_button", "Help"),
]
# The texts of the settings screen's captions, states, messages and question.
SETTINGS_TEXTS = [
    ("settings_caption_a", "Sound"), ("settings_caption_b", "Notifications"), ("settings_caption_c", "Accounts"),
    ("settings_music_on", "Music on"), ("settings_music_off", "Music off"),
    ("settings_sound_on", "Sound effects on"), ("settings_sound_off", "Sound effects off"),
    ("settings_local_on", "Reminders on"), ("settings_local_off", "Reminders off"),
    ("settings_push_on", "News on"), ("settings_push_off", "News off"),
    ("settings_facebook_unlinked", "The Facebook account is no longer linked."),
    ("settings_twitter_unlinked", "The Twitter account is no longer linked."),
    ("settings_reset_question", "Delete the data on this device and start again?"),
    ("settings_reset_button", "Start again"),
]


def settings_button(names, key, x, y, message, target):
    return {"name": names.get("objects", key), "components": [
        transform(x, y, -3), {"class": "BoxCollider", "m_Size": {"x": 120, "y": 36, "z": 1}},
        behaviour("ButtonMessageSender", target=target, functionName=message)]}


def boot_screen_assets(names):
    """The two badges the settings screen's spawners place (one for a player the server marks)
    and the restart gauge's material."""
    o = lambda key: names.get("objects", key)
    return {"objects": [white_material("RestartGaugeMaterial")], "gameObjects": [{"name": o(key), "components": [transform(0, 0, -2), behaviour("SysFontLabel", pivot=4)]}
                            for key in ("SettingsBadgeDefault", "SettingsBadgeVariant")]}


def settings_scene(names):
    """The settings screen: six toggles, four state labels, three captions, the close and reset
    buttons, the window's opening clip, and the two spawners' places."""
    o = lambda key: names.get("objects", key)
    root = o("SettingsRoot")
    fields = {field: o(key) for key, field, _, _ in SETTINGS_TOGGLES}
    fields.update({field: o(key) for key, field, _ in SETTINGS_LABELS + SETTINGS_CAPTIONS})
    fields["openingAnimation"] = o("SettingsWindow")
    # The toggles, the close and the reset on the dialogs' faces, the window on the panel frame.
    toggles = [{"name": o(key), "components": [transform(160, y, -3), {"class": "BoxCollider", "m_Size": {"x": 80, "y": 32, "z": 1}},
                                                behaviour("UIToggleControl", receiver=root, messageName=handler)],
                "children": [bordered(town_hud_widget(names, "DialogButtonFace", 0, 0, (80, 32), "hud_button", z=1, depth=-2))]}
               for key, _, handler, y in SETTINGS_TOGGLES]
    close = settings_button(names, "SettingsClose", 230, 140, "OnCloseButton", root)
    close["children"] = [bordered(town_hud_widget(names, "DialogButtonFace", 0, 0, (120, 36), "hud_button", z=1, depth=-2)),
                         town_hud_widget(names, "DialogButtonIcon", 0, 0, (28, 28), "hud_no", z=0, depth=-1)]
    reset = settings_button(names, "SettingsReset", -200, -140, "OnDataResetButton", root)
    reset["children"] = [bordered(town_hud_widget(names, "HubButtonFace", 0, 0, (120, 36), "hud_button", z=1, depth=-2)),
                         dark_label(label(names, "HubButtonCaption", 0, 0, "settings_reset_button"))]
    labels = [quest_label(names, key, 0, y) for key, _, y in SETTINGS_LABELS + SETTINGS_CAPTIONS]
    badges = "BootScreens#"
    window = {"name": o("SettingsWindow"), "components": [
        transform(), {"class": "Animation", "m_Animation": QUEST_ASSETS % "QuestTabs" + "QuestOpen",
                      "m_Animations": [QUEST_ASSETS % "QuestTabs" + "QuestOpen"], "m_PlayAutomatically": True}],
        "children": [screen_frame(names)] + toggles + labels + [close, reset,
            {"name": o("SettingsStatusBadge"), "components": [transform(-220, 140, -2), behaviour(
                "StatusVariantSpawner", defaultPrefab=badges + o("SettingsBadgeDefault"), variantPrefab=badges + o("SettingsBadgeVariant"))]},
            {"name": o("SettingsFrameBadge"), "components": [transform(-220, 110, -2), behaviour(
                "ChildPrefabSpawner", prefab=badges + o("SettingsBadgeDefault"))]}]}
    return {"gameObjects": [{"name": root, "components": [transform(), behaviour("SettingsScreen", **fields)], "children": [
        {"name": o("SettingsCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.32, 0.35)), behaviour("UICamera")]},
        window]}]}


def restart_scene(names):
    """The restart: the loader and the player-data loader on one object, its gauge a white bar
    whose x scale is the share done."""
    o = lambda key: names.get("objects", key)
    gauge = quad(names, "RestartGauge", "BootScreens#RestartGaugeMaterial", (1, 1), -2)
    return {"gameObjects": [{"name": o("RestartRoot"), "components": [
        transform(), behaviour("NetCommandHolder"), behaviour("RestartLoader", gauge=o("RestartGauge"))], "children": [
        {"name": o("RestartCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.1, 0.1, 0.12)), behaviour("UICamera")]},
        {"name": o("RestartBar"), "components": [transform(-200, -100, 0, (400, 16, 1))], "children": [gauge]}]}]}


def name_entry_field(names, key, label_key, y):
    """A text entry on a dark strip: its collider, the entry and its label (the entry's text
    widget and the system-font label whose alternative font the screen clears)."""
    o = lambda k: names.get("objects", k)
    return {"name": o(key), "components": [transform(0, y, -3), {"class": "BoxCollider", "m_Size": {"x": 320, "y": 40, "z": 1}},
                                           behaviour("UITextEntry", label=o(label_key))],
            "children": [bordered(town_hud_widget(names, "HubButtonFace", 0, 0, (320, 40), "hud_strip", z=1)),
                         {"name": o(label_key), "components": [transform(-150, 0, -1, (24, 24, 1)), behaviour("UITextControl"),
                                                               behaviour("SysFontLabel", pivot=3)]}]}


def name_entry_scene(names):
    """The new player's name over the title picture: on a frame, a heading, the name field, the
    optional second field with its caption, OK and help."""
    o = lambda key: names.get("objects", key)
    root = o("NameEntryRoot")
    return {"gameObjects": [{"name": root, "components": [
        transform(), behaviour("NameEntryScreen", nameInput=o("NameField"), secondInput=o("NameSecondField"))], "children": [
        {"name": o("NameEntryCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.35, 0.3, 0.25)), behaviour("UICamera")]},
        quad(names, "TitlePicture", "TitleAssets#TitlePicture", (VIEW_WIDTH, VIEW_HEIGHT), 100),
        screen_frame(names, 0, -4, (440, 252)),
        label(names, "HubButtonCaption", 0, 100, "name_entry_title"),
        name_entry_field(names, "NameField", "NameFieldLabel", 60),
        label(names, "PresentBoxTabLabel", 0, 28, "name_entry_second"),
        name_entry_field(names, "NameSecondField", "NameSecondLabel", 0),
        title_button(names, "NameOkButton", 0, -80, "OnOkButton", root, (140, 40)),
        title_button(names, "NameHelpButton", 200, 140, "OnHelpButton", root, (100, 32))]}]}


# --- Title scene ----------------------------------------------------------------------------

# The title's agreement, the service notice, the account choice and the code-entry panel.
TITLE_TEXTS = [
    ("title_agreement_version", "1"),
    ("title_agreement_page_0", "Terms of use, page 1: play fair and be kind to other players."),
    ("title_agreement_page_1", "Terms of use, page 2: your town is kept on the game server."),
    ("title_agreement_page_2", "Terms of use, page 3: purchases cannot be refunded."),
    ("title_decline_question", "Without agreeing the game cannot start. Leave?"),
    ("title_notice_url", "http://127.0.0.1/notice/end.html"),
    ("title_account_question", "Two towns belong to this device. Which one do you keep?"),
    ("title_account_no_data", "No town yet"),
    ("title_account_summary", "Level {0}: {1}"),
    ("title_account_confirm", "The other town will be lost. Are you sure?"),
    ("title_account_confirm_yes", "Yes"),
    ("title_account_confirm_no", "Back"),
    ("network_error", "The connection failed."),
    ("code_entry_no_account", "There is no town for this device yet."),
    ("code_entry_enter_code", "Please enter a code."),
    ("code_entry_result_a", "This code has been used already."),
    ("code_entry_result_b", "This code has expired."),
    ("code_entry_success", "The code was taken, {0}."),
    ("title_button_start", "Start"),
    ("title_button_extra", "Other data"),
    ("title_button_reset", "Reset"),
]
TITLE_LOOP_HZ = 262.0


def title_assets(names):
    """The title's own message, confirm and choice dialogs and its code-entry panel, one file
    each (child names resolve across a whole file), and its music."""
    o = lambda key: names.get("objects", key)
    text = lambda: label(names, "DialogLabel", 0, 40)
    yes_no = [button(names, "DialogYesButton", -100, -60), button(names, "DialogNoButton", 100, -60)]
    entry = o("TitleCodeEntry")
    panel = {"name": entry, "components": [transform(0, 0, -50), full_screen_collider(), behaviour(
        "TitleCodeEntryPanel", inputGroup=[o("CodeEntryInput")], resultGroup=[o("CodeEntryResult")],
        messageLabel=o("CodeEntryMessage"), codeField=o("CodeEntryField"))], "children": [
        quest_label(names, "CodeEntryMessage", 0, 80),
        {"name": o("CodeEntryInput"), "components": [transform()], "children": [
            {"name": o("CodeEntryField"), "components": [transform(0, 20, -3), behaviour("SysFontLabel", pivot=4)]},
            settings_button(names, "CodeEntrySend", 0, -40, "OnSendButton", entry)]},
        {"name": o("CodeEntryResult"), "components": [transform()]},
        settings_button(names, "CodeEntryClose", 200, 120, "OnCloseButton", entry)]}
    prefabs = {
        "TitleMessageDialog": dialog(names, "TitleMessageDialog", "MessageDialog", {"Label": o("DialogLabel"), "Button": o("DialogButton")},
                                     [text(), button(names, "DialogButton", 0, -60)]),
        "TitleConfirmDialog": dialog(names, "TitleConfirmDialog", "ConfirmDialog",
                                     {"Label": o("DialogLabel"), "YesButton": o("DialogYesButton"), "NoButton": o("DialogNoButton")},
                                     [text()] + yes_no),
        "TitleExtraDialog": dialog(names, "TitleExtraDialog", "ChoiceDialog",
                                   {"Label": o("DialogLabel"), "FirstButton": o("DialogFirstButton"), "SecondButton": o("DialogSecondButton"),
                                    "FirstLabel": o("DialogFirstLabel"), "SecondLabel": o("DialogSecondLabel")},
                                   [text(), button(names, "DialogFirstButton", -100, -60, [label(names, "DialogFirstLabel", 0, 0)]),
                                    button(names, "DialogSecondButton", 100, -60, [label(names, "DialogSecondLabel", 0, 0)])]),
        "TitleCodeEntry": panel,
    }
    for key in ("TitleMessageDialog", "TitleConfirmDialog", "TitleExtraDialog"):
        framed_dialog(names, prefabs[key])
    documents = {"Assets/Title/%s.json" % key: {"gameObjects": [prefab]} for key, prefab in prefabs.items()}
    picture = picture_material("TitlePicture", "TitlePicture")
    picture[0]["file"] = "../../Textures/TitlePicture.png"
    documents["Assets/Title/TitleAssets.json"] = {
        "objects": [{"class": "AudioClip", "name": "TitleLoop", "file": "../../Sounds/title_loop.wav", "m_3D": False}] + picture}
    return documents


# The title's buttons' captions (their texts in the table).
TITLE_BUTTON_CAPTIONS = {"TitleAgreeButton": "title_button_agree", "TitleDeclineButton": "title_button_decline",
                         "TitlePreviousButton": "title_button_previous", "TitleNextButton": "title_button_next",
                         "TitleStartButton": "title_button_start", "TitleExtraButton": "title_button_extra",
                         "TitleResetButton": "title_button_reset", "NameOkButton": "name_entry_ok", "NameHelpButton": "name_entry_help_button"}
# The title's own buttons on the title art, left of where the title web view opens (it takes the
# screen from x = 100 to the right edge): key, handler, centre, size.
TITLE_BUTTONS = [("TitleStartButton", "OnStartButton", (-92, -76), (200, 48)),
                 ("TitleExtraButton", "OnExtraSceneButton", (-160, -128), (128, 36)),
                 ("TitleResetButton", "OnResetButton", (-24, -128), (128, 36))]
# The agreement's sheet and its buttons, drawn above the title's buttons (same atlas, higher
# depth), whose taps its full-screen collider takes while it shows: key, handler, centre, size.
AGREEMENT_FRAME = ((0, -22), (530, 256))
AGREEMENT_BUTTONS = [("TitlePreviousButton", "OnPreviousPageButton", (-196, -22), (112, 36)),
                     ("TitleNextButton", "OnNextPageButton", (196, -22), (112, 36)),
                     ("TitleAgreeButton", "OnAgreeButton", (-90, -104), (150, 40)),
                     ("TitleDeclineButton", "OnDeclineButton", (90, -104), (150, 40))]
AGREEMENT_DEPTH = 6


def title_button(names, key, x, y, message, target, size=(120, 36), depth=0):
    """A settings-style button on its face, with its caption."""
    value = settings_button(names, key, x, y, message, target)
    value["components"][1]["m_Size"] = {"x": size[0], "y": size[1], "z": 1}
    value["children"] = [bordered(town_hud_widget(names, "HubButtonFace", 0, 0, size, "hud_button", z=1, depth=depth)),
                         dark_label(label(names, "HubButtonCaption", 0, 0, TITLE_BUTTON_CAPTIONS[key]))]
    return value


def title_scene(names):
    """The title: the screen and the system alert on one object, the agreement panel with its
    page text, indicator, scroll and buttons, the start, second and reset buttons, a layer-0 UI
    camera, the screen fader and the sound player whose loop 0 is the title music."""
    o = lambda key: names.get("objects", key)
    root = o("TitleRoot")
    prefab = lambda key: key + "#" + o(key)
    (fx, fy), frame_size = AGREEMENT_FRAME
    agreement = {"name": o("TitleAgreement"), "components": [transform(0, 0, -20), full_screen_collider()], "children": [
        bordered(town_hud_widget(names, "DialogFrame", fx, fy, frame_size, "hud_panel", z=2, depth=AGREEMENT_DEPTH)),
        {"name": o("TitlePageScroll"), "components": [transform(0, 44, -2)], "children": [quest_label(names, "TitlePageText", 0, 0)]},
        quest_label(names, "TitlePageIndicator", 0, -22)] + [
        title_button(names, key, x, y, message, root, size, AGREEMENT_DEPTH + 1) for key, message, (x, y), size in AGREEMENT_BUTTONS]}
    screen = behaviour("TitleScreen", extraDialogPrefab=prefab("TitleExtraDialog"), messageDialogPrefab=prefab("TitleMessageDialog"),
                       confirmDialogPrefab=prefab("TitleConfirmDialog"), codeEntryPanelPrefab=prefab("TitleCodeEntry"),
                       agreementPanel=o("TitleAgreement"))
    buttons = [title_button(names, key, x, y, message, root, size) for key, message, (x, y), size in TITLE_BUTTONS]
    return {"gameObjects": [{"name": root, "components": [transform(), behaviour("SysAlert"), screen], "children": [
        {"name": o("TitleCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.4, 0.55, 0.75)), behaviour("UICamera")]},
        # The title picture over the whole screen, behind everything else.
        quad(names, "TitlePicture", "TitleAssets#TitlePicture", (VIEW_WIDTH, VIEW_HEIGHT), 100),
        agreement] + buttons + [
        {"name": o("TitleSounds"), "components": [transform(), behaviour("SoundPlayer", SeClips=[], LoopClips=["TitleAssets#TitleLoop"])]},
        {"name": o("TitleFader"), "components": [transform(), {"class": "MeshFilter"}, {"class": "MeshRenderer"},
                                                 behaviour("ScreenFader", overlayTexture="FaderAssets#White")]}]}]}


def write_title_sounds(out):
    write_tone(os.path.join(out, "Sounds", "title_loop.wav"), TITLE_LOOP_HZ, 1.0)
    write_png(os.path.join(out, "Textures", "TitlePicture.png"), title_art.WIDTH, title_art.HEIGHT, title_art.title_rows())


def boot_screen_documents(names):
    return {"Scenes/%s.json" % names.get("scenes", "NameEntry"): name_entry_scene(names),"Scenes/%s.json" % names.get("scenes", "Settings"): settings_scene(names),
            "Scenes/%s.json" % names.get("scenes", "Restart"): restart_scene(names),
            "Scenes/%s.json" % names.get("scenes", "ServiceTest"): service_test_scene(names),
            "Assets/BootScreens.json": boot_screen_assets(names),
            "Scenes/%s.json" % names.get("scenes", "Title"): title_scene(names), **title_assets(names),
            "Scenes/%s.json" % names.get("scenes", "Boot"): boot_scene(names)}


def service_test_scene(names):
    """The developer screen: a button for each service handler, in three columns."""
    o = lambda key: names.get("objects", key)
    root = o("ServiceTestRoot")
    buttons = [settings_button(names, "ServiceTestButton", -200 + 200 * (n % 3), 140 - 40 * (n // 3), handler, root)
               for n, handler in enumerate(SERVICE_TEST_HANDLERS)]
    return {"gameObjects": [{"name": root, "components": [transform(), behaviour("ServiceTestScreen")], "children": [
        {"name": o("ServiceTestCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.2, 0.2)), behaviour("UICamera")]}]
        + buttons}]}
