"""Makes the shared resources: the notice board, modal dialogs, loading overlay and the fader's assets."""

from .names import MissingName
from .shared import (
    PROP_DEPTH, VIEW_HEIGHT, VIEW_WIDTH, behaviour, button, framed_dialog, label, quad, resource_file, transform,
    white_material,
)


def notice_board(names):
    return {
        "objects": [white_material("NoticeBoardMaterial")],
        "gameObjects": [{
            "name": names.get("objects", "NoticeBoard"),
            "components": [transform(-120, 60, PROP_DEPTH)],
            "children": [quad(names, "NoticeFace", "NoticeBoard#NoticeBoardMaterial", (96, 64))],
        }],
    }


DIALOG_KEYS = ["MessageDialog", "FixedDialogA", "FixedDialogB", "ConfirmDialog", "PictureConfirmDialog", "ChoiceDialog"]


def dialog(names, key, script, fields, children):
    return {"name": names.get("objects", key), "components": [transform(), behaviour(script, **fields)], "children": children}


def dialogs(names):
    """The six modal dialogs by asset file; each behaviour names its label, buttons and picture
    by child. Every file lies where its resource path says."""
    o = lambda key: names.get("objects", key)
    text = lambda: label(names, "DialogLabel", 0, 40)
    fixed = lambda key, text_key: dialog(names, key, "MessageDialog", {"Label": o("DialogLabel"), "Button": o("DialogButton")},
                                         [label(names, "DialogLabel", 0, 40, text_key), button(names, "DialogButton", 0, -60)])
    confirm_fields = {"Label": o("DialogLabel"), "YesButton": o("DialogYesButton"), "NoButton": o("DialogNoButton")}
    yes_no = lambda: [button(names, "DialogYesButton", -100, -60), button(names, "DialogNoButton", 100, -60)]
    picture = {"name": o("DialogPicture"), "components": [transform(0, 0, -1), behaviour("UIAtlasWidget", pivot=4)]}
    prefabs = [framed_dialog(names, prefab) for prefab in [
        dialog(names, "MessageDialog", "MessageDialog", {"Label": o("DialogLabel"), "Button": o("DialogButton")},
               [text(), button(names, "DialogButton", 0, -60)]),
        fixed("FixedDialogA", "dialog_fixed_a"),
        fixed("FixedDialogB", "dialog_fixed_b"),
        dialog(names, "ConfirmDialog", "ConfirmDialog", confirm_fields, [text()] + yes_no()),
        dialog(names, "PictureConfirmDialog", "ConfirmDialog", dict(confirm_fields, Picture=o("DialogPicture")),
               [label(names, "DialogLabel", 0, 80), picture] + yes_no()),
        dialog(names, "ChoiceDialog", "ChoiceDialog",
               {"Label": o("DialogLabel"), "FirstButton": o("DialogFirstButton"), "SecondButton": o("DialogSecondButton"),
                "FirstLabel": o("DialogFirstLabel"), "SecondLabel": o("DialogSecondLabel")},
               [text(),
                button(names, "DialogFirstButton", -100, -60, [label(names, "DialogFirstLabel", 0, 0)]),
                button(names, "DialogSecondButton", 100, -60, [label(names, "DialogSecondLabel", 0, 0)])]),
    ]]
    # One file each: the builder resolves child names across a whole file.
    return {resource_file(names, key, key, prefab): {"gameObjects": [prefab]} for key, prefab in zip(DIALOG_KEYS, prefabs)}


def loading(names):
    """The loading overlay and the busy icon, in one file. The overlay covers the screen with
    the title picture while a scene or a request loads."""
    o = lambda key: names.get("objects", key)
    overlay = {"name": o("LoadingOverlay"), "components": [transform(0, 0, -400)],
               "children": [quad(names, "LoadingDimmer", "TitleAssets#TitlePicture", (VIEW_WIDTH, VIEW_HEIGHT)),
                            {"name": o("LoadingSpinner"), "components": [transform()]}]}
    icon = {"name": o("BusyIcon"), "components": [transform()], "children": [{"name": o("BusyIconWheel"), "components": [transform()]}]}
    path = resource_file(names, "LoadingOverlay", "Loading", overlay)
    if resource_file(names, "BusyIcon", "Loading", icon) != path:
        raise MissingName("the busy icon's resource is not in the overlay's folder")
    return {path: {"gameObjects": [overlay, icon]}}


FADER_EFFECTS = 9


def fader_assets():
    objects = [
        {"class": "Texture2D", "name": "White", "file": "../Textures/White.png"},
        {"class": "Material", "name": "Overlay", "m_Shader": "UI#Widgets",
         "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "White"}}}},
    ]
    for n in range(FADER_EFFECTS):
        objects.append({"class": "AudioClip", "name": "Se%d" % n, "file": "../Sounds/se%d.wav" % n, "m_3D": False})
    objects.append({"class": "AudioClip", "name": "Loop0", "file": "../Sounds/loop0.wav", "m_3D": False})
    return {"objects": objects}
