#!/usr/bin/env python3
# Writes the world files City, Desert, Flush, Blender and Jungle from Beach's course (its ramps, volumes and
# cameras, so every vehicle reaches an ending on every world) with each world's own look, pieces and props,
# and adds to Beach the props it lacks. Deterministic (fixed seeds). Run after Beach's course changes:
#
#   tools/gen_worlds.py assets beach      (the output files are committed; the game reads only them)
#   tools/gen_worlds.py assets worlds     (the five others only, Beach as it stands)
import copy
import json
import math
import sys

A = sys.argv[1]
beach = json.load(open(f"{A}/worlds/Beach.json"))


def P(shape, size, pos, color, rot=None, tex=None, ts=None, unlit=False, transparent=False):
    d = {"shape": shape, "size": size, "position": pos, "color": color}
    if rot: d["rotation"] = rot
    if tex: d["texture"] = tex
    if ts: d["textureScale"] = ts
    if unlit: d["unlit"] = True
    if transparent: d["transparent"] = True
    return d


def piece(name, shape, size, pos, color, solid=False, **kw):
    d = P(shape, size, pos, color, **kw)
    d["name"] = name
    d["solid"] = solid
    return d


def oval_wall(cx, cz, rx, rz, y0, h, thick, n, color, lean=0.0, gap=None, **kw):
    """A wall of n boxes along an oval (radii rx across, rz along the course) standing on y0, each leaning
    `lean` degrees outwards: a bowl, a jar. Boxes whose centre lies in `gap` (a test on x, z) are left out.
    Returns the parts, and the radii at the wall's top."""
    parts = []
    out = h * math.sin(math.radians(lean))
    for i in range(n):
        a = 2 * math.pi * (i + 0.5) / n
        x, z = cx + rx * math.sin(a), cz - rz * math.cos(a)
        if gap and gap(x, z): continue
        tx, tz = rx * math.cos(a), rz * math.sin(a)  # along the wall
        seg = math.hypot(tx, tz) * 2 * math.pi / n * 1.06 + thick * 0.5
        yaw = math.degrees(math.atan2(-tz, tx))
        nx, nz = tz, -tx  # outwards (the wall runs anticlockwise seen from above)
        ln = math.hypot(nx, nz)
        nx, nz = nx / ln, nz / ln
        # local +Z of a yawed box is (sin yaw, cos yaw); leaning about local X tips its top along local +Z
        sign = 1 if nx * math.sin(math.radians(yaw)) + nz * math.cos(math.radians(yaw)) > 0 else -1
        pos = [round(x + nx * out / 2, 3), round(y0 + h * math.cos(math.radians(lean)) / 2, 3), round(z + nz * out / 2, 3)]
        parts.append(P("box", [round(seg, 3), h, thick], pos, color, rot=[round(sign * lean, 2), round(yaw, 2), 0], **kw))
    return parts, (rx + out, rz + out)


def as_pieces(name, parts):
    out = []
    for k, q in enumerate(parts):
        q = dict(q)
        q["name"] = f"{name}{k}"
        q["solid"] = False
        out.append(q)
    return out


def course_facts(w):
    ramps = w["ramps"]
    lip = None
    for r in ramps:
        last = r["profile"][-1]
        z = r.get("position", [0, 0, 0])[2] + last[0]
        y = r.get("position", [0, 0, 0])[1] + last[1]
        if lip is None or z > lip[0]: lip = (z, y)
    ground = [v for v in w["volumes"] if v["kind"] == "Ground"][0]
    gz0 = ground["position"][2] - ground["size"][2] / 2
    gz1 = ground["position"][2] + ground["size"][2] / 2
    gx = ground["size"][0] / 2
    gz0 = max(gz0, lip[0] + 3)  # the landing field starts after the kicker
    return lip, (gz0, gz1), gx, w["start"]["position"]


def base(name, sky, fog, sun, ambient):
    w = copy.deepcopy(beach)
    w["name"] = name
    w["sky"] = {"color": sky, "ambient": ambient}
    w["fog"] = {"enabled": True, "color": fog, "start": w.get("fog", {}).get("start", 60),
                "end": w.get("fog", {}).get("end", 300)}
    w["sun"] = dict(w.get("sun", {}), color=sun)
    return w


def recolour(w, ramp_color, ramp_tex, keep=lambda p: False):
    for r in w["ramps"]:
        r["color"] = ramp_color
        r["texture"] = ramp_tex


def merge_scenery(w):
    """Pieces that only look (not solid) become the parts of one "Scenery" prop: one mesh per look."""
    keep, parts = [], []
    for p in w["pieces"]:
        if p.get("solid", True) or p.get("tag"):
            keep.append(p)
            continue
        q = {k: v for k, v in p.items() if k not in ("name", "solid", "tag")}
        parts.append(q)
    if parts:
        w["pieces"] = keep
        w.setdefault("props", []).insert(0, {"type": "Scenery", "name": "Scenery", "parts": parts})


def dump(w, placed=()):
    merge_scenery(w)
    # obstacles stand beside the landing line; a vehicle that hits one throws its rider (an "OnlyRag" spot);
    # the props in `placed` were read from a written file and stand there already
    for prop in w.get("props", []):
        if prop["type"] != "DashingObjects" or any(prop is q for q in placed): continue
        for o in prop["DashObjs"]:
            x = o["position"][0]
            o["position"][0] = (1 if x >= 0 else -1) * (abs(x) + 5)
            for c in o.get("colliders", []):
                c["trigger"] = True
                c["tag"] = "OnlyRag"
    with open(f"{A}/worlds/{w['name']}.json", "w") as f:
        json.dump(w, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    (lipZ, lipY), (fz0, fz1), fx, start = course_facts(beach)
    print("lip", lipZ, lipY, "field", fz0, fz1, fx, "start", start)


def course_only(w, palette):
    """Keeps the solid pieces of the course (deck, field, walls), recoloured by the world's palette; drops
    Beach's dressing."""
    kept = []
    # Beach's look-only pieces live in its "Scenery" prop once written: its stilts come back as pieces
    stilts = [q for prop in w.get("props", []) if prop["type"] == "Scenery" for q in prop["parts"]
              if q["shape"] == "cylinder" and q["size"][0] == 0.5 and abs(q["position"][0]) == 4.5]
    pieces = w.get("pieces", []) + [dict(q, name=f"Stilt{k}", solid=False) for k, q in enumerate(stilts)]
    for p in pieces:
        n = p["name"]
        if n in ("Sand", "DeckRail_L", "DeckRail_R", "DeckBack") or n.startswith("Stilt"):
            p = dict(p)
            role = palette.get(n) or palette.get(n.rstrip("0123456789LR")) or palette.get("*")
            if role:
                p.update(role)
                if "texture" not in role: p.pop("texture", None)
            kept.append(p)
    w["pieces"] = kept
    # the volumes keep their places; their looks (a ring, a ball) are the world's
    for v in w["volumes"]:
        v.pop("parts", None)
    w["props"] = []


def ring_look(color="#ff5a3c", hanger="#5a4a3a"):
    return [P("ring", [3.2, 0.35, 3.2], [0, 0, 0], color, rot=[90, 0, 0]),
            P("cylinder", [0.08, 12, 0.08], [0, 7.6, 0], hanger)]


def set_look(w, kind, parts):
    for v in w["volumes"]:
        if v["kind"] == kind: v["parts"] = parts


def vol(w, kind):
    return [v for v in w["volumes"] if v["kind"] == kind]


def cloud(name, pos, speed, loop, color="#ffffff"):
    return {"type": "CloudMove", "name": name, "position": pos, "Speed": speed, "loopDistance": loop,
            "parts": [P("sphere", [9, 3.5, 5], [0, 0, 0], color, unlit=True),
                      P("sphere", [6, 4, 4], [3, 1, 0], color, unlit=True),
                      P("sphere", [5, 3, 4], [-3.5, 0.6, 0.5], color, unlit=True)]}


def city(L, LY, F0, F1, FX, S):
    w = base("City", "#9cb8d8", "#b8c6d6", "#fff2dc", "#6c7890")
    course_only(w, {"*": {"color": "#8a8e96", "texture": "worlds/asphalt.png", "textureScale": [12, 40]}})
    recolour(w, "#ffffff", "worlds/ramp_city_hazard.png")
    pcs = w["pieces"]
    # the street across the landing field, and the pavements
    pcs.append(piece("Street", "plane", [14, 1, 260], [0, 0.03, (F0 + F1) / 2], "#ffffff", tex="worlds/road.png",
                     ts=[1, 20], rot=[0, 90, 0]))
    # towers either side of the ramp and the field: glass and steel
    import random
    rng = random.Random(11)
    z = -10
    i = 0
    while z < F1 + 40:
        for side in (-1, 1):
            h = rng.uniform(22, 70)
            wdt = rng.uniform(10, 16)
            x = side * (FX + 8 + wdt / 2 + rng.uniform(0, 6))
            pcs.append(piece(f"Tower{i}", "box", [wdt, h, wdt], [x, h / 2, z], "#ffffff", tex="worlds/tower.png",
                             ts=[wdt / 8, h / 8]))
            pcs.append(piece(f"TowerRoof{i}", "box", [wdt + 0.6, 0.8, wdt + 0.6], [x, h + 0.4, z], "#c8ccd4"))
            i += 1
        z += rng.uniform(16, 22)
    # the rooftop under the deck
    pcs.append(piece("RooftopTower", "box", [14, S[1] - 3, 16], [S[0], (S[1] - 3) / 2, S[2] - 6], "#ffffff",
                     tex="worlds/tower.png", ts=[2, 4]))
    # traffic lights and a far skyline
    for k, zz in enumerate([F0 + 5, F1 - 5]):
        pcs.append(piece(f"LightPole{k}", "cylinder", [0.3, 6, 0.3], [FX - 1, 3, zz], "#30343c"))
        pcs.append(piece(f"LightBox{k}", "box", [0.8, 2, 0.8], [FX - 1, 6.5, zz], "#222222"))
        pcs.append(piece(f"LightRed{k}", "sphere", [0.5, 0.5, 0.5], [FX - 1, 7.1, zz - 0.45], "#ff3030", unlit=True))
        pcs.append(piece(f"LightGreen{k}", "sphere", [0.5, 0.5, 0.5], [FX - 1, 5.9, zz - 0.45], "#30ff60", unlit=True))
    for k in range(10):
        h = rng.uniform(40, 110)
        pcs.append(piece(f"Skyline{k}", "box", [20, h, 20], [-120 + k * 26, h / 2, F1 + 120], "#7c90b0"))
    set_look(w, "Parachute", ring_look("#ffcc22"))
    onlyrag_look(w, [P("cone", [3, 5, 3], [0, 0, 0], "#ff7a1a"), P("cylinder", [3.1, 0.5, 3.1], [0, -0.6, 0], "#ffffff")])
    props = w["props"]
    props.append({"type": "RampTextureChange", "Tex": ["worlds/ramp_city_hazard.png", "worlds/ramp_city_cab.png",
                                                       "worlds/sign_chevron.png"]})
    # yellow cabs drifting along the street
    for k, (x, sp) in enumerate([(-60, 5), (-20, 4), (30, 6)]):
        cab = [P("box", [4.2, 1.1, 1.9], [0, 0.85, 0], "#ffcc22"), P("box", [2.4, 0.8, 1.7], [-0.2, 1.75, 0], "#ffcc22"),
               P("box", [2.3, 0.6, 1.75], [-0.2, 1.8, 0], "#5a8ad0"),
               P("box", [0.8, 0.35, 0.4], [-0.2, 2.3, 0], "#ffffff"),
               P("box", [4.25, 0.25, 1.95], [0, 0.85, 0], "#222222")]
        for wx in (-1.3, 1.3):
            for wz in (-0.95, 0.95):
                cab.append(P("cylinder", [0.8, 0.35, 0.8], [wx, 0.4, wz], "#1c1c1c", rot=[90, 0, 0]))
        props.append({"type": "CarMov", "name": f"Cab{k}", "position": [x, 0, (F0 + F1) / 2 + (k - 1) * 3.5],
                      "rotation": [0, 90, 0], "speed": sp, "loopDistance": 130, "parts": cab})
    # the glass billboard in the flight path
    props.append({"type": "Break", "name": "GlassBillboard", "position": [0, LY + 4, L + 9], "size": [9, 7, 0.2],
                  "color": [0.55, 0.8, 1.0, 0.45], "shards": 20,
                  "parts": [P("box", [0.4, 7.4, 0.4], [-4.7, 0, 0], "#c0c4cc"), P("box", [0.4, 7.4, 0.4], [4.7, 0, 0], "#c0c4cc")]})
    props.append({"type": "DashingObjects", "name": "StreetObstacles", "DashObjs": [
        {"name": "Bus", "position": [8, 0, F0 + 20], "rotation": [0, 10, 0],
         "parts": [P("box", [2.6, 3, 10], [0, 1.8, 0], "#e84040"), P("box", [2.62, 1, 9.4], [0, 2.4, 0], "#2c4a70"),
                   P("cylinder", [1, 0.5, 1], [1.2, 0.5, 3.5], "#1c1c1c", rot=[0, 0, 90]),
                   P("cylinder", [1, 0.5, 1], [-1.2, 0.5, 3.5], "#1c1c1c", rot=[0, 0, 90]),
                   P("cylinder", [1, 0.5, 1], [1.2, 0.5, -3.5], "#1c1c1c", rot=[0, 0, 90]),
                   P("cylinder", [1, 0.5, 1], [-1.2, 0.5, -3.5], "#1c1c1c", rot=[0, 0, 90])],
         "colliders": [{"size": [2.6, 3.2, 10], "position": [0, 1.8, 0]}]},
        {"name": "Crates", "position": [-6, 0, F0 + 26],
         "parts": [P("box", [1.6, 1.6, 1.6], [0, 0.8, 0], "#b8864c"), P("box", [1.6, 1.6, 1.6], [1.7, 0.8, 0.3], "#c8965c"),
                   P("box", [1.6, 1.6, 1.6], [0.8, 2.4, 0.1], "#a8763c")],
         "colliders": [{"size": [3.4, 3.2, 1.8], "position": [0.85, 1.6, 0.1]}]},
        {"name": "Newsstand", "position": [5, 0, F0 + 30],
         "parts": [P("box", [3, 2.4, 2], [0, 1.2, 0], "#2a7a4a"), P("box", [3.4, 0.3, 2.6], [0, 2.6, 0.2], "#f0f0f0"),
                   P("box", [2.6, 0.9, 0.1], [0, 1.6, -1.02], "#ffdd55")],
         "colliders": [{"size": [3, 2.6, 2], "position": [0, 1.3, 0]}]}],
        "Locations": [
        {"name": "FountainPlaza", "position": [-14, 0, F0 + 35],
         "parts": [P("cylinder", [8, 0.8, 8], [0, 0.4, 0], "#d8d4cc"), P("cylinder", [7, 0.2, 7], [0, 0.85, 0], "#4aa8e0"),
                   P("cylinder", [1, 3, 1], [0, 1.5, 0], "#d8d4cc"), P("sphere", [2, 1.2, 2], [0, 3.2, 0], "#7cc8f0", transparent=True)]},
        {"name": "CarPark", "position": [14, 0, F0 + 35],
         "parts": [P("box", [8, 0.05, 12], [0, 0.04, 0], "#505460"), P("box", [0.2, 0.06, 12], [-2, 0.08, 0], "#ffffff"),
                   P("box", [0.2, 0.06, 12], [2, 0.08, 0], "#ffffff"), P("box", [1.8, 1.2, 4], [-3.5, 0.7, 0], "#4a6ad0"),
                   P("box", [1.8, 1.2, 4], [0, 0.7, 2], "#d04a4a")]},
        {"name": "Crossing", "position": [0, 0, F1 - 12],
         "parts": [P("box", [1.2, 0.04, 10], [k * 2.2 - 6.6, 0.05, 0], "#f4f4f4") for k in range(7)]}]})
    props.append(cloud("Cloud0", [40, 70, F1 + 30], 2, 160, "#f2f4f8"))
    props.append(cloud("Cloud1", [-10, 80, F1 + 60], 1.5, 160, "#f2f4f8"))
    props.append({"type": "UVMapping", "name": "Billboard", "position": [-FX - 4, 18, L + 30], "rotation": [0, 90, 0],
                  "speedOfMapping": 0.25,
                  "parts": [P("box", [12, 6, 0.3], [0, 0, 0], "#ffffff", tex="worlds/sign_chevron.png", ts=[3, 1], unlit=True)]})
    return w


def desert(L, LY, F0, F1, FX, S):
    w = base("Desert", "#f3c78c", "#f6d2a2", "#ffe6b8", "#a0785a")
    course_only(w, {"*": {"color": "#ffffff", "texture": "worlds/dune.png", "textureScale": [8, 24]}})
    recolour(w, "#ffffff", "worlds/ramp_desert_planks.png")
    pcs = w["pieces"]
    import random
    rng = random.Random(21)
    # dunes, mesas and rocks
    for k in range(18):
        side = -1 if k % 2 else 1
        x = side * rng.uniform(FX + 10, FX + 80)
        z = rng.uniform(-40, F1 + 80)
        s = rng.uniform(16, 40)
        pcs.append(piece(f"Dune{k}", "sphere", [s, s * 0.35, s * 1.4], [x, 0, z], "#ffffff", tex="worlds/dune.png",
                         ts=[2, 2]))
    for k, (x, z, r, h) in enumerate([(-60, F1 + 40, 18, 30), (70, F1 + 10, 22, 24), (-90, 40, 16, 36), (95, 70, 20, 28)]):
        pcs.append(piece(f"Mesa{k}", "cylinder", [r * 2, h, r * 2], [x, h / 2, z], "#ffffff", tex="worlds/mesa.png",
                         ts=[3, 1]))
        pcs.append(piece(f"MesaTop{k}", "cylinder", [r * 2.1, 1.5, r * 2.1], [x, h + 0.5, z], "#c8603c"))
    # the mesa the kicker leaps from, and the canyon walls around the landing
    pcs.append(piece("KickerMesa", "box", [18, LY - 0.6, 16], [0, (LY - 0.6) / 2, L - 10], "#ffffff",
                     tex="worlds/mesa.png", ts=[2, 1]))
    for side in (-1, 1):
        pcs.append(piece(f"CanyonWall{side}", "box", [10, 14, F1 - F0 + 20], [side * (FX + 5), 7, (F0 + F1) / 2],
                         "#ffffff", tex="worlds/mesa.png", ts=[6, 2]))
    cacti = []
    for k in range(14):
        x = rng.choice([-1, 1]) * rng.uniform(8, FX + 30)
        z = rng.uniform(-20, F1 + 20)
        if abs(x) < 7 and L - 20 < z < F1: continue
        h = rng.uniform(3, 7)
        cacti.append((x, z))
        pcs.extend(as_pieces(f"Cactus{k}_", saguaro(x, z, h, rng)))
    for k in range(10):
        x = rng.choice([-1, 1]) * rng.uniform(10, FX + 40)
        z = rng.uniform(-10, F1 + 40)
        s = rng.uniform(1.5, 4)
        if any(math.hypot(x - cx, z - cz) < s + 3 for cx, cz in cacti): continue  # a rock never hides a cactus' foot
        pcs.append(piece(f"Rock{k}", "sphere", [s * 1.3, s, s], [x, s * 0.3, z], "#9a5a44"))
    # the cow skull sign at the start
    pcs.append(piece("StartSign", "box", [4, 2, 0.2], [S[0] - 6, S[1] + 2, S[2] + 4], "#ffffff",
                     tex="worlds/sign_chevron.png", unlit=True))
    no_parachute(w)
    onlyrag_look(w, saguaro(0, -3.5, 10, random.Random(22), thick=2.4))
    props = w["props"]
    props.append({"type": "RampTextureChange", "Tex": ["worlds/ramp_desert_planks.png", "worlds/ramp_desert_sun.png"]})
    props.append({"type": "PublicAnimsControl", "name": "CanyonCrowd", "position": [-(FX - 3), 14, (F0 + F1) / 2],
                  "rotation": [0, 90, 0], "count": 14, "area": [F1 - F0 - 20, 0, 3], "runDirection": [0, 0, -1],
                  "colors": ["#e84a5f", "#2a9df4", "#ffd166", "#06d6a0", "#ffffff"]})
    props.append({"type": "PublicAnimsControl", "name": "RimCrowd", "position": [FX - 3, 14, (F0 + F1) / 2],
                  "rotation": [0, -90, 0], "count": 10, "area": [F1 - F0 - 20, 0, 3], "runDirection": [0, 0, -1],
                  "colors": ["#8338ec", "#ff006e", "#3a86ff"]})
    for k, (x, z, sp) in enumerate([(40, L + 10, 3), (60, F0 + 20, 4), (80, F1 - 10, 2.5)]):
        props.append({"type": "CloudMove", "name": f"Tumbleweed{k}", "position": [x, 0.9, z], "Speed": sp,
                      "loopDistance": 140,
                      "parts": [P("sphere", [1.8, 1.6, 1.8], [0, 0, 0], "#9a6a34"), P("ring", [1.9, 0.15, 1.9], [0, 0, 0], "#7a4a20", rot=[90, 0, 0]),
                                P("ring", [1.9, 0.15, 1.9], [0, 0, 0], "#7a4a20", rot=[0, 0, 90])]})
    props.append({"type": "UVMapping", "name": "HeatShimmer", "position": [0, 0.6, (F0 + F1) / 2], "speedOfMapping": 0.4,
                  "parts": [P("plane", [2 * FX, 1, F1 - F0], [0, 0, 0], [1, 0.85, 0.6, 0.18], tex="worlds/sand.png",
                              ts=[4, 4], transparent=True, unlit=True)]})
    props.append({"type": "DashingObjects", "name": "CanyonObstacles", "DashObjs": [
        {"name": "OilDrums", "position": [6, 0, F0 + 18],
         "parts": [P("cylinder", [1.2, 1.8, 1.2], [0, 0.9, 0], "#2a6ad0"), P("cylinder", [1.2, 1.8, 1.2], [1.3, 0.9, 0.3], "#d03a2a"),
                   P("cylinder", [1.2, 1.8, 1.2], [0.6, 2.7, 0.1], "#2a6ad0")],
         "colliders": [{"size": [2.6, 3.6, 1.4], "position": [0.65, 1.8, 0.15]}]},
        {"name": "WreckedCar", "position": [-6, 0, F0 + 24], "rotation": [0, 30, 12],
         "parts": [P("box", [4, 1.2, 2], [0, 0.8, 0], "#8a4a2a"), P("box", [2, 0.9, 1.8], [-0.3, 1.8, 0], "#6a3a1a"),
                   P("cylinder", [0.9, 0.3, 0.9], [1.3, 0.4, 1], "#1c1c1c", rot=[90, 0, 0])],
         "colliders": [{"size": [4, 2, 2], "position": [0, 1, 0]}]},
        {"name": "CowSkull", "position": [4, 0, F0 + 30],
         "parts": [P("sphere", [1.6, 1.3, 1.9], [0, 0.7, 0], "#f4eee0"), P("capsule", [0.35, 1.8, 0.35], [-1.1, 1.2, 0], "#f4eee0", rot=[0, 0, 60]),
                   P("capsule", [0.35, 1.8, 0.35], [1.1, 1.2, 0], "#f4eee0", rot=[0, 0, -60]),
                   P("sphere", [0.4, 0.4, 0.2], [-0.4, 0.9, -0.85], "#2a1a10"), P("sphere", [0.4, 0.4, 0.2], [0.4, 0.9, -0.85], "#2a1a10")],
         "colliders": [{"size": [1.8, 1.4, 2], "position": [0, 0.7, 0]}]}]})
    return w


def saguaro(x, z, h, rng, thick=0.9):
    """A saguaro: a ribbed green trunk and two arms that bend up from the elbow, each a stub and an upright."""
    col, tex = "#ffffff", "worlds/cactus.png"
    parts = [P("capsule", [thick, h, thick], [x, h / 2, z], col, tex=tex, ts=[1, 2])]
    for side, at in ((1, rng.uniform(0.35, 0.5)), (-1, rng.uniform(0.5, 0.65))):
        arm = thick * 0.7
        reach = thick * 1.3
        y = h * at
        up = h * rng.uniform(0.25, 0.35)
        parts.append(P("capsule", [arm, reach + arm, arm], [x + side * reach / 2, y, z], col, tex=tex, rot=[0, 0, 90]))
        parts.append(P("capsule", [arm, up + arm, arm], [x + side * reach, y + up / 2, z], col, tex=tex))
    return parts


def no_parachute(w):
    w["volumes"] = [v for v in w["volumes"] if v["kind"] != "Parachute"]
    w["cameras"].pop("parachute", None)


def onlyrag_look(w, parts):
    for v in vol(w, "OnlyRag"):
        v["parts"] = parts


def flush(L, LY, F0, F1, FX, S):
    w = base("Flush", "#dcecf8", "#e8f2fa", "#fff8f0", "#9aaac0")
    course_only(w, {"*": {"color": "#ffffff", "texture": "worlds/ramp_flush_tiles.png", "textureScale": [12, 36]}})
    recolour(w, "#ffffff", "worlds/ramp_flush_tiles.png")
    pcs = w["pieces"]
    for p in pcs:
        if p["name"] == "Sand": p["color"] = "#92aed0"  # a floor a shade darker than the porcelain on it
    # the bathroom: blue tiled walls, a white floor, a shelf under the start
    wall = "#8ab8e8"  # tiles a clear blue, so the porcelain stands out against them
    pcs.append(piece("BackWall", "box", [2 * FX + 80, 90, 2], [0, 45, F1 + 30], wall, tex="worlds/tile_blue.png",
                     ts=[16, 12]))
    for side in (-1, 1):
        pcs.append(piece(f"SideWall{side}", "box", [2, 90, F1 + 90], [side * (FX + 40), 45, (F1 - 60) / 2], wall,
                         tex="worlds/tile_blue.png", ts=[20, 12]))
    pcs.append(piece("Shelf", "box", [14, 1.2, 12], [S[0], S[1] - 1.2, S[2] - 2], "#f4f6fa"))
    pcs.append(piece("ShelfBracket", "box", [1, S[1] - 1.8, 1], [S[0], (S[1] - 1.8) / 2, S[2] - 2], "#c8d0dc"))
    # the giant toilet the ride drops into: a porcelain bowl flaring up around the landing, the seat on its
    # rim, the lid raised against the tank behind, a chrome flush lever on the tank, blue water in the bowl
    porcelain, seat_col, chrome = "#f4f7fb", "#cadcf0", "#a8b2c2"
    bz, rx, rz = 138.0, 30.0, 50.0
    bowl, (tx_, tz_) = oval_wall(0, bz, rx, rz, -0.5, 11, 2.2, 36, porcelain, lean=30)
    pcs.extend(as_pieces("Bowl", bowl))
    top = -0.5 + 11 * math.cos(math.radians(30))
    pcs.append(piece("BowlRim", "ring", [2 * tx_ + 4, 3.2, 2 * tz_ + 4], [0, top, bz], porcelain))
    pcs.append(piece("Seat", "ring", [2 * tx_ + 9, 2.4, 2 * tz_ + 9], [0, top + 2.4, bz], seat_col))
    back = bz + tz_ + 2
    for hx in (-9, 9):
        pcs.append(piece(f"SeatHinge{hx}", "cylinder", [2.6, 5, 2.6], [hx, top + 2.8, back], chrome, rot=[0, 0, 90]))
    # the lid, raised: an oval leaning back against the tank
    lid_len, lean = 56, 78
    lc = [0, top + 3 + lid_len / 2 * math.sin(math.radians(lean)), back + 1 + lid_len / 2 * math.cos(math.radians(lean))]
    pcs.append(piece("Lid", "cylinder", [2 * tx_ * 0.9, 2.0, lid_len], [round(v, 3) for v in lc], seat_col, rot=[-lean, 0, 0]))
    tank_z = back + 16
    pcs.append(piece("Tank", "box", [84, 54, 16], [0, 27, tank_z], porcelain))
    pcs.append(piece("TankLid", "box", [88, 3, 20], [0, 55.5, tank_z], "#e6edf6"))
    # the chrome flush lever on the tank's front, to the left of the lid
    pcs.append(piece("FlushHandleBase", "cylinder", [5, 2, 5], [-35, 46, tank_z - 8.5], chrome, rot=[90, 0, 0],
                     tex="worlds/steel.png"))
    pcs.append(piece("FlushHandle", "capsule", [2.2, 14, 2.2], [-29, 46, tank_z - 10], chrome, rot=[0, 0, 90],
                     tex="worlds/steel.png"))
    # the pedestal foot under the bowl's back, where it meets the floor
    pcs.append(piece("BowlFoot", "box", [50, 4, 10], [0, 1.5, back + 6], porcelain))
    # the bathtub beside the course (the parachute ring hangs over it)
    chute = vol(w, "Parachute")
    if chute:
        cx = chute[0]["position"][0]
        cz = chute[0]["position"][2]
        tx = cx + (20 if cx > 0 else -20)
        pcs.append(piece("Bathtub", "box", [14, 6, 28], [tx, 3, cz - 8], "#fbfbfd"))
        pcs.append(piece("BathWater", "box", [12, 0.4, 26], [tx, 5.8, cz - 8], "#6cc0f0", transparent=True))
        pcs.append(piece("Tap", "cylinder", [0.8, 5, 0.8], [tx, 8, cz + 5], "#c8ccd4"))
        set_look(w, "Parachute", ring_look("#2a9df4"))
    # a mirror and a towel on the walls
    pcs.append(piece("Mirror", "box", [24, 16, 0.4], [-20, 40, F1 + 28.6], "#cfe6f6"))
    pcs.append(piece("Towel", "box", [10, 16, 0.6], [FX + 38.5, 22, F0], "#ff8aa8", rot=[0, 90, 0]))
    onlyrag_look(w, [P("capsule", [2.4, 7, 2.4], [0, 0, 0], "#ffffff", rot=[0, 0, 70]), P("cylinder", [1.4, 1, 1.4], [3.4, 1.2, 0], "#2a9df4", rot=[0, 0, 70])])
    props = w["props"]
    props.append({"type": "RampTextureChange", "Tex": ["worlds/ramp_flush_tiles.png", "worlds/ramp_flush_duck.png"]})
    props.append({"type": "UVMapping", "name": "BowlWater", "position": [0, 0.05, bz], "speedOfMapping": 0.3,
                  "parts": [P("cylinder", [2 * rx + 6, 0.1, 2 * rz + 6], [0, 0, 0], "#ffffff", tex="worlds/water_swirl.png",
                              ts=[2, 3], unlit=True)]})
    props.append({"type": "RotateObject", "name": "ToiletRollHolder", "position": [-FX - 36, 24, L], "r_type": "Rotation",
                  "axis": "X", "speed": 3,
                  "parts": [P("cylinder", [7, 9, 7], [0, 0, 0], "#fcfcf4", rot=[0, 0, 90]),
                            P("cylinder", [2, 9.4, 2], [0, 0, 0], "#c8a070", rot=[0, 0, 90]),
                            P("box", [2, 0.6, 6], [0, -3.6, 2.4], "#fcfcf4")]})
    props.append({"type": "DashingObjects", "name": "BathroomObstacles", "DashObjs": [
        {"name": "RubberDucks", "position": [5, 0, F0 + 6],
         "parts": [P("sphere", [2.2, 1.8, 2.6], [0, 0.9, 0], "#ffd21e"), P("sphere", [1.4, 1.4, 1.4], [0, 2.2, -0.6], "#ffd21e"),
                   P("cone", [0.5, 0.8, 0.5], [0, 2.1, -1.4], "#ff8a1e", rot=[-90, 0, 0]),
                   P("sphere", [1.6, 1.3, 1.9], [-3, 0.65, 2], "#ffd21e"), P("sphere", [1, 1, 1], [-3, 1.6, 1.5], "#ffd21e")],
         "colliders": [{"size": [2.2, 2.8, 2.8], "position": [0, 1.4, 0]}]},
        {"name": "Soap", "position": [-5, 0, F0 + 10],
         "parts": [P("box", [3, 1.2, 2], [0, 0.6, 0], "#ff9ad0"), P("sphere", [0.8, 0.8, 0.8], [0.6, 1.5, 0.3], "#ffffff", transparent=True),
                   P("sphere", [0.5, 0.5, 0.5], [-0.4, 1.7, -0.2], "#ffffff", transparent=True)],
         "colliders": [{"size": [3, 1.2, 2], "position": [0, 0.6, 0]}]},
        {"name": "Toothbrush", "position": [3, 0, F0 + 14], "rotation": [0, 40, 0],
         "parts": [P("box", [0.6, 0.4, 7], [0, 0.2, 0], "#2a9df4"), P("box", [0.6, 0.8, 1.4], [0, 0.7, 3], "#ffffff")],
         "colliders": [{"size": [0.6, 1, 7], "position": [0, 0.5, 0]}]}]})
    return w


def blender(L, LY, F0, F1, FX, S):
    w = base("Blender", "#f4e6d0", "#f2e8da", "#fff4e0", "#a09080")
    course_only(w, {"*": {"color": "#ffffff", "texture": "worlds/steel.png", "textureScale": [6, 18]}})
    recolour(w, "#ffffff", "worlds/ramp_blender_board.png")
    no_parachute(w)
    pcs = w["pieces"]
    r = 44  # the fruit, the knife and the toaster stand this far out, clear of the blender
    # the kitchen counter and the wall behind
    pcs.append(piece("Counter", "box", [2 * FX + 120, 4, F1 + 120], [0, -2.2, (F1 - 40) / 2], "#e8d8c0"))
    pcs.append(piece("Backsplash", "box", [2 * FX + 120, 80, 2], [0, 40, F1 + 40], "#ffffff", tex="worlds/tile_blue.png",
                     ts=[20, 12]))
    pcs.append(piece("CounterTop", "box", [16, S[1] - 1, 14], [S[0], (S[1] - 1) / 2, S[2] - 3], "#ffffff",
                     tex="worlds/steel.png", ts=[2, 2]))
    # the blender: a tall glass jar around the landing, with measuring marks up its side and a handle, a black
    # lid on top, the steel motor base with its buttons around the jar's foot, the blades at the bottom
    bz, rx, rz, jh = 130.0, 32.0, 42.0, 46.0
    glass = [0.72, 0.88, 1.0, 0.26]
    near = bz - rz
    pane_w = 18  # the jar's front pane, in the kicker's line, is a glass pane that breaks (a prop below)
    jar, (trx, trz) = oval_wall(0, bz, rx, rz, 0, jh, 0.8, 32, glass, lean=4, transparent=True,
                                gap=lambda x, z: z < bz and abs(x) < pane_w / 2)
    pcs.extend(as_pieces("Jar", jar))
    jtop = jh * math.cos(math.radians(4))
    pcs.append(piece("JarRim", "ring", [2 * trx + 2, 1.6, 2 * trz + 2], [0, jtop, bz], "#e8f2fa"))
    pcs.append(piece("JarFoot", "ring", [2 * rx + 3, 2.4, 2 * rz + 3], [0, 0.6, bz], "#dde6ee", tex="worlds/steel.png"))
    pcs.append(piece("Lid", "cylinder", [2 * trx + 3, 3, 2 * trz + 3], [0, jtop + 1.8, bz], "#2a2e38"))
    pcs.append(piece("LidCap", "cylinder", [14, 5, 14], [0, jtop + 5, bz], "#3a3f4c"))
    # measuring marks on the jar's two front quarters: a line of ticks, every fourth one long, in a bold red
    for a_deg in (-42, 42):
        a_ = math.radians(a_deg)
        mx, mz = rx * math.sin(a_), bz - rz * math.cos(a_)
        yaw = math.degrees(math.atan2(-rz * math.sin(a_), rx * math.cos(a_)))
        nx, nz = rz * math.sin(a_), -rx * math.cos(a_)
        ln = math.hypot(nx, nz)
        ox, oz = nx / ln * 0.6, nz / ln * 0.6
        for k in range(1, 10):
            y = k * 4.4
            lean_out = y * math.tan(math.radians(4))
            length = 7 if k % 4 == 0 else 3.6
            pcs.append(piece(f"Mark{a_deg}_{k}", "box", [length, 0.7, 0.3],
                             [round(mx + ox * (1 + lean_out), 3), y, round(mz + oz * (1 + lean_out), 3)], "#e23a3a",
                             rot=[0, round(yaw, 2), 0]))
    # the handle on the jar's right side: a thick black grip with two arms
    pcs.append(piece("HandleGrip", "box", [4, 30, 6], [rx + 11, 22, bz], "#2a2e38"))
    for y in (9, 35):
        pcs.append(piece(f"HandleArm{y}", "box", [11, 4, 6], [rx + 5.5, y, bz], "#2a2e38"))
    # the motor base: a steel collar around the jar's foot, its front face with a dial and four buttons
    steel = "#c8ced8"
    bw, bd = 2 * rx + 14, 2 * rz + 14
    pcs.append(piece("BaseFront", "box", [bw, 7, 7], [0, 2.5, near - 3.5], steel, tex="worlds/steel.png", ts=[6, 1]))
    pcs.append(piece("BaseBack", "box", [bw, 7, 7], [0, 2.5, bz + rz + 3.5], steel, tex="worlds/steel.png", ts=[6, 1]))
    for side in (-1, 1):
        pcs.append(piece(f"BaseSide{side}", "box", [7, 7, bd], [side * (rx + 3.5), 2.5, bz], steel,
                         tex="worlds/steel.png", ts=[6, 1]))
    pcs.append(piece("BaseBand", "box", [bw + 0.4, 1.2, 7.4], [0, 6.2, near - 3.5], "#2a2e38"))
    pcs.append(piece("Dial", "cylinder", [5, 1.2, 5], [-bw / 2 + 8, 2.6, near - 7.2], "#2a2e38", rot=[90, 0, 0]))
    for k, col in enumerate(["#e84040", "#ffb020", "#40c060", "#3a8ae8"]):
        pcs.append(piece(f"Button{k}", "cylinder", [3, 1.4, 3], [bw / 2 - 22 + k * 5, 2.6, near - 7.3], col, rot=[90, 0, 0]))
    # fruit tumbling in the jar, clear of the landing line
    for k, (x, y, z, sh, size, col) in enumerate([
            (-20, 14, bz - 10, "sphere", [6, 6, 6], "#ff8a1e"), (22, 22, bz + 6, "sphere", [5, 5, 5], "#e83a3a"),
            (-16, 30, bz + 20, "cylinder", [6, 1.2, 6], "#ffe040"), (18, 8, bz - 20, "sphere", [5.5, 4.5, 5.5], "#6ad04a"),
            (-24, 4, bz + 14, "cone", [4.4, 5.4, 4.4], "#e8303a"), (12, 34, bz - 4, "cylinder", [5, 1, 5], "#ffe040")]):
        pcs.append(piece(f"JarFruit{k}", sh, size, [x, y, z], col, rot=[25 * k, 40 * k, 15 * k]))
    # fruit on the counter and a fruit bowl
    import random
    rng = random.Random(41)
    fruit = [("sphere", [3, 3, 3], "#ff8a1e"), ("sphere", [3.4, 3.2, 3.4], "#e83a3a"), ("sphere", [2.6, 2.6, 2.6], "#ffe040"),
             ("sphere", [4, 3.2, 4], "#6ad04a")]
    for k in range(16):
        x = rng.choice([-1, 1]) * rng.uniform(r + 8, r + 50)
        z = rng.uniform(-20, F1 + 30)
        sh, size, col = fruit[k % 4]
        pcs.append(piece(f"Fruit{k}", sh, size, [x, size[1] / 2 - 0.2, z], col))
    pcs.append(piece("Knife", "box", [1.2, 0.3, 20], [-r - 12, 0, L], "#d8dce4"))
    pcs.append(piece("KnifeHandle", "box", [1.6, 1, 7], [-r - 12, 0.3, L - 13], "#3a2a1a"))
    pcs.append(piece("Toaster", "box", [12, 10, 8], [r + 30, 5, F1 + 20], "#d84a4a"))
    onlyrag_look(w, [P("sphere", [4, 4, 4], [0, 0, 0], "#c81030"), P("cylinder", [0.3, 3, 0.3], [0.4, 3, 0], "#4a8a2a", rot=[0, 0, -15])])
    props = w["props"]
    props.append({"type": "RampTextureChange", "Tex": ["worlds/ramp_blender_board.png", "worlds/ramp_blender_fruit.png"]})
    # four steel blades on a hub at the jar's bottom, two tipped up and two down, spinning
    blade = 2 * rx * 0.42
    props.append({"type": "RotateObject", "name": "Blades", "position": [0, 1.0, bz], "r_type": "Rotation", "axis": "Y",
                  "speed": 12,
                  "parts": [P("cylinder", [4, 2.4, 4], [0, 0, 0], "#8a909c", tex="worlds/steel.png"),
                            P("cylinder", [1.6, 1.2, 1.6], [0, 1.6, 0], "#2a2e38")] +
                           [P("box", [blade, 0.35, 3.2], [math.cos(math.radians(90 * k)) * blade / 2, 1.0 + (0.6 if k % 2 else 0),
                                                           -math.sin(math.radians(90 * k)) * blade / 2], "#e4e8f0",
                              rot=[0, 90 * k, 12 if k % 2 else -6], tex="worlds/steel.png") for k in range(4)]})
    props.append({"type": "UVMapping", "name": "Smoothie", "position": [0, 0.1, bz], "speedOfMapping": 0.5,
                  "parts": [P("cylinder", [2 * rx, 0.2, 2 * rz], [0, 0, 0], "#ff9ab0", tex="worlds/water_swirl.png",
                              ts=[2, 3], unlit=True)]})
    # the jar's front pane, where the kicker throws the ride in: it shatters as the vehicle goes through
    props.append({"type": "Break", "name": "JarPane", "position": [0, jh / 2, near + 0.6], "size": [pane_w + 1, jh, 0.4],
                  "color": glass, "shards": 24})
    props.append({"type": "DashingObjects", "name": "FruitObstacles", "DashObjs": [
        {"name": "Bananas", "position": [5, 0.2, F0 + 8], "rotation": [0, 20, 0],
         "parts": [P("capsule", [1.2, 6, 1.2], [0, 0.6, 0], "#ffe040", rot=[80, 0, 0]),
                   P("capsule", [1.2, 6, 1.2], [1.2, 0.6, 0.3], "#ffd020", rot=[80, 10, 0]),
                   P("capsule", [1.2, 6, 1.2], [-1.2, 0.6, 0.3], "#ffe860", rot=[80, -10, 0])],
         "colliders": [{"size": [3.6, 1.2, 6], "position": [0, 0.6, 0]}]},
        {"name": "Strawberries", "position": [-5, 0.2, F0 + 12],
         "parts": [P("cone", [2.6, 3, 2.6], [0, 1.5, 0], "#e8303a", rot=[180, 0, 0]), P("cylinder", [2, 0.4, 2], [0, 3.1, 0], "#4ab03a"),
                   P("cone", [2, 2.4, 2], [2.5, 1.2, 1], "#e8303a", rot=[180, 0, 0])],
         "colliders": [{"size": [2.6, 3, 2.6], "position": [0, 1.5, 0]}]},
        {"name": "LemonSlices", "position": [2, 0.2, F0 + 16],
         "parts": [P("cylinder", [3.4, 0.5, 3.4], [0, 0.3, 0], "#ffe040"), P("cylinder", [2.8, 0.52, 2.8], [0, 0.3, 0], "#fff6a0"),
                   P("cylinder", [3.4, 0.5, 3.4], [-2.5, 0.8, 1], "#ffe040", rot=[20, 0, 0])],
         "colliders": [{"size": [3.4, 0.6, 3.4], "position": [0, 0.3, 0]}]}]})
    return w


def tree(pcs, name, x, z, h, rng):
    pcs.append(piece(name + "Trunk", "cylinder", [1.6, h, 1.6], [x, h / 2, z], "#ffffff", tex="worlds/bark.png", ts=[1, 3]))
    for k in range(2):
        s = rng.uniform(8, 12)
        pcs.append(piece(f"{name}Crown{k}", "sphere", [s, s * 0.7, s],
                         [x + rng.uniform(-2, 2), h + rng.uniform(-1, 2), z + rng.uniform(-2, 2)], "#ffffff",
                         tex="worlds/leaves.png", ts=[2, 2]))


def jungle(L, LY, F0, F1, FX, S):
    w = base("Jungle", "#9ed8b0", "#8cc8a0", "#fff0c8", "#4a7050")
    course_only(w, {"*": {"color": "#ffffff", "texture": "worlds/grass.png", "textureScale": [10, 30]}})
    recolour(w, "#ffffff", "worlds/ramp_jungle_bamboo.png")
    pcs = w["pieces"]
    import random
    rng = random.Random(51)
    mid = (F0 + F1) / 2
    # the tree house under the deck
    pcs.append(piece("TreeHouseTrunk", "cylinder", [5, S[1] + 8, 5], [S[0] - 9, (S[1] + 8) / 2, S[2] - 2], "#ffffff",
                     tex="worlds/bark.png", ts=[2, 6]))
    pcs.append(piece("TreeHouse", "box", [10, 6, 9], [S[0] - 9, S[1] + 3, S[2] - 2], "#a06a3a"))
    pcs.append(piece("TreeHouseRoof", "wedge", [11, 4, 10], [S[0] - 9, S[1] + 8, S[2] - 2], "#6a8a2a"))
    pcs.append(piece("TreeHouseCrown", "sphere", [22, 12, 22], [S[0] - 9, S[1] + 16, S[2] - 2], "#ffffff",
                     tex="worlds/leaves.png", ts=[3, 3]))
    # a forest both sides of the course, vines hanging from the canopy
    z = -20
    i = 0
    while z < F1 + 40:
        for side in (-1, 1):
            x = side * rng.uniform(FX + 6, FX + 30)
            tree(pcs, f"Tree{i}", x, z, rng.uniform(14, 26), rng)
            i += 1
        z += rng.uniform(16, 22)
    for k in range(8):
        x = rng.choice([-1, 1]) * rng.uniform(FX + 2, FX + 12)
        zz = rng.uniform(0, F1)
        l = rng.uniform(6, 14)
        pcs.append(piece(f"Vine{k}", "cylinder", [0.3, l, 0.3], [x, 22 - l / 2, zz], "#3a8a2a"))
        pcs.append(piece(f"VineLeaf{k}", "sphere", [1.2, 0.6, 1.2], [x, 22 - l, zz], "#5aba3a"))
    # the river under the flight, with its banks
    rz = L + (F0 - L) * 0.5 if F0 > L + 6 else F0 + 6
    props = w["props"]
    props.append({"type": "UVMapping", "name": "River", "position": [0, 0.06, rz], "speedOfMapping": 0.35,
                  "parts": [P("plane", [260, 1, 12], [0, 0, 0], "#ffffff", tex="worlds/river.png", ts=[20, 1], rot=[0, 90, 0])]})
    for k in range(6):
        pcs.append(piece(f"RiverRock{k}", "sphere", [3, 1.5, 2.5], [rng.uniform(-40, 40), 0.3, rz + rng.uniform(-5, 5)], "#7a8a80"))
    props.append({"type": "RampTextureChange", "Tex": ["worlds/ramp_jungle_bamboo.png", "worlds/ramp_jungle_vine.png"]})
    # logs swinging on vines over the landing: a hit throws the rider at once
    for k, (x, z, t) in enumerate([(-3, F0 + 8, 1.6), (4, F0 + 22, 1.9)]):
        props.append({"type": "RotateObject", "name": f"SwingingLog{k}", "position": [x, 20, z], "r_type": "Pendulum",
                      "axis": "Z", "pendulum_dist": 45, "pendumum_time": t,
                      "parts": [P("cylinder", [0.25, 14, 0.25], [0, -7, 0], "#3a7a2a"),
                                P("cylinder", [2, 8, 2], [0, -15, 0], "#ffffff", tex="worlds/bark.png", rot=[0, 0, 90])],
                      "colliders": [{"size": [8, 2, 2], "position": [0, -15, 0], "trigger": True, "tag": "OnlyRag"}]})
    set_look(w, "Parachute", ring_look("#ffb703"))
    onlyrag_look(w, [P("sphere", [4.5, 3.5, 4], [0, 0, 0], "#7a8a80"), P("sphere", [2, 1.2, 2], [0.8, 1.6, 0.3], "#5aba3a")])
    props.append({"type": "DashingObjects", "name": "JungleObstacles", "DashObjs": [
        {"name": "Totem", "position": [6, 0, F0 + 16],
         "parts": [P("cylinder", [2, 3, 2], [0, 1.5, 0], "#c0603a"), P("cylinder", [2, 3, 2], [0, 4.5, 0], "#3a8ac0"),
                   P("cylinder", [2, 3, 2], [0, 7.5, 0], "#e0b040"), P("box", [5, 0.6, 1], [0, 8.5, 0], "#c0603a")],
         "colliders": [{"size": [2, 9, 2], "position": [0, 4.5, 0]}]},
        {"name": "Crates", "position": [-6, 0, F0 + 20],
         "parts": [P("box", [2, 2, 2], [0, 1, 0], "#8a6a3a"), P("box", [2, 2, 2], [2.1, 1, 0.4], "#9a7a4a"),
                   P("box", [2, 2, 2], [1, 3, 0.2], "#7a5a2a")],
         "colliders": [{"size": [4.2, 4, 2.2], "position": [1, 2, 0.2]}]},
        {"name": "Canoe", "position": [2, 0, F0 + 28], "rotation": [0, 70, 0],
         "parts": [P("capsule", [1.6, 8, 1.2], [0, 0.6, 0], "#b0703a", rot=[90, 0, 0]), P("box", [1.2, 0.2, 6], [0, 1.1, 0], "#6a4020")],
         "colliders": [{"size": [1.6, 1.2, 8], "position": [0, 0.6, 0]}]}],
        "Locations": [
        {"name": "Clearing", "position": [-14, 0, F0 + 30],
         "parts": [P("cylinder", [14, 0.1, 14], [0, 0.05, 0], "#c8b060"), P("cylinder", [1.5, 1, 1.5], [0, 0.5, 0], "#5a4a3a"),
                   P("cone", [1.2, 1.8, 1.2], [0, 1.6, 0], "#ff7a20", unlit=True)]},
        {"name": "TempleRuins", "position": [16, 0, F0 + 30],
         "parts": [P("box", [10, 3, 10], [0, 1.5, 0], "#9a9a80"), P("box", [7, 3, 7], [0, 4.5, 0], "#8a8a70"),
                   P("box", [4, 3, 4], [0, 7.5, 0], "#7a7a60"), P("box", [1.4, 6, 1.4], [-6, 3, 4], "#9a9a80")]},
        {"name": "Riverbank", "position": [12, 0, rz + 8],
         "parts": [P("box", [12, 0.6, 4], [0, 0.3, 0], "#8a6a3a"), P("cylinder", [0.4, 3, 0.4], [-5, 1.5, 1.6], "#6a4a2a"),
                   P("sphere", [2, 1.4, 2], [4, 0.7, -1], "#6a8a70")]}]})
    return w


def beach_extras(w, L, LY, F0, F1, FX, S):
    """Beach keeps its course and dressing; it gains the props it lacks."""
    have = {p["type"] for p in w.get("props", [])}
    props = w.setdefault("props", [])
    mid = (F0 + F1) / 2
    if "UVMapping" not in have:
        # the sea scrolls: its pieces become scrolling props of the same size and place
        for n in ("Sea", "FarSea"):
            sea = [p for p in w["pieces"] if p["name"] == n]
            if not sea: continue
            sea = sea[0]
            w["pieces"].remove(sea)
            props.append({"type": "UVMapping", "name": n, "position": sea["position"], "speedOfMapping": 0.08,
                          "parts": [P("plane", sea["size"], [0, 0, 0], "#ffffff", tex="worlds/sea.png",
                                      ts=[sea["size"][0] / 25, sea["size"][2] / 25])]})
    for p in w["pieces"]:
        if p["name"] == "Sand":
            p["texture"] = "worlds/sand.png"
            p["color"] = "#ffffff"
            p["textureScale"] = [8, 24]
    if "PublicAnimsControl" not in have:
        props.append({"type": "PublicAnimsControl", "name": "ShoreCrowd", "position": [FX - 4, 0, mid], "rotation": [0, -90, 0],
                      "count": 16, "area": [F1 - F0 - 16, 0, 4], "runDirection": [0, 0, -1],
                      "colors": ["#ff595e", "#ffca3a", "#8ac926", "#1982c4", "#6a4c93"]})
    if "CloudMove" not in have:
        props.append(cloud("Cloud0", [30, 60, F1 + 40], 2, 150))
        props.append(cloud("Cloud1", [-40, 70, F1 + 70], 1.2, 150))
    if "RampTextureChange" not in have:
        props.append({"type": "RampTextureChange", "Tex": ["worlds/ramp_beach_stripes.png", "worlds/ramp_beach_surf.png"]})
    if "DashingObjects" not in have:
        props.append({"type": "DashingObjects", "name": "BeachObstacles", "DashObjs": [
            {"name": "Sandcastle", "position": [5, 0, F0 + 14],
             "parts": [P("box", [4, 2, 4], [0, 1, 0], "#e8c888"), P("cylinder", [1.4, 3, 1.4], [-1.6, 1.5, -1.6], "#e0c080"),
                       P("cylinder", [1.4, 3, 1.4], [1.6, 1.5, -1.6], "#e0c080"), P("cone", [1.6, 1.2, 1.6], [-1.6, 3.6, -1.6], "#e8c888"),
                       P("cone", [1.6, 1.2, 1.6], [1.6, 3.6, -1.6], "#e8c888"), P("box", [0.1, 1, 0.8], [0, 3.4, 0], "#ff3a3a")],
             "colliders": [{"size": [4, 2.4, 4], "position": [0, 1.2, 0]}]},
            {"name": "LifeguardChair", "position": [-6, 0, F0 + 20],
             "parts": [P("box", [0.3, 4, 0.3], [-1, 2, -1], "#ffffff"), P("box", [0.3, 4, 0.3], [1, 2, -1], "#ffffff"),
                       P("box", [0.3, 4, 0.3], [-1, 2, 1], "#ffffff"), P("box", [0.3, 4, 0.3], [1, 2, 1], "#ffffff"),
                       P("box", [2.4, 0.3, 2.4], [0, 4, 0], "#ff3a3a"), P("box", [2.4, 1.6, 0.3], [0, 4.9, 1.1], "#ff3a3a")],
             "colliders": [{"size": [2.4, 5, 2.4], "position": [0, 2.5, 0]}]},
            {"name": "SurfboardRack", "position": [3, 0, F0 + 26],
             "parts": [P("box", [4, 0.3, 0.3], [0, 1.2, 0], "#8a5a2a"), P("capsule", [0.9, 4, 0.25], [-1.2, 2, 0.3], "#2ab0d0", rot=[0, 0, 8]),
                       P("capsule", [0.9, 4, 0.25], [0, 2, 0.3], "#ffca3a"), P("capsule", [0.9, 4, 0.25], [1.2, 2, 0.3], "#ff595e", rot=[0, 0, -8])],
             "colliders": [{"size": [4, 4, 1], "position": [0, 2, 0.2]}]}]})


def surface_at(w, z):
    best = None
    for r in w["ramps"]:
        pr = r["profile"]
        oz, oy = r.get("position", [0, 0, 0])[2], r.get("position", [0, 0, 0])[1]
        for (z0, y0), (z1, y1) in zip(pr, pr[1:]):
            if z0 + oz <= z <= z1 + oz:
                t = (z - z0 - oz) / (z1 - z0)
                best = oy + y0 + (y1 - y0) * t
    return best


def fix_parachute(w):
    """The ring hangs where a rider on the kicker passes through it: from the surface up to 3.6 m."""
    for v in vol(w, "Parachute"):
        surf = surface_at(w, v["position"][2])
        if surf is None: continue
        y = round(surf + 1.8, 3)
        dy = y - v["position"][1]
        v["position"][1] = y
        v["size"] = [3, 3.6, 1.5]
        for p in w["pieces"]:
            if p["name"].startswith("Blimp") or p["name"] == "RingRope":
                p["position"][1] = round(p["position"][1] + dy, 3)


if __name__ == "__main__" and len(sys.argv) > 2:
    (lipZ, lipY), (fz0, fz1), fx, start = course_facts(beach)
    args = (lipZ, lipY, fz0, fz1, fx, start)
    for make in (city, desert, flush, blender, jungle):
        dump(make(*args))
    if sys.argv[2] == "beach":
        written = list(beach.get("props", []))
        beach_extras(beach, *args)
        dump(beach, placed=written)
