#!/usr/bin/env python3
"""Generate, check and simulate the Corvanth level files."""

import argparse
import json
import random
import re
import sys
from pathlib import Path

LAYOUTS = Path(__file__).resolve().with_name("layouts.txt")
LEVELS_DIR = Path(__file__).resolve().parents[2] / "resources" / "Levels"

ICON_COUNT = 18
GRID_W, GRID_H, LAYER_COUNT = 8, 10, 6
TRAY_SIZE = 7
SEED = 7321

TOP_KEYS = ["levelName", "tiles", "backgroundImage", "allowedIcons",
            "maxIconDiversity", "customTileTemplate"]
TILE_KEYS = ["id", "position", "worldPosition", "isClickable", "coveringTileCount"]
AXES = ["x", "y", "z"]


def covers(upper, lower):
    """True if tile `upper` lies above `lower` and overlaps it."""
    (ux, uy, uz), (lx, ly, lz) = upper, lower
    return (uz > lz and abs(ux + 0.5 * uz - lx - 0.5 * lz) < 1.0
            and abs(uy + 0.5 * uz - ly - 0.5 * lz) < 1.0)


def read_layouts():
    """Parse the layout file into {number: (icon count, positions)}."""
    levels, lines = {}, LAYOUTS.read_text().splitlines()
    for i, line in enumerate(lines):
        header = re.fullmatch(r"level (\d+): .+, icons (\d+)", line)
        if not header:
            continue
        number, icons = int(header.group(1)), int(header.group(2))
        rows = [row.split() for row in lines[i + 1:i + 1 + GRID_H]]
        if len(rows) < GRID_H or any(len(r) != len(rows[0]) or any(len(m) != GRID_W or set(m) - set(".#") for m in r)
                                     for r in rows):
            raise ValueError("level %d: expected %d rows of %d-character layer maps" % (number, GRID_H, GRID_W))
        positions = [(x, y, z) for z in range(len(rows[0])) for y, row in enumerate(rows)
                     for x, cell in enumerate(row[z]) if cell == "#"]
        for x, y, z in positions:
            if z and not any((x + dx, y + dy, z - 1) in positions for dx in (0, 1) for dy in (0, 1)):
                raise ValueError("level %d: tile (%d, %d, %d) rests on nothing" % (number, x, y, z))
        if len(positions) % 3:
            raise ValueError("level %d: %d tiles is not a multiple of three" % (number, len(positions)))
        levels[number] = (icons, positions)
    return levels


def icon_ids(tile_count, icon_count, rng):
    """Pick icon_count icons and share the tiles' triples out evenly among them."""
    triples = tile_count // 3
    if triples < icon_count:
        raise ValueError("%d tiles cannot carry %d icons" % (tile_count, icon_count))
    icons = rng.sample(range(ICON_COUNT), icon_count)
    ids = []
    for i, icon in enumerate(icons):
        ids += [icon] * 3 * (triples // icon_count + (i < triples % icon_count))
    rng.shuffle(ids)
    return ids


def make_level(number, icon_count, positions):
    ids = icon_ids(len(positions), icon_count, random.Random(SEED * 100 + number))
    tiles = [{
        "id": i,
        "position": {"x": x, "y": y, "z": z},
        "worldPosition": {"x": x + 0.5 * z, "y": y + 0.5 * z, "z": 0.0},
        "isClickable": False,
        "coveringTileCount": 0,
    } for i, (x, y, z) in zip(ids, positions)]
    return {
        "levelName": "Level %d" % number,
        "tiles": tiles,
        "backgroundImage": None,
        "allowedIcons": [],
        "maxIconDiversity": len(set(ids)),
        "customTileTemplate": None,
    }


def dump_level(level):
    lines = ["{"]
    for key in TOP_KEYS:
        if key == "tiles":
            rows = ["    " + json.dumps(t) for t in level["tiles"]]
            lines.append('  "tiles": [\n' + ",\n".join(rows) + "\n  ],")
        else:
            lines.append("  %s: %s," % (json.dumps(key), json.dumps(level[key])))
    lines[-1] = lines[-1].rstrip(",")
    return "\n".join(lines) + "\n}\n"


def generate(_args):
    layouts = read_layouts()
    LEVELS_DIR.mkdir(parents=True, exist_ok=True)
    for old in LEVELS_DIR.glob("Level_*.json"):
        old.unlink()
    for number, (icons, positions) in sorted(layouts.items()):
        (LEVELS_DIR / ("Level_%d.json" % number)).write_text(dump_level(make_level(number, icons, positions)))
    print("wrote %d levels to %s" % (len(layouts), LEVELS_DIR))
    return 0


def level_paths():
    """Level files in numeric order."""
    return sorted(LEVELS_DIR.glob("Level_*.json"), key=lambda p: (len(p.name), p.name))


def is_int(value):
    return type(value) is int


def level_problems(path):
    match = re.fullmatch(r"Level_(\d+)\.json", path.name)
    if not match:
        return ["file name is not Level_<number>.json"]
    try:
        level = json.loads(path.read_text())
    except (OSError, ValueError) as err:
        return ["unreadable JSON: %s" % err]
    if not isinstance(level, dict) or list(level) != TOP_KEYS:
        return ["top-level fields must be exactly %s" % ", ".join(TOP_KEYS)]
    problems = []
    if level["levelName"] != "Level %d" % int(match.group(1)):
        problems.append("levelName %r does not match the file number" % level["levelName"])
    for key in ("backgroundImage", "customTileTemplate"):
        if level[key] is not None:
            problems.append("%s must be null" % key)
    if level["allowedIcons"] != []:
        problems.append("allowedIcons must be []")
    tiles = level["tiles"]
    if not isinstance(tiles, list) or not tiles:
        return problems + ["tiles must be a non-empty list"]
    counts, cells = {}, set()
    for n, tile in enumerate(tiles):
        where = "tile %d" % n
        if not isinstance(tile, dict) or list(tile) != TILE_KEYS:
            problems.append("%s: fields must be exactly %s" % (where, ", ".join(TILE_KEYS)))
            continue
        icon, pos, world = tile["id"], tile["position"], tile["worldPosition"]
        if not is_int(icon) or not 0 <= icon < ICON_COUNT:
            problems.append("%s: id %r outside 0..%d" % (where, icon, ICON_COUNT - 1))
        else:
            counts[icon] = counts.get(icon, 0) + 1
        if not isinstance(pos, dict) or list(pos) != AXES or not all(is_int(pos[a]) for a in AXES):
            problems.append("%s: position must hold integer x, y, z" % where)
            continue
        x, y, z = pos["x"], pos["y"], pos["z"]
        for axis, value, size in (("x", x, GRID_W), ("y", y, GRID_H), ("z", z, LAYER_COUNT)):
            if not 0 <= value < size:
                problems.append("%s: %s=%d outside 0..%d" % (where, axis, value, size - 1))
        if (x, y, z) in cells:
            problems.append("%s: cell (%d, %d) of layer %d is used twice" % (where, x, y, z))
        cells.add((x, y, z))
        if not isinstance(world, dict) or list(world) != AXES or world != {"x": x + 0.5 * z, "y": y + 0.5 * z, "z": 0}:
            problems.append("%s: worldPosition does not match position" % where)
        if tile["isClickable"] is not False or tile["coveringTileCount"] != 0 or not is_int(tile["coveringTileCount"]):
            problems.append("%s: isClickable must be false and coveringTileCount 0" % where)
    for icon, count in sorted(counts.items()):
        if count % 3:
            problems.append("icon %d appears %d times, not a multiple of three" % (icon, count))
    if level["maxIconDiversity"] != len(counts):
        problems.append("maxIconDiversity %r but %d icons are used" % (level["maxIconDiversity"], len(counts)))
    return problems


def check(_args):
    paths = level_paths()
    if not paths:
        print("no Level_*.json files in %s" % LEVELS_DIR, file=sys.stderr)
        return 1
    failed = False
    for path in paths:
        for problem in level_problems(path):
            print("%s: %s" % (path.name, problem), file=sys.stderr)
            failed = True
    if not failed:
        print("%d levels ok" % len(paths))
    return 1 if failed else 0


class Board:
    """Cover relations of a level's tile positions, worked out once for all deals."""

    def __init__(self, positions):
        count = len(positions)
        self.layer = [z for _, _, z in positions]
        self.below = [[j for j in range(count) if covers(positions[i], positions[j])] for i in range(count)]
        self.covered_by = [0] * count
        for under in self.below:
            for j in under:
                self.covered_by[j] += 1

    def play(self, ids):
        """Play one deal with the greedy player; True on a win."""
        below, layer, covered_by = self.below, self.layer, self.covered_by[:]
        free = {i for i, n in enumerate(covered_by) if n == 0}
        tray = []

        def rank(i):
            # Triple before pair before a new icon; ties to the tile freeing most, then the highest layer.
            return (-tray.count(ids[i]), -sum(covered_by[j] == 1 for j in below[i]), -layer[i], i)

        while free:
            pick = min(free, key=rank)
            free.remove(pick)
            for j in below[pick]:
                covered_by[j] -= 1
                if covered_by[j] == 0:
                    free.add(j)
            icon = ids[pick]
            if icon in tray:
                tray.insert(len(tray) - tray[::-1].index(icon), icon)
            else:
                tray.append(icon)
            if tray.count(icon) == 3:
                tray = [t for t in tray if t != icon]
            elif len(tray) == TRAY_SIZE:
                return False
        return not tray


def simulate(args):
    print("level  tiles  layers  icons  win rate")
    for path in level_paths():
        level = json.loads(path.read_text())
        positions = [tuple(t["position"][a] for a in AXES) for t in level["tiles"]]
        ids = [t["id"] for t in level["tiles"]]
        board = Board(positions)
        rng = random.Random(SEED)
        wins = 0
        for _ in range(args.deals):
            rng.shuffle(ids)
            wins += board.play(ids)
        print("%5s  %5d  %6d  %5d  %7.1f%%" % (level["levelName"][6:], len(positions), len({p[2] for p in positions}),
                                               len(set(ids)), 100.0 * wins / args.deals))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("generate", help="write resources/Levels/Level_*.json")
    commands.add_parser("check", help="validate resources/Levels/Level_*.json")
    sim = commands.add_parser("simulate", help="print greedy win rates over random deals")
    sim.add_argument("--deals", type=int, default=200)
    args = parser.parse_args()
    return {"generate": generate, "check": check, "simulate": simulate}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
