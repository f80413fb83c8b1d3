// The default GUI font, the built-in fallback font and the built-in game skin, all found in the
// engine's built-in resource file by name and held by instance ID: an unloaded one is resolved
// or looked up again on its next use.
#pragma once

class Font;
class Object;

// A font becomes the default GUI font; null restores the built-in "Arial.ttf".
void InitializeDefaultFont(Font* font);
Font* GetDefaultGUIFont();
// The built-in "Arial.ttf"; logs and answers null at each attempt while it is missing.
Font* GetBuiltinDefaultFont();
// Slot 0 is the game skin; 1 and 2 are always empty; other indices give null.
Object* GetBuiltinSkin(int index);
Object* GetDefaultSkin();
