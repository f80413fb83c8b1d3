"""Draws the art that takes longest in worker processes before the writers ask for it. Each job
is a pure function of its arguments, so the bytes written are the same however the jobs run."""

import os
from concurrent.futures import ProcessPoolExecutor

import figures
import icons
import title
import town

WORKERS = 4
# The package files the workers read (their reads are not in this process's cache).
READ = []


def _icons(cells):
    return {(key, cell): icons.icon_cell(key, cell) for key, cell in cells}


def _figures(palette):
    cache = {}
    for row in range(14):
        figures.sheet_rows(row, palette, 256, 64, cache)
    return palette, cache


def _pictures(keys):
    return {key: town.object_picture(key) for key in keys}, town.pictures.read_paths()


def _title():
    return title.title_rows(), town.pictures.read_paths()


def _ground():
    return town.ground_rows(), town.pictures.read_paths()


def warm(icon_cells, palettes):
    """Fills the modules' caches: the icons' cells, the figures' frames, the town pictures, the
    title picture and the ground."""
    icon_cells = sorted(set(icon_cells))
    keys = sorted(town.OBJECT_PICTURES)
    workers = max(1, min(WORKERS, os.cpu_count() or 1))
    with ProcessPoolExecutor(max_workers=workers) as pool:
        icon_jobs = [pool.submit(_icons, icon_cells[i::workers]) for i in range(workers)]
        figure_jobs = [pool.submit(_figures, p) for p in palettes]
        picture_jobs = [pool.submit(_pictures, keys[i::2]) for i in range(2)]
        title_job = pool.submit(_title)
        ground_job = pool.submit(_ground)
        for job in icon_jobs:
            icons._drawn.update(job.result())
        for job in figure_jobs:
            palette, cache = job.result()
            figures.PREDRAWN.update(cache)
        for job in picture_jobs:
            drawn, read = job.result()
            town._pictures.update(drawn)
            READ.extend(read)
        for job, cache in ((title_job, title.PREDRAWN), (ground_job, town.PREDRAWN_GROUND)):
            rows, read = job.result()
            cache.append(rows)
            READ.extend(read)
