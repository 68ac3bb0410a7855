#!/usr/bin/env python3
"""Regenerates every screenshot in docs/ from the player's Release game.

Each picture is a capture: fixed flags and a fixed seed, written at a fixed
update, so the same source always draws the same PNG. Run from anywhere:

    tools/gallery.py            # every picture
    tools/gallery.py view-rf    # only the named ones
"""
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "release"
GAME = BUILD / "src" / "game" / "brinewolf"
DOCS = ROOT / "docs"

ROUTE = "119.27,12.21;119.24,12.24;119.2,12.22"
BERTH = ["-go", "-seed", "5", "-coast", "1"]  # a fresh patrol idle at its berth
# Under the demo's helm into the war, until it has a weapon away at a convoy.
PATROL = ["-go", "-seed", "5", "-preroll", "1100"]

# name: (update to write at, flags)
SHOTS = {
    "hud-title": (40, ["-attract", "-preroll", "60"]),
    "hud-fight": (400, ["-stage", "-seed", "5"]),
    "hud-threat": (60, ["-stage", "-threat", "-seed", "5"]),
    "hud-help": (20, BERTH + ["-helpcard"]),
    "chart-calamian": (20, BERTH + ["-zoom", "0.17"]),
    "chart-busuanga": (20, BERTH + ["-zoom", "0.017"]),
    "chart-burst": (560, ["-stage", "-seed", "5"]),
    "chart-moor": (20, BERTH + ["-moor"]),
    "chart-icbm": (240, BERTH + ["-icbm", "-zoom", "0.05"]),
    "chart-predict": (20, BERTH + ["-predict", "-zoom", "0.2"]),
    "chart-patrol": (20, PATROL + ["-zoom", "0.5"]),
    "view-sonar": (400, BERTH + ["-view", "1"]),
    "view-sonar3d": (60, BERTH + ["-view", "2"]),
    "view-rf": (300, BERTH + ["-mast", "-view", "3"]),
    "view-route": (20, BERTH + ["-chartzoom", "1", "-wp", ROUTE]),
    "view-periscope": (60, BERTH + ["-periscope"]),
    "view-flir": (60, BERTH + ["-periscope", "-flirpal", "2", "-perimag", "2"]),
    "view-bottom": (60, BERTH + ["-shelf", "-view", "6"]),
    "view-cscope": (200, BERTH + ["-view", "7"]),
    "view-ascope": (60, BERTH + ["-view", "8"]),
    "view-lofar": (400, BERTH + ["-view", "9"]),
    "view-weapcam": (90, PATROL + ["-fire", "0", "-view", "10"]),
    "view-weapcam-ir": (90, PATROL + ["-fire", "2", "-view", "10"]),
}


def build():
    subprocess.run([ROOT / "scripts" / "deps"], check=True)
    subprocess.run(
        ["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DBRINEWOLF_BENCH=OFF", "-DBRINEWOLF_WERROR=OFF"],
        check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "--target", "brinewolf"], check=True)


def capture(name, tick, flags):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["SDL_AUDIODRIVER"] = "dummy"
    out = DOCS / f"{name}.png"
    cmd = [str(GAME), "-noaudio", *flags, "-dump", f"{tick}:{out}"]
    run = subprocess.run(cmd, env=env, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0 or not out.exists():
        sys.exit(f"{name}: {' '.join(cmd[1:])} failed ({run.returncode}):\n{run.stderr}")
    for line in run.stderr.splitlines():
        if line.startswith("capture:"):
            print(f"{name}: {line}", file=sys.stderr)
    print(f"docs/{name}.png")


def main(names):
    unknown = [n for n in names if n not in SHOTS]
    if unknown:
        sys.exit(f"no such picture: {', '.join(unknown)}; known: {', '.join(SHOTS)}")
    build()
    for name in names or SHOTS:
        capture(name, *SHOTS[name])


if __name__ == "__main__":
    main(sys.argv[1:])
