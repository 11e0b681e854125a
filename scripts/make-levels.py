#!/usr/bin/env python3
"""Writes the game's thirty tracks and the finale's money ladder from the track pieces.

Each level's track is built from its level number alone (the same number gives the same track), as
assets/templates/track-L.json; the three level scenes list their ten tracks (level L plays scene
L mod 3, track (L - 1) / 3 of it), and every level manager lists the thirty contents in play order.
Run again after changing a rule below; the files it writes are committed, so the game needs no Python.

    scripts/make-levels.py          write everything
    scripts/make-levels.py --list   print each level's pieces, one line a level
"""
import json
import random
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
LEVELS = 30
# The finish line of each level scene (the first scene's run starts later, at the tutorial).
FINISH_OF = {"Level1": 275.0, "Level2": 250.0, "Level3": 250.0}
SAFE_STRETCH = 50.0      # no barrier or drop this close to the finish line (steering ends there)
BARRIER_AFTER_DROP = 26.0  # a barrier this far past a drop at least: 10 of knock-back and a column of 10
# Scene of level L: scene-names lists "Level3", "Level1", "Level2", taken at L mod 3.
SCENE_OF = {1: "Level1", 2: "Level2", 0: "Level3"}
SCENE_FILE = {"Level1": "level-1.json", "Level2": "level-2.json", "Level3": "level-3.json"}
# Where the run starts: the first scene's player root stands at the first level's tutorial.
START = {"Level1": 83.98, "Level2": 0.0, "Level3": 0.0}
# Only the second and third scenes' player roots let pants fall at a drop: the first scene's keeps
# them off for the first level's tutorial, and its later tracks turn them on (LevelDrops).
DROPS = {"Level1": False, "Level2": True, "Level3": True}
GATES = ["yellow", "red", "pink", "orange", "green"]

# The money ladder: the tower climbs 0.1 a money (a bundle of MONEY_PER_BUNDLE every 0.1 x that
# height); a step of STEP_HEIGHT is entered by the bundle that pays its label's money.
MONEY_PER_BUNDLE = 6
BUNDLE_RISE = 0.3
STEP_HEIGHT = 3.0
STEPS = 18
STEP_MONEY = int(round(STEP_HEIGHT / BUNDLE_RISE)) * MONEY_PER_BUNDLE  # 60


class Track:
    def __init__(self, level):
        self.level = level
        self.scene = SCENE_OF[level % 3]
        self.index = (level - 1) // 3
        self.start = START[self.scene]
        self.finish = FINISH_OF[self.scene]
        # Drops from the second level on, in every scene.
        self.drops = level > 1
        self.turns_drops_on = self.drops and not DROPS[self.scene]
        self.rng = random.Random(7919 * level + 17)
        # 0 on the first level, 1 on the thirtieth.
        self.d = (level - 1) / (LEVELS - 1)
        self.pieces = []   # (name, template, x, z)
        self.holes = []    # (z from, z to): no road there (a drop brings its own)
        self.narrow_until = -1e9
        self.drop_end = -1e9   # the far end of the last drop
        self.since_centre = 0
        self.kinds = []    # what the track is made of, for --list
        # Loose pants lines: the column's length, and so the money and the finale's length, grow with
        # the level (a line is 3 pants, 1.5 of column each); two of them wait on the last stretch.
        short = self.scene == "Level1"
        self.lines = (3 + round(9 * self.d)) if short else (3 + round(11 * self.d))

    def put(self, template, x, z, name=None):
        base = name or "".join(w.capitalize() for w in template.split("-"))
        self.pieces.append((f"{base}@{z:g}", template, x, z))

    # --- the sections: each starts at z and returns where the next may start ---

    def lure(self, z, x, reserve=2, force=False):
        # A line is put while the budget lasts (the last stretch's lines are kept back for it); the
        # line that tells a drop is always put.
        if z < self.narrow_until:
            # Just past a bridge the column's tail is still over it: no pants out towards its gaps.
            x = max(-1.5, min(1.5, x))
        if self.lines > reserve or force:
            self.put("pants-line", x, z)
            self.lines -= 1
        return z + 9

    def slalom(self, z):
        side = self.rng.choice([-1, 1])
        for _ in range(self.rng.choice([1, 2])):
            z = self.lure(z, side * self.rng.choice([2.0, 2.5]))
            side = -side
        self.kinds.append("slalom")
        return z

    def centre_barrier(self, z):
        # One barrier on the centre line: a column that does not steer loses what runs behind its lead;
        # the pants to take are beside it.
        side = self.rng.choice([-1, 1])
        self.put("obstacle", 0, z)
        self.lure(z + 6, side * 2.5)
        self.kinds.append("barrier")
        return z + 15

    def barrier_row(self, z):
        way = self.rng.choice(["left", "right", "middle"])
        self.put(f"obstacles-gap-{way}", 0, z)
        x = {"left": -2.5, "right": 2.5, "middle": 0}[way]
        # The pants wait in the way through, far enough on that the column is through the row.
        self.lure(z + 6, x)
        self.kinds.append("row-" + way)
        return z + 15

    def pools(self, z):
        self.put("mud-pool", 0, z)
        self.put("water-pool", 0, z + 11)
        self.kinds.append("pools")
        return z + 22

    def mud(self, z):
        # Mud alone costs every pant 3; the pants beside it pay for going round... a pool holds the
        # column in the middle, so the lure comes after it.
        self.put("mud-pool", 0, z)
        self.lure(z + 12, self.rng.choice([-2.5, 2.5]))
        self.kinds.append("mud")
        return z + 21

    def gate(self, z):
        colour = self.rng.choice(GATES)
        self.put(f"spray-gate-{colour}", 0, z)
        self.kinds.append("gate")
        return z + 8

    def gate_row(self, z):
        self.put("gate-row", 0, z)
        self.kinds.append("gate-row")
        return z + 34

    def drop(self, z, kind):
        # A drop is told ahead: the loose pants before it lead to the side that stays road.
        # (On a bridge, to one side of it: a column that never steers does not take them.)
        safe = {"drop-right": -2.0, "drop-left": 2.0, "drop-sides": self.rng.choice([-1.2, 1.2]),
                "drop-middle": self.rng.choice([-2.5, 2.5])}[kind]
        self.lure(z, safe, force=True)
        dz = z + 12
        self.put(kind, 0, dz)
        self.holes.append((dz - 2, dz + 2))
        self.drop_end = dz + 2
        self.kinds.append(kind)
        if kind == "drop-sides":
            self.narrow_until = dz + 40
        # Room after it: a column that swings out for the next pants at once drags its tail over the gap.
        return dz + (20 if kind == "drop-sides" else 14)

    # --- the plan ---

    def build(self):
        r = self.rng
        z = self.start + 10
        hazard_end = self.finish - SAFE_STRETCH
        # What this level may use: drops come with the second level, the centre pit later; barriers
        # on the centre line from the start, so that no level pays for not steering.
        menu = ["slalom", "centre_barrier", "barrier_row", "pools", "gate", "mud"]
        if self.drops:
            menu += ["drop-right", "drop-left"]
            if self.level >= 4:
                menu.append("drop-sides")
            if self.level >= 11:
                menu.append("drop-middle")
        if self.level >= 12:
            menu.append("gate_row")
        # The first levels teach: a fixed order of one thing at a time.
        if self.level == 1:
            plan = ["slalom", "centre_barrier", "pools", "gate", "slalom"]
        elif self.level == 2:
            plan = ["slalom", "drop-right", "gate", "centre_barrier", "drop-left", "slalom"]
        elif self.level == 3:
            plan = ["slalom", "barrier_row", "pools", "drop-left", "gate", "centre_barrier", "drop-right"]
        # Then the bridges, two a level: a column off by more than a pant's width falls at the
        # edge. Pants lost at one bridge make the next one the harder (a short column passes at once).
        elif self.level == 4:
            plan = ["centre_barrier", "slalom", "slalom", "drop-sides", "centre_barrier", "drop-sides"]
        elif self.level == 5:
            plan = ["slalom", "slalom", "drop-right", "centre_barrier", "drop-sides", "centre_barrier", "drop-sides", "gate"]
        elif self.level == 6:
            plan = ["centre_barrier", "slalom", "drop-sides", "barrier_row", "drop-sides", "mud", "centre_barrier", "drop-left"]
        elif self.level == 7:
            plan = ["slalom", "centre_barrier", "drop-sides", "centre_barrier", "drop-sides"]
        elif self.level == 8:
            plan = ["drop-left", "slalom", "slalom", "centre_barrier", "drop-sides", "centre_barrier", "drop-sides"]
        elif self.level == 9:
            plan = ["slalom", "drop-right", "centre_barrier", "drop-sides", "barrier_row", "drop-sides"]
        else:
            plan = []
        # Later levels: more of everything, money first (pants), then what multiplies it (gates).
        while True:
            planned = bool(plan)
            if planned:
                step = plan.pop(0)
            else:
                hazards = 0.35 + 0.35 * self.d
                if r.random() < hazards:
                    step = r.choice([m for m in menu if m not in ("slalom", "pools", "gate", "gate_row", "mud")])
                else:
                    calm = ["pools", "gate", "mud"] + (["slalom", "slalom"] if self.lines > 2 else [])
                    step = r.choice(calm + (["gate_row"] if "gate_row" in menu else []))
            # A column that never steers must meet something on the centre line every few sections.
            centre = step in ("centre_barrier", "drop-middle") or step == "barrier_row"
            if self.level >= 4 and not planned and not centre and self.since_centre >= 2 and r.random() < 0.8:
                step = "drop-middle" if "drop-middle" in menu and r.random() < 0.5 else "centre_barrier"
                centre = True
            self.since_centre = 0 if centre else self.since_centre + 1
            before = z
            if step.startswith("drop"):
                if z + 28 > hazard_end:
                    break
                z = self.drop(z, step)
            elif step in ("centre_barrier", "barrier_row"):
                # A barrier knocks the column back 10, with the pants behind the one that hit it: not
                # back over a drop it has passed.
                z = max(z, self.drop_end + BARRIER_AFTER_DROP)
                if z + 15 > hazard_end:
                    break
                z = getattr(self, step)(z)
            else:
                length = {"slalom": 27, "pools": 22, "gate": 8, "gate_row": 34, "mud": 21}[step]
                if z + length > hazard_end:
                    break
                z = getattr(self, step)(z)
            z += r.choice([2, 3, 4]) if self.level > 3 else 4
            if z <= before:
                break
        # The last stretch: pants to steer for (the lines left, at most six, 6 apart), then a gate that
        # paints the whole column, all short of the finish line.
        z = max(z, hazard_end)
        side = r.choice([-1, 1])
        for k in range(min(max(self.lines, 0), 6)):
            at = z + 6 * k
            if at + 4 > self.finish - 16:
                break
            self.lure(at, side * (2.5 if k % 3 != 1 else 1.0), reserve=0)
            side = -side
        self.gate(self.finish - 12)
        self.kinds.append("finish-gate")
        return self

    def roads(self):
        spans, at = [], self.start - 6
        for a, b in sorted(self.holes):
            spans.append((at, a))
            at = b
        spans.append((at, self.finish - 5 + 1))  # on to the finale's own road
        return [(a, b) for a, b in spans if b - a > 0.01]

    def node(self):
        children = []
        for k, (a, b) in enumerate(self.roads()):
            children.append({"name": f"Road{k}", "template": "road", "position": [0, -1, round((a + b) / 2, 3)],
                             "scale": [9, 1, round(b - a, 3)]})
        for name, template, x, z in sorted(self.pieces, key=lambda p: p[3]):
            children.append({"name": name, "template": template, "position": [x, 0, z]})
        components = [{"type": "LevelScript"}] + ([{"type": "LevelDrops"}] if self.turns_drops_on else [])
        return {"name": f"Track{self.index}", "active": False, "components": components,
                "children": children}


def dump_node(node, indent):
    """One object per line below the root, as the hand-written scenes are laid out."""
    pad = " " * indent
    head = {k: v for k, v in node.items() if k != "children"}
    text = json.dumps(head, separators=(", ", ": "))[:-1]
    kids = (",\n").join(pad + "  " + json.dumps(c, separators=(", ", ": ")) for c in node["children"])
    return f"{text},\n{pad}  \"children\": [\n{kids} ] }}"


def write_tracks():
    tracks = [Track(level).build() for level in range(1, LEVELS + 1)]
    for t in tracks:
        path = ASSETS / "templates" / f"track-{t.level}.json"
        comment = (f"// Level {t.level}'s track (scene {t.scene}, level object Track{t.index}): "
                   f"{', '.join(t.kinds)}.\n// Written by scripts/make-levels.py from the level number; "
                   "change the rules there, not this file.\n")
        path.write_text(comment + dump_node(t.node(), 0) + "\n")
    for scene, file in SCENE_FILE.items():
        path = ASSETS / "scenes" / file
        text = path.read_text()
        mine = [t for t in tracks if t.scene == scene]
        block = ["    // @tracks (written by scripts/make-levels.py)"]
        for t in mine:
            block.append(f'    {{ "id": "level{t.index}", "template": "track-{t.level}" }},  // level {t.level}')
        block.append("    // @end-tracks")
        text = re.sub(r"    // @tracks.*?// @end-tracks", "\n".join(block), text, flags=re.S)
        ids = ", ".join(f'"#level{t.index}"' for t in mine)
        text = re.sub(r'"levels": \[ [^\]]* \]', f'"levels": [ {ids} ]', text)
        text = re.sub(r'("id": "finale", "template": "finale", "position": \[0, 0, )[0-9.]+\]',
                      lambda m: m.group(1) + f"{FINISH_OF[scene]:g}]", text)
        contents = ", ".join(f'"level-content-{k}"' for k in range(1, LEVELS + 1))
        text = re.sub(r'"allLevels": \[[^\]]*\]', f'"allLevels": [ {contents} ]', text)
        # Past the thirtieth level the last ten come round again, each in its own scene.
        repeat = ", ".join(f'"level-content-{k}"' for k in range(LEVELS - 9, LEVELS + 1))
        text = re.sub(r'"repeatLevels": \[[^\]]*\]', f'"repeatLevels": [ {repeat} ]', text)
        steps = ", ".join(f'"#finale/Step ${STEP_MONEY * k}"' for k in range(STEPS))
        text = re.sub(r'"multipliers": \[[^\]]*\]', f'"multipliers": [ {steps} ]', text)
        path.write_text(text)
    cfg = ASSETS / "config" / "level"
    for old in cfg.glob("level-content-*.json"):
        old.unlink()
    for k in range(1, LEVELS + 1):
        (cfg / f"level-content-{k}.json").write_text(
            f"// Level {k}: its scene's level object Track{(k - 1) // 3} (the position in the run controller's levels).\n"
            f'{{ "type": "LevelType1", "index": {(k - 1) // 3} }}\n')
    return tracks


def write_ladder():
    path = ASSETS / "templates" / "finale.json"
    text = path.read_text()
    steps = []
    for k in range(STEPS):
        money = STEP_MONEY * k
        # Raised by one bundle's rise: the bundle that enters step k is the one that pays k x STEP_MONEY.
        y = round(STEP_HEIGHT / 2 + STEP_HEIGHT * k + BUNDLE_RISE, 3)
        steps.append(f'    {{ "template": "multiplier-step", "name": "Step ${money}", "position": [0, {y}, 55], "scale": [1, 2.5, 1], '
                     f'"overrides": {{ "Label/Plain/Text": {{ "text": "${money}" }} }} }}')
    block = "    // @steps (written by scripts/make-levels.py)\n" + ",\n".join(steps) + "\n    // @end-steps"
    text = re.sub(r"    // @steps.*?// @end-steps", lambda m: block, text, flags=re.S)
    path.write_text(text)


if __name__ == "__main__":
    if "--list" in sys.argv:
        for level in range(1, LEVELS + 1):
            t = Track(level).build()
            print(f"{level:2} {t.scene} Track{t.index}: {len(t.pieces)} pieces, {', '.join(t.kinds)}")
        sys.exit(0)
    write_ladder()
    write_tracks()
