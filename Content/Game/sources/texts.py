"""Makes the text tables: the packaged and downloaded language tables from every screen's texts."""

from .shared import GAME_TEXTS, TEXT_LANGUAGE, transform
from .title import NAME_ENTRY_TEXTS, QUEST_TEXTS, SETTINGS_TEXTS, STORY_TEXTS, TITLE_TEXTS
from .tutorial import TUTORIAL_TEXTS
from .town import AREA_POPUP_TEXTS, MODE_TEXTS
from .menus import LEVELUP_TEXTS, LOGIN_BONUS_TEXTS, MENU_PARTS_TEXTS, SHOP_TEXTS
from .gacha import GACHA_TEXTS
from .minigame import MINIGAME_TEXTS
from .presents import PRESENT_TEXTS


# The texts the start-up reads: the packaged table, and the one set B brings down, which takes
# its place once the downloads are done (the greeting tells the two apart).
STARTUP_TEXTS = [
    ("service_end_time", "4102444800"),
    ("startup_error", "The game could not start."),
    ("startup_error_storage", "There is not enough room on the device."),
    ("startup_notice", "Please update the game."),
    ("startup_notice_url", "Please update the game from the store."),
    ("startup_signin_message", "Please sign in again."),
    ("period_notice_title", "Maintenance"),
]


def text_table_bytes(greeting):
    lines = ["%s = %s" % pair for pair in STARTUP_TEXTS + [("entry_greeting", greeting)] + STORY_TEXTS + TUTORIAL_TEXTS + SETTINGS_TEXTS + NAME_ENTRY_TEXTS + TITLE_TEXTS + GACHA_TEXTS + MENU_PARTS_TEXTS + SHOP_TEXTS + MODE_TEXTS + AREA_POPUP_TEXTS + MINIGAME_TEXTS + LEVELUP_TEXTS]
    lines += ["%s = %s" % pair for pair in PRESENT_TEXTS]
    lines += ["%s = %s" % pair for pair in QUEST_TEXTS]
    lines += ["%s = %s" % pair for pair in LOGIN_BONUS_TEXTS]
    lines += ["%s = %s" % pair for pair in GAME_TEXTS]
    return ("\n".join(lines) + "\n").encode("utf-8")


def startup_texts():
    return {"objects": [{"class": "TextAsset", "name": TEXT_LANGUAGE, "file": "../Texts/PackagedEnglish.bytes"}]}


def language_text(names):
    """Set B's text table: the start-up instantiates it in place of the packaged one."""
    return {
        "objects": [{"class": "TextAsset", "name": TEXT_LANGUAGE, "file": "../Texts/DownloadedEnglish.bytes"}],
        "gameObjects": [{
            "name": names.get("objects", "LanguageText"),
            "components": [transform(), {"class": "MonoBehaviour", "script": "TextTable", "m_Enabled": True,
                                         "defaultLanguage": TEXT_LANGUAGE, "languageAssets": ["LanguageText#" + TEXT_LANGUAGE]}],
        }],
    }
