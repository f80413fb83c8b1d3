"""The game's content sources, a module per screen or concern; Content/Game/make_sources.py runs them."""
