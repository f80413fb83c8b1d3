#!/usr/bin/python3
"""Writes the game's content sources: the start and town scenes, the prefabs (the resources:
notice board, modal dialogs, loading overlay and busy icon; the town's downloaded props, the
packaged models, a skinned two-part figure and a flip-book figure), the screen fader's white
texture and its test tones, the figures' model and numbered sheet, the mini game's pieces and
scene, the story scene with its picture sets, windows, clips and scripts, the quest screen, the
present box, the fallback offer scene, a list test scene, and the asset files that list them.
Run it after changing a shape in the package beside it (sources/, a module per screen or
concern); the files it writes are what the data builder reads, kept in the repository so that a
person can read them. Standard library only, the same bytes on every run. content.json, Shaders/
and Atlases/ are not its own.

Every game object name it writes comes from the table of names the game's code shares
(Game/Names/Names.json); a name the table lacks stops it before it writes anything.

    /usr/bin/python3 Content/Game/make_sources.py [--names FILE] [--out DIR]
"""

import argparse
import os
import sys

# No cache files beside the sources.
sys.dont_write_bytecode = True
# Each file's maker, from the module of its screen or concern.
from sources.names import MissingName, Names  # noqa: E402
from sources.shared import (  # noqa: E402
    HERE, QUEST_ATLAS_SIZE, QUEST_CELL, ROOT, TOWN_FRAMES, TOWN_HUD, art_credits, art_prefetch, cell_atlas,
    flat_png_rows, interface_icons, town_art, town_figures, write_json, write_png, write_tone,
)
from sources.support import FADER_EFFECTS, dialogs, fader_assets, loading, notice_board  # noqa: E402
from sources.texts import language_text, startup_texts, text_table_bytes  # noqa: E402
from sources.title import (  # noqa: E402
    QUEST_ICONS, SCENARIO_SETS, STORY_SCRIPTS,
    boot_screen_documents, entry_scene, quest_assets, quest_icons, quest_open_clip_gltf, quest_scene,
    scenario_assets, scenario_clips_gltf, scenario_scene, scenario_set, scroll_list_test, start_scene,
    startup_scene, tutorial_story, write_quest_textures, write_scenario_textures, write_title_sounds,
)
from sources.tutorial import tutorial_director, tutorial_parts, write_tutorial_textures  # noqa: E402
from sources.town import (  # noqa: E402
    AREA0_LAYOUT, AREA1_LAYOUT, TOWN_FRAMES_SIZE, TOWN_HUD_CELL, TOWN_HUD_SIZE,
    TOWN_HUD_SPRITES, TOWN_ICON_PICTURES, TOWN_MENU_ICON_SPRITES, TOWN_PRODUCT_SPRITES, area_popup,
    placement_documents, town_effect_clip_gltf, town_frame_rows, town_hub_assets, town_hud_assets,
    town_item_credits, town_layout, town_menu_parts, town_mode_documents, town_prefetch_icons, town_numbers,
    town_object_visuals, town_product_atlas, town_props, town_scene, town_status_icons, town_store_screen,
    write_area_popup_textures, write_mode_atlas_textures, write_placement_textures, write_town_icon_textures,
    write_town_effect_texture, write_town_menu_files, write_town_number_textures, write_town_visual_textures,
)
from sources.figures import (  # noqa: E402
    CHARACTER_CLIPS, SHEET_CELL, SHEET_SIZE, figures, number_sheet_rows, packaged_models, parts_figure_model,
    town_characters, write_skinned_character,
)
from sources.menus import (  # noqa: E402
    SHOP_ATLAS_ICONS, levelup_documents, levelup_picture_credits, login_bonus_documents, menu_icon_cells, menu_parts,
    share_sources, shop_icon_sprites, shop_sources, showcase_documents, write_levelup_files, write_login_bonus_files,
    write_menu_parts_files,
    write_share_pictures, write_shop_textures, write_showcase_textures,
)
from sources.friends import (  # noqa: E402
    AREA_WALKERS, area_change_documents, friend_documents, scene_flow_documents, write_area_change_files,
    write_area_icons, write_friend_models,
)
from sources.gacha import GACHA_ICON_CELLS, gacha_documents, gacha_item_credits, write_gacha_files  # noqa: E402
from sources.minigame import (  # noqa: E402
    FONT_TEXTURE, MINIGAME_SOUNDS, PIECE_ATLAS_SIZE, clear_clip_gltf, font_texture_rows, minigame_boards,
    minigame_dialogs, minigame_effects, minigame_item_icons, minigame_pieces, minigame_result_parts,
    minigame_result_scene, minigame_scene, minigame_sounds, minigame_top_scene, piece_atlas_rows,
    write_minigame_result_files,
)
from sources.presents import offer_page_scene, present_box, present_rows, web_page_scene, write_present_textures  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--names", default=os.path.join(ROOT, "Game", "Names", "Names.json"))
    parser.add_argument("--out", default=HERE)
    args = parser.parse_args()
    names = Names(args.names)
    # The files taken from packages, the shop's icons among them (decoded ahead, credited at the end).
    art_credits.EXTRA[:] = ([("shop icon " + sprite, name) for sprite, name in shop_icon_sprites()] + gacha_item_credits() +
                            levelup_picture_credits() + town_item_credits())
    # The longest drawings first, side by side, while the documents are made here.
    art_prefetch.warm([(key, TOWN_HUD_CELL) for _n, key in TOWN_HUD_SPRITES + TOWN_MENU_ICON_SPRITES] +
                      [(key, QUEST_CELL) for _n, key in SHOP_ATLAS_ICONS] + [(key, TOWN_HUD_CELL) for key in TOWN_ICON_PICTURES.values()] +
                      [(key, size) for _n, key, size in GACHA_ICON_CELLS] + menu_icon_cells() +
                      town_prefetch_icons(),
                      range(len(AREA_WALKERS)))
    try:
        # Made and checked whole before a file is written.
        tutorial_story(names)
        documents = {
            "Scenes/Start.json": start_scene(names),
            "Scenes/Town.json": town_scene(names),
            "Assets/Town/TownGround.json": town_art.ground_assets(),
            **town_hud_assets(names),
            "Assets/Resources/%s.json" % names.get("resources", "NoticeBoard"): notice_board(names),
            "Bundles/TownProps.json": town_props(names),
            "Bundles/PackagedModels.json": packaged_models(names),
            "Bundles/TownLayoutArea0.json": town_layout(names, AREA0_LAYOUT),
            "Bundles/TownLayoutArea1.json": town_layout(names, AREA1_LAYOUT),
            "Scenes/%s.json" % names.get("scenes", "Startup"): startup_scene(names),
            "Scenes/%s.json" % names.get("scenes", "Entry"): entry_scene(names),
            "Assets/StartupTexts.json": startup_texts(),
            "Bundles/LanguageText.json": language_text(names),
            "Bundles/Figures.json": figures(names),
            "Assets/FaderAssets.json": fader_assets(),
            "Assets/MiniGame/MiniGamePieces.json": minigame_pieces(names),
            "Assets/MiniGame/MiniGameEffects.json": minigame_effects(names),
            "Assets/MiniGame/MiniGameDialogs.json": minigame_dialogs(names),
            "Assets/MiniGame/MiniGameSounds.json": minigame_sounds(),
            "Assets/MiniGame/MiniGameResultParts.json": minigame_result_parts(),
            **minigame_item_icons(names),
            "Scenes/MiniGamePlay.json": minigame_scene(names),
            "Scenes/%s.json" % names.get("scenes", "MiniGameTop"): minigame_top_scene(names),
            "Scenes/%s.json" % names.get("scenes", "MiniGameResult"): minigame_result_scene(names),
            "Scenes/%s.json" % names.get("scenes", "Scenario"): scenario_scene(names),
            "Assets/Scenario/ScenarioAssets.json": scenario_assets(names),
        }
        for n in range(SCENARIO_SETS):
            documents["Bundles/ScenarioSet%d.json" % n] = scenario_set(names, n)
        documents["Scenes/%s.json" % names.get("scenes", "Quest")] = quest_scene(names)
        documents.update(quest_assets(names))
        documents["Assets/PresentRows.json"] = present_rows(names)
        documents.update(present_box(names))
        documents["Assets/TutorialParts.json"] = tutorial_parts(names)
        documents.update(tutorial_director(names))
        documents["Scenes/%s.json" % names.get("scenes", "OfferPage")] = offer_page_scene(names)
        documents["Scenes/%s.json" % names.get("scenes", "WebPage")] = web_page_scene(names)
        documents["Bundles/QuestIcons.json"] = quest_icons(names)
        list_scene, list_rows = scroll_list_test(names)
        documents["Scenes/%s.json" % names.get("scenes", "ScrollListTest")] = list_scene
        documents["Assets/ScrollListRows.json"] = list_rows
        documents.update(boot_screen_documents(names))
        documents.update(dialogs(names))
        documents.update(loading(names))
        documents.update(scene_flow_documents(names))
        documents.update(area_change_documents(names))
        documents.update(town_characters(names))
        documents.update(shop_sources(names))
        documents.update(share_sources(names))
        documents.update(friend_documents(names))
        documents.update(gacha_documents(names))
        documents["Assets/Menus/MenuParts.json"] = menu_parts(names)
        documents.update(town_object_visuals(names))
        documents.update(town_status_icons(names))
        documents.update(town_product_atlas(names))
        documents.update(town_numbers(names))
        documents.update(town_hub_assets(names))
        documents.update(town_store_screen(names))
        documents.update(town_menu_parts(names))
        documents.update(town_mode_documents(names))
        documents.update(area_popup(names))
        documents.update(login_bonus_documents(names))
        documents.update(placement_documents(names))
        documents.update(levelup_documents(names))
        documents.update(showcase_documents(names))
        for path, document in documents.items():
            names.check_objects(path, document.get("gameObjects", []))
    except MissingName as failure:
        art_prefetch.cancel()
        sys.stderr.write("make_sources.py: %s\n" % failure)
        return 1
    art_prefetch.wait()
    out = args.out
    for folder in ("Textures", "Models", "Sounds", "Texts", os.path.join("Texts", "Scenario"), os.path.join("MiniGame", "Boards")):
        os.makedirs(os.path.join(out, folder), exist_ok=True)

    def write_documents():
        for path, document in documents.items():
            write_json(os.path.join(out, path), document)

    def texture(name, width, height, rows):
        return lambda: write_png(os.path.join(out, "Textures", name + ".png"), width, height, rows())

    def write_parts_figure():
        gltf, buffer = parts_figure_model()
        with open(os.path.join(out, "Models", "PartsFigure.gltf"), "w", encoding="utf-8") as f:
            f.write(gltf)
        with open(os.path.join(out, "Models", "PartsFigure.bin"), "wb") as f:
            f.write(buffer)

    def write_sounds():
        for n in range(FADER_EFFECTS):
            write_tone(os.path.join(out, "Sounds", "se%d.wav" % n), 440.0 * 2 ** (n / 12.0), 0.15)
        write_tone(os.path.join(out, "Sounds", "loop0.wav"), 220.0, 1.0)
        for name, hz, seconds in MINIGAME_SOUNDS:
            write_tone(os.path.join(out, "Sounds", "minigame_%s.wav" % name.lower()), hz, seconds)
        write_tone(os.path.join(out, "Sounds", "minigame_music.wav"), 196.0, 2.0)

    def write_texts():
        for name, greeting in (("PackagedEnglish", "Welcome (packaged)"), ("DownloadedEnglish", "Welcome (downloaded)")):
            with open(os.path.join(out, "Texts", name + ".bytes"), "wb") as f:
                f.write(text_table_bytes(greeting))
        for key, lines in STORY_SCRIPTS.items():
            with open(os.path.join(out, "Texts", "Scenario", key + ".txt"), "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
        for name, grid in minigame_boards().items():
            with open(os.path.join(out, "MiniGame", "Boards", name + ".txt"), "w", encoding="utf-8") as f:
                f.write(grid)

    def write_clips():
        write_json(os.path.join(out, "Models", "MiniGameClear.gltf"), clear_clip_gltf())
        write_json(os.path.join(out, "Models", "ScenarioClips.gltf"), scenario_clips_gltf())
        write_json(os.path.join(out, "Models", "QuestOpen.gltf"), quest_open_clip_gltf())
        write_json(os.path.join(out, "Models", "TownEffect.gltf"), town_effect_clip_gltf())

    def write_flat_textures():
        write_png(os.path.join(out, "Textures", "White.png"), 4, 4, [[(255, 255, 255, 255)] * 4 for _ in range(4)])

    def write_character_sheets():
        figure_frames = {}
        for row in range(CHARACTER_CLIPS):
            write_png(os.path.join(out, "Textures", "CharacterSheet%02d.png" % row), SHEET_SIZE, SHEET_SIZE,
                      town_figures.sheet_rows(row, 0, SHEET_SIZE, SHEET_CELL, figure_frames))

    # Every file but the documents, by writers of their own files: they run side by side (the
    # longest first), each in a process of its own that starts with the caches filled so far. A
    # writer is a function without arguments; a new one goes in the list.
    writers = [
        texture("MiniGamePieces", PIECE_ATLAS_SIZE, PIECE_ATLAS_SIZE, piece_atlas_rows),
        texture(TOWN_FRAMES, TOWN_FRAMES_SIZE, TOWN_FRAMES_SIZE, town_frame_rows),
        write_character_sheets,
        lambda: write_town_visual_textures(out),
        lambda: write_shop_textures(out),
        lambda: write_area_change_files(out),
        lambda: write_gacha_files(out),
        lambda: write_skinned_character(out),
        lambda: write_share_pictures(out),
        lambda: write_area_icons(out),
        texture("NumberSheet", SHEET_SIZE, SHEET_SIZE, number_sheet_rows),
        texture("MiniGameFont", FONT_TEXTURE[0], FONT_TEXTURE[1], font_texture_rows),
        lambda: write_quest_textures(out),
        lambda: write_scenario_textures(out),
        texture("QuestIcons", QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE, lambda: interface_icons.icon_atlas(QUEST_ICONS, QUEST_CELL, QUEST_ATLAS_SIZE)[0]),
        lambda: write_present_textures(out),
        texture(TOWN_HUD, TOWN_HUD_SIZE, TOWN_HUD_SIZE, lambda: interface_icons.icon_atlas(TOWN_HUD_SPRITES, TOWN_HUD_CELL, TOWN_HUD_SIZE)[0]),
        texture("ProductIcons", QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE, lambda: cell_atlas(TOWN_PRODUCT_SPRITES, QUEST_CELL, QUEST_ATLAS_SIZE)[0]),
        write_parts_figure,
        write_sounds,
        lambda: write_title_sounds(out),
        write_texts,
        write_clips,
        write_flat_textures,
        lambda: write_friend_models(out),
        lambda: write_town_menu_files(out),
        lambda: write_tutorial_textures(out),
        lambda: write_minigame_result_files(out),
        lambda: write_menu_parts_files(out),
        lambda: write_town_number_textures(out),
        lambda: write_town_effect_texture(out),
        lambda: write_town_icon_textures(out),
        lambda: write_mode_atlas_textures(out),
        lambda: write_area_popup_textures(out),
        lambda: write_login_bonus_files(out),
        lambda: write_placement_textures(out),
        lambda: write_levelup_files(out),
        lambda: write_showcase_textures(out),
    ]
    # The documents are written here meanwhile.
    art_prefetch.write_side_by_side(writers, write_documents)
    # Last, once every picture is read: each file taken from a package is credited.
    art_credits.check_read(town_art.pictures.read_paths() + art_prefetch.READ)
    art_credits.write_credits(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
