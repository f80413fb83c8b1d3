"""Makes the tutorial's window and arrows, its director, its opening story and its texts."""

import os

from .shared import (
    UI_LAYER_KEY, VIEW_HEIGHT, VIEW_WIDTH, behaviour, interface_icons, on_layer, picture_material, quad, resource_file,
    transform, write_png,
)


# The director stands 500 behind the interface's plane (the hub puts it there): the window's tap
# area reaches from its plane to in front of the screens' blockers, so that an open screen does
# not take its taps.
TUTORIAL_TAP_DEPTH = 496


# The window and the arrows belong to the interface: its camera never moves, so they stay where
# the player reads them while the town camera pans. The director places the window's root at its
# own origin, the interface's top left, and an arrow's root on its target, so the prefabs hold
# their parts apart from those points: the window's parts about the middle of the screen at twice
# the interface's scale (as the town camera's first zoom shows the map), its text low in the view;
# the arrow's shape above the point it shows (turned with its root), so that neither covers the
# other. On the map an arrow is on the town's layer and grows with the map.
TUTORIAL_WINDOW_SCALE = 2
TUTORIAL_TEXT_Y = -110
TUTORIAL_ARROW_RISE = 56
# The arrow's picture: a pointer drawn downwards, at the size it is shown on the 2x screen.
TUTORIAL_ARROW = "TutorialArrow"
TUTORIAL_ARROW_CELL = 64


def tutorial_parts(names):
    """The tutorial's arrow and its message window (the window's tap goes to whoever set its
    text; its collider is on only while a tap is awaited)."""
    o = lambda key: names.get("objects", key)
    ui = names.get("layers", UI_LAYER_KEY)
    shape = quad(names, "TutorialArrowShape", "TutorialParts#TutorialArrowMaterial", (24, 40))
    shape["components"][0] = transform(0, TUTORIAL_ARROW_RISE, 0, (24, 40, 1))
    arrow = on_layer({"name": o("TutorialArrow"), "components": [transform()], "children": [shape]}, ui)
    x, y = VIEW_WIDTH / TUTORIAL_WINDOW_SCALE, -VIEW_HEIGHT / TUTORIAL_WINDOW_SCALE + TUTORIAL_TEXT_Y
    window = on_layer({"name": o("TutorialWindow"), "components": [
        transform(0, 0, 0, (TUTORIAL_WINDOW_SCALE, TUTORIAL_WINDOW_SCALE, 1)),
        {"class": "BoxCollider", "m_Center": {"x": x, "y": y, "z": -TUTORIAL_TAP_DEPTH / 2},
         "m_Size": {"x": 960, "y": 80, "z": TUTORIAL_TAP_DEPTH}},
        behaviour("TutorialMessage", label=o("TutorialWindowText"), tapSender=o("TutorialWindow")), behaviour("ButtonMessageSender"),
        # Its own panel: the window is made under the menu's.
        behaviour("UIBatchPanel")],
        "children": [{"name": o("TutorialWindowText"), "components": [transform(x, y, 0), behaviour("SysFontLabel", pivot=4)]}]}, ui)
    return {"objects": picture_material("TutorialArrowMaterial", TUTORIAL_ARROW), "gameObjects": [arrow, window]}


def write_tutorial_textures(out):
    # Drawn square, shown 24 x 40: the arrow stretches into a tall pointer.
    write_png(os.path.join(out, "Textures", TUTORIAL_ARROW + ".png"), TUTORIAL_ARROW_CELL, TUTORIAL_ARROW_CELL,
              interface_icons.icon_cell("pointer_down", TUTORIAL_ARROW_CELL))


def tutorial_director_reference(names):
    """The director's prefab as the hub's field names it."""
    return "TutorialDirector#" + names.get("objects", "TutorialDirector")


def tutorial_director(names):
    """The director the menu hub makes while the tutorial is not done."""
    o = lambda key: names.get("objects", key)
    director = {"name": o("TutorialDirector"), "components": [transform(), behaviour(
        "TutorialController", arrowPrefab="TutorialParts#" + o("TutorialArrow"), messagePrefab="TutorialParts#" + o("TutorialWindow"))]}
    return {resource_file(names, "TutorialDirector", "TutorialDirector", director): {"gameObjects": [director]}}


# The tutorial's opening story, under the name its director plays it by, and the texts of the
# director's messages (keys "tutorial_message_01" to "_11", in the order the stages show them).
TUTORIAL_OPENING_SCRIPT = ["load 0 scenario_set3", "load 1 scenario_set4", "show 0 Pose0", "show 1 Pose0",
                           "move 0 -150 0 0.5", "move 1 150 0 0.5", "wait 0.5", "window 0", "text tutorial_opening_1",
                           "show 1 Pose1", "text tutorial_opening_2", "close"]
TUTORIAL_TEXTS = [
    ("tutorial_opening_1", "This plot of land is yours now."),
    ("tutorial_opening_2", "Let me show you how a town grows."),
    ("tutorial_message_01", "Welcome! Your first workshop is already standing."),
    ("tutorial_message_02", "Tap the workshop to start making something."),
    ("tutorial_message_03", "It is at work now. Come back when it is done."),
    ("tutorial_message_04", "It is done! Tap the workshop to collect it."),
    ("tutorial_message_05", "Now let us buy something for the town."),
    ("tutorial_message_06", "Tap what you placed to use it."),
    ("tutorial_message_07", "Well done!"),
    ("tutorial_message_08", "Your town grows with everything you build."),
    ("tutorial_message_09", "Friends can visit and help you."),
    ("tutorial_message_10", "New goods come to the shop as you level up."),
    ("tutorial_message_11", "Have fun building your town!"),
]
