"""Draws the art that takes longest in worker processes before the writers ask for it, and runs
the writers side by side. Each drawing job is a pure function of its arguments, and each writer
writes files of its own from caches that only save work, so the bytes written are the same
however, in whatever order and in however many processes the jobs run."""

import multiprocessing
import os
from concurrent.futures import ProcessPoolExecutor

import credits
import figures
import icons
import pictures
import title
import town

MOST_WORKERS = 8
# Forked workers start with this process's caches; where processes cannot fork, the writers run
# one after another here.
FORK = "fork" in multiprocessing.get_all_start_methods()
# The package files the workers read (their reads are not in this process's cache).
READ = []


def workers():
    """As many workers as cores this process may run on, at most MOST_WORKERS."""
    try:
        cores = len(os.sched_getaffinity(0))
    except AttributeError:
        cores = os.cpu_count() or 1
    return max(1, min(MOST_WORKERS, cores))


def _pool(count):
    return ProcessPoolExecutor(max_workers=count, mp_context=multiprocessing.get_context("fork") if FORK else None)


def _decode(path):
    try:
        return path, pictures._decode(path)
    except pictures.MissingArt:
        # The reader says so when the picture is asked for.
        return path, None


def _icons(cells):
    return {(key, cell): icons.icon_cell(key, cell) for key, cell in cells}


def _figures(palette, clips):
    cache = {}
    for row in clips:
        figures.sheet_rows(row, palette, 256, 64, cache)
    return cache


def _pictures(keys):
    return {key: town.object_picture(key) for key in keys}, pictures.read_paths()


def _title():
    return title.title_rows(), pictures.read_paths()


def _ground():
    return town.ground_rows(), pictures.read_paths()


# The drawings under way: the pool and each job with what to do with its result.
_warming = []


def warm(icon_cells, palettes):
    """Starts filling the modules' caches: decodes every credited package picture, then starts
    drawing the icons' cells, the figures' frames, the town pictures, the title picture and the
    ground, and returns; wait() has them in the caches."""
    count = workers()
    # The largest files first, so that the last job to end is a short one.
    paths = sorted(set(path for path, _uses in credits.taken_files() if path.endswith(".png") and os.path.exists(path)),
                   key=lambda path: (-os.path.getsize(path), path))
    with _pool(count) as pool:
        for path, decoded in pool.map(_decode, paths):
            if decoded is not None:
                pictures._decoded[path] = decoded
    icon_cells = sorted(set(icon_cells))
    keys = sorted(town.OBJECT_PICTURES)
    # Forked now, the workers have the decoded pictures. The longest first.
    pool = _pool(count)
    jobs = [(pool.submit(_title), _keep(title.PREDRAWN)), (pool.submit(_ground), _keep(town.PREDRAWN_GROUND))]
    # A sheet's clips in groups that share no frames: resting and walking up, walking across,
    # and the one-shot actions (drawn once for all their clips).
    jobs += [(pool.submit(_figures, p, clips), figures.PREDRAWN.update)
             for p in palettes for clips in (range(6), range(6, 8), range(8, 14))]
    jobs += [(pool.submit(_pictures, keys[i::4]), _keep_pictures) for i in range(4)]
    jobs += [(pool.submit(_icons, icon_cells[i::count]), icons._drawn.update) for i in range(count)]
    _warming[:] = [pool, jobs]


def _keep(cache):
    def keep(result):
        rows, read = result
        cache.append(rows)
        READ.extend(read)
    return keep


def _keep_pictures(result):
    drawn, read = result
    town._pictures.update(drawn)
    READ.extend(read)


def wait():
    """Returns once the drawings warm() started are in the caches."""
    pool, jobs = _warming
    _warming[:] = []
    with pool:
        for job, keep in jobs:
            keep(job.result())


def cancel():
    """Drops the drawings warm() started (the run stops)."""
    if _warming:
        _warming[0].shutdown(cancel_futures=True)
        _warming[:] = []


# The writers of the run in progress, found by their place in the list by the forked workers.
_writers = []


def _write(index):
    _writers[index]()
    return pictures.read_paths()


def write_side_by_side(writers, meanwhile):
    """Runs each writer (a function without arguments) in a worker forked from this process, so
    with the caches it has filled, while this process runs meanwhile(); returns when all are done.
    The package files the writers read join READ."""
    if not FORK or workers() == 1:
        meanwhile()
        for writer in writers:
            writer()
        return
    _writers[:] = writers
    try:
        with _pool(workers()) as pool:
            jobs = [pool.submit(_write, n) for n in range(len(writers))]
            meanwhile()
            for job in jobs:
                READ.extend(job.result())
    finally:
        _writers[:] = []
