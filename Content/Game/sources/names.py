"""Reads the table of names the game's code shares and checks a document's objects against it."""

import json


class MissingName(Exception):
    pass


class Names:
    """The shared table; each look-up fails for a key or a name it lacks."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.table = json.load(f)
        self.path = path

    def get(self, kind, key):
        value = self.table.get(kind, {}).get(key)
        if value is None:
            raise MissingName("%s: no %s named '%s'" % (self.path, kind, key))
        return value

    def check_objects(self, source, objects):
        """Every game object named in a scene or prefab is one of the table's objects."""
        known = set(self.table.get("objects", {}).values())
        for item in objects:
            name = item.get("name")
            if name not in known:
                raise MissingName("%s: object '%s' is not in %s" % (source, name, self.path))
            self.check_objects(source, item.get("children", []))
