#!/usr/bin/python3
"""Reads the benchmark programs' JSON reports and prints one line per comparison: the median
of ours, the median of the baseline, their ratio (ours / baseline) and whether it is within
its limit. Exits 1 when a comparison misses its limit or lacks a result.

Every benchmark runs on one thread, so CPU time is compared: a busy machine disturbs it less
than wall-clock time."""

import json
import os
import sys

# (what is compared, our benchmark, the baseline benchmark, the highest ratio allowed)
COMPARISONS = [
    ("labelled alloc/free 16-256 B, label 0 vs malloc/free",
     "LabelledAllocation_Default", "LabelledAllocation_Malloc", 1.5),
    ("temporary (stack) alloc/free vs malloc/free",
     "TempAllocation_Stack", "TempAllocation_Malloc", 0.3),
    ("resolved PPtr use vs raw pointer",
     "ResolvedReference_PPtr", "ResolvedReference_RawPointer", 2.0),
    ("first PPtr resolution by instance ID vs one DenseHashMap lookup",
     "FirstResolution_PPtr", "FirstResolution_DenseHashMapFind", 1.3),
    ("DenseHashMap lookup, 65536 random keys, present+absent vs std::unordered_map",
     "IntegerLookup_DenseHashMap", "IntegerLookup_UnorderedMap", 0.7),
    ("message to 1000 game objects (10% handle) vs direct handler calls",
     "MessageSend_SendMessageAny", "MessageSend_DirectCalls", 3.0),
    ("read 100000 objects from a serialized file vs create and set from code",
     "ReadObjects_SerializedFile", "ReadObjects_CreateFromCode", 3.0),
    ("decode 32 MiB compressed web-file container vs liblzma into one buffer",
     "WebDecode_CompressedFileStream", "WebDecode_Liblzma", 1.2),
]

# Shown for information, without a limit.
INFORMATION = [
    ("DenseHashMap lookup, sequential instance IDs vs std::unordered_map",
     "InstanceIDLookup_DenseHashMap", "InstanceIDLookup_UnorderedMap"),
    ("decode 32 MiB web-file container with the CRC check vs liblzma into one buffer",
     "WebDecodeWithCRC_CompressedFileStream", "WebDecode_Liblzma"),
]

UNIT_TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_medians(paths):
    medians = {}
    for path in paths:
        # A program whose benchmarks a filter left out writes an empty report.
        if os.path.getsize(path) == 0:
            continue
        with open(path, encoding="utf-8") as handle:
            report = json.load(handle)
        for entry in report.get("benchmarks", []):
            if entry.get("aggregate_name") != "median" or entry.get("error_occurred"):
                continue
            medians[entry["run_name"]] = entry["cpu_time"] * UNIT_TO_NS[entry.get("time_unit", "ns")]
    return medians


def format_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3f %s" % (ns / scale, unit)
    return "%.1f ns" % ns


def main(arguments):
    # --partial: a filtered run, where comparisons without results were not asked for.
    partial = "--partial" in arguments
    medians = load_medians([a for a in arguments if a != "--partial"])
    failures = 0
    for title, ours, baseline, limit in COMPARISONS:
        if ours not in medians or baseline not in medians:
            if partial:
                continue
            print("%-75s  no result" % title)
            failures += 1
            continue
        ratio = medians[ours] / medians[baseline]
        verdict = "ok" if ratio <= limit else "MISSED"
        if ratio > limit:
            failures += 1
        print("%-75s  ours %12s  baseline %12s  ratio %6.3f  limit %.2f  %s"
              % (title, format_time(medians[ours]), format_time(medians[baseline]), ratio, limit, verdict))
    for title, ours, baseline in INFORMATION:
        if ours in medians and baseline in medians:
            print("%-75s  ours %12s  baseline %12s  ratio %6.3f  (information)"
                  % (title, format_time(medians[ours]), format_time(medians[baseline]), medians[ours] / medians[baseline]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
