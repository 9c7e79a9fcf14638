#!/usr/bin/env python3
"""Writes the game's people: the body-part meshes (content/meshes/figure/*.obj), the figure rigs
(content/templates/Figure*.json), the templates that carry them (the passengers, the police
officer, the roadside children) and the animators that pose them (content/animators/Figure*.json).

A figure is a rig of jointed parts: hips, a spine with the torso, the head and both arms, and two
legs of thigh and shin. The animator's states turn the joints (walking swings legs and arms,
climbing lifts the knees, sitting folds the legs, the driver's arms reach the wheel, children
wave), so every figure that shares the rig's joint names shares its poses. Figures differ in
height, build, clothes, hair and headwear.

Run from the repository root after changing anything here:
    python3 tools/figures/figures.py
Everything comes from fixed numbers, so a run writes the same files every time.
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")

# ---- Meshes -------------------------------------------------------------------------------------


class MeshBuilder:
    """Triangles with smooth normals, written as OBJ (right-handed, counter-clockwise fronts)."""

    def __init__(self):
        self.v = []
        self.f = []

    def vertex(self, p):
        self.v.append(p)
        return len(self.v) - 1

    def tri(self, a, b, c, outward):
        """Adds a triangle turned so its front faces `outward` (a direction)."""
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        if dot(n, outward) < 0:
            b, c = c, b
        self.f.append((a, b, c))

    def lathe(self, rings, segments=10, close_bottom=True, close_top=True, arc=None):
        """Elliptic rings stacked along y: each (y, rx, rz[, dz]) with dz shifting the ring forward.
        `arc` (a, b) keeps only the angles a..b of the ring (radians, 0 at the front) and leaves the
        surface open."""
        start = len(self.v)
        full = arc is None
        count = segments if full else segments + 1
        for ring in rings:
            y, rx, rz = ring[0], ring[1], ring[2]
            dz = ring[3] if len(ring) > 3 else 0.0
            for j in range(count):
                a = 2 * math.pi * j / segments if full else arc[0] + (arc[1] - arc[0]) * j / segments
                self.vertex((rx * math.sin(a), y, dz + rz * math.cos(a)))
        for i in range(len(rings) - 1):
            for j in range(segments):
                j2 = (j + 1) % count if full else j + 1
                a, b = start + i * count + j, start + i * count + j2
                c, d = start + (i + 1) * count + j2, start + (i + 1) * count + j
                mid = centroid([self.v[a], self.v[b], self.v[c], self.v[d]])
                dz = rings[i][3] if len(rings[i]) > 3 else 0.0
                out = (mid[0], 0.0, mid[2] - dz)
                if abs(rings[i][0] - rings[i + 1][0]) < 1e-9:
                    out = (0.0, 1.0 if rings[i][1] > rings[i + 1][1] else -1.0, 0.0)
                self.tri(a, b, c, out)
                self.tri(a, c, d, out)
        if full:
            for end, up in ((0, -1.0), (len(rings) - 1, 1.0)):
                if (end == 0 and not close_bottom) or (end != 0 and not close_top):
                    continue
                ring = rings[end]
                dz = ring[3] if len(ring) > 3 else 0.0
                centre = self.vertex((0.0, ring[0], dz))
                for j in range(segments):
                    a = start + end * count + j
                    b = start + end * count + (j + 1) % count
                    self.tri(centre, a, b, (0.0, up, 0.0))

    def write(self, path):
        normals = [[0.0, 0.0, 0.0] for _ in self.v]
        for a, b, c in self.f:
            n = cross(sub(self.v[b], self.v[a]), sub(self.v[c], self.v[a]))
            for k in (a, b, c):
                normals[k] = [normals[k][i] + n[i] for i in range(3)]
        lines = ["# Drawn by tools/figures/figures.py"]
        for p in self.v:
            lines.append("v %.4f %.4f %.4f" % p)
        for n in normals:
            length = math.sqrt(dot(n, n)) or 1.0
            lines.append("vn %.4f %.4f %.4f" % (n[0] / length, n[1] / length, n[2] / length))
        for a, b, c in self.f:
            lines.append("f %d//%d %d//%d %d//%d" % (a + 1, a + 1, b + 1, b + 1, c + 1, c + 1))
        write_text(path, "\n".join(lines) + "\n")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def centroid(points):
    return tuple(sum(p[i] for p in points) / len(points) for i in range(3))


def ellipsoid_rings(cy, ry, rx, rz, steps, top=1.0, bottom=-1.0, dz=0.0):
    """Rings of an ellipsoid between the heights top and bottom (in units of ry from the centre)."""
    rings = []
    for i in range(steps + 1):
        s = bottom + (top - bottom) * i / steps
        c = math.sqrt(max(0.0, 1 - s * s))
        rings.append((cy + ry * s, max(rx * c, 1e-3), max(rz * c, 1e-3), dz))
    return rings


def meshes():
    out = {}
    # A limb hanging from its joint: unit length down to y = -1, round at both ends, a little
    # thinner at the far end. Scaled per part: x and z by its thickness, y by its length.
    m = MeshBuilder()
    m.lathe([(0.06, 0.12, 0.12), (0.02, 0.42, 0.42), (-0.08, 0.5, 0.5), (-0.55, 0.44, 0.44),
             (-0.92, 0.36, 0.36), (-0.98, 0.26, 0.26), (-1.0, 0.1, 0.1)], segments=8)
    out["limb"] = m
    # A shin ending in a foot that points forward.
    m = MeshBuilder()
    m.lathe([(0.04, 0.2, 0.2), (0.0, 0.46, 0.46), (-0.5, 0.4, 0.4), (-0.86, 0.34, 0.34),
             (-0.9, 0.34, 0.34, 0.0)], segments=8, close_bottom=False)
    m.lathe([(-0.88, 0.42, 0.7, 0.32), (-0.96, 0.46, 0.9, 0.42), (-1.0, 0.42, 0.86, 0.42)], segments=8)
    out["shin"] = m
    # Torsos from the crotch (y = -0.14) to the base of the neck, with the neck; the man's is wide
    # at the shoulders, the woman's at the hips.
    m = MeshBuilder()
    m.lathe([(-0.05, 0.12, 0.085), (-0.03, 0.168, 0.108), (0.08, 0.17, 0.11), (0.22, 0.158, 0.105),
             (0.36, 0.18, 0.12), (0.46, 0.205, 0.12), (0.52, 0.2, 0.11), (0.56, 0.12, 0.075),
             (0.575, 0.06, 0.055)], segments=12)
    out["torso-man"] = m
    m = MeshBuilder()
    m.lathe([(-0.05, 0.13, 0.09), (-0.03, 0.185, 0.118), (0.08, 0.17, 0.105), (0.22, 0.135, 0.095),
             (0.34, 0.155, 0.125, 0.01), (0.44, 0.172, 0.115), (0.5, 0.17, 0.1), (0.545, 0.1, 0.07),
             (0.56, 0.05, 0.048)], segments=12)
    out["torso-woman"] = m
    # A skirt or sarong from the waist, flaring to the shins.
    m = MeshBuilder()
    m.lathe([(0.16, 0.16, 0.105), (0.0, 0.2, 0.13), (-0.3, 0.22, 0.16), (-0.62, 0.24, 0.18)],
            segments=12, close_top=False)
    out["skirt"] = m
    # The head: a little taller than wide, the chin forward.
    m = MeshBuilder()
    m.lathe(ellipsoid_rings(0.0, 0.5, 0.43, 0.46, 8), segments=10)
    m.lathe([(-0.3, 0.27, 0.25, -0.04), (-0.95, 0.28, 0.26, -0.04)], segments=8, close_top=False)
    out["head"] = m
    # Hair and headwear, in the head's units (the head is 1 across).
    m = MeshBuilder()
    m.lathe(ellipsoid_rings(0.02, 0.52, 0.46, 0.5, 5, top=1.0, bottom=-0.1, dz=-0.02), segments=10,
            close_bottom=False)
    out["hair-short"] = m
    m = MeshBuilder()
    m.lathe(ellipsoid_rings(0.02, 0.53, 0.47, 0.51, 5, top=1.0, bottom=0.0, dz=-0.02), segments=10,
            close_bottom=False)
    m.lathe([(0.1, 0.47, 0.3, -0.22), (-0.4, 0.45, 0.26, -0.26), (-0.75, 0.4, 0.2, -0.26)],
            segments=10, arc=(math.pi * 0.55, math.pi * 1.45))
    out["hair-long"] = m
    # A headscarf: round the head leaving the face open, and over the shoulders.
    m = MeshBuilder()
    m.lathe(ellipsoid_rings(0.02, 0.55, 0.5, 0.54, 6, top=1.0, bottom=-0.2), segments=12,
            arc=(math.pi * 0.28, math.pi * 1.72))
    m.lathe([(-0.08, 0.5, 0.54), (-0.45, 0.5, 0.5, -0.02), (-0.75, 0.78, 0.62, -0.04),
             (-0.92, 0.9, 0.68, -0.04)], segments=12, close_top=False)
    out["hijab"] = m
    # A peci: a low black cylinder on top of the head.
    m = MeshBuilder()
    m.lathe([(0.3, 0.47, 0.5), (0.62, 0.45, 0.48)], segments=10)
    out["peci"] = m
    # A police cap: crown and a visor at the front.
    m = MeshBuilder()
    m.lathe([(0.28, 0.5, 0.53), (0.52, 0.54, 0.58), (0.66, 0.56, 0.6), (0.7, 0.5, 0.54)], segments=12)
    m.lathe([(0.3, 0.56, 0.82), (0.3, 0.5, 0.53)], segments=8, arc=(-math.pi * 0.5, math.pi * 0.5))
    out["cap"] = m
    for name, mesh in out.items():
        mesh.write(os.path.join(CONTENT, "meshes", "figure", name + ".obj"))


# ---- Rigs -----------------------------------------------------------------------------------------

HIP = 0.92  # the hip joints' height in rig units (a 1.75 m adult at scale 1)
THIGH = 0.45
SHIN = 0.45
SHOULDER = 0.5  # above the hips
SHOULDER_X = 0.205
ARM = 0.62
NECK = 0.64


def seat_height():
    """How high a seated figure's hips rest above the seat point: just on the cushion of the bus's
    seats (the top of the seat mesh's front half), or a usual chair height without the mesh."""
    try:
        with open(os.path.join(CONTENT, "meshes", "bus-seat.obj")) as f:
            points = [tuple(map(float, line.split()[1:4])) for line in f if line.startswith("v ")]
        return max(p[1] for p in points if p[2] > 0.05) + 0.05
    except (OSError, ValueError):
        return 0.45


SEAT = seat_height()

SKIN = ["#8d5a3b", "#a8714a", "#b98558", "#7a4b30", "#c49571"]
HAIR = {"black": "#1b1714", "brown": "#3a2a1e", "grey": "#9a958e"}


def mesh_path(name):
    return "meshes/figure/%s.obj" % name


def material(name, colour):
    return {"name": name, "color": colour}


def component(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def part(objects, oid, name, parent, mesh, mat, position=(0, 0, 0), scale=None, skinned=True,
         rotation=None):
    o = {"id": oid, "name": name, "parent": "#" + parent}
    if position != (0, 0, 0):
        o["position"] = list(position)
    if rotation:
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = list(scale)
    if skinned:
        o["components"] = [component("SkinnedMeshRenderer", sharedMesh=mesh_path(mesh), materials=[mat])]
    else:
        o["components"] = [component("MeshFilter", mesh=mesh_path(mesh)),
                           component("MeshRenderer", materials=[mat])]
    objects.append(o)


def joint(objects, oid, name, parent, position=(0, 0, 0), rotation=None):
    o = {"id": oid, "name": name, "parent": "#" + parent}
    if position != (0, 0, 0):
        o["position"] = [round(v, 4) for v in position]
    if rotation:
        o["rotation"] = list(rotation)
    objects.append(o)


def rig(spec):
    """The figure's object tree, rooted at "Rig" (scaled to the figure's height)."""
    name = spec["template"]
    s = spec["scale"]
    build = spec.get("build", 1.0)
    skin = material("Figure-Skin-%d" % spec["skin"], SKIN[spec["skin"]])
    shirt = material("%s-Shirt" % name, spec["shirt"])
    legs = material("%s-Legs" % name, spec["legs"])
    arms = material("%s-Sleeves" % name, spec["sleeves"]) if spec.get("sleeves") else skin
    shins = skin if spec.get("shorts") else legs
    child = spec.get("child", False)
    objects = [{"id": "rig", "name": "Rig", "scale": [s, s, s]}]
    joint(objects, "hips", "Hips", "rig", (0, HIP, 0))
    joint(objects, "spine", "Spine", "hips", rotation=[spec.get("stoop", 0), 0, 0] if spec.get("stoop") else None)
    torso = "torso-woman" if spec["body"] == "woman" else "torso-man"
    part(objects, "torso", "Torso", "spine", torso, shirt, scale=(round(build, 3), 1, round(build * 1.05, 3)))
    head_size = 1.22 if child else 1.0
    joint(objects, "head", "Head", "spine", (0, NECK, 0), rotation=[-spec["stoop"] * 0.7, 0, 0] if spec.get("stoop") else None)
    hs = (round(0.2 * head_size, 3), round(0.245 * head_size, 3), round(0.225 * head_size, 3))
    # The face is skin: the head is a plain renderer, so it stays drawn whatever the body does.
    part(objects, "face", "Face", "head", "head", skin, (0, round(0.115 * head_size, 3), 0.01), hs, skinned=False)
    hair = spec.get("hair")
    if hair:
        kind, colour = hair
        mat = material("Figure-%s-%s" % (kind, colour), HAIR.get(colour, colour))
        if kind == "hijab":
            mat = material("%s-Hijab" % name, colour)
        elif kind == "cap":
            mat = material("%s-Cap" % name, colour)
        elif kind == "peci":
            mat = material("Figure-Peci", "#161616")
        part(objects, "hair", "Hair", "head", {"short": "hair-short", "long": "hair-long"}.get(kind, kind), mat,
             (0, round(0.115 * head_size, 3), 0.01), hs, skinned=False)
    if spec["body"] == "woman" and spec.get("skirt"):
        part(objects, "skirt", "Skirt", "hips", "skirt", legs, scale=(round(build, 3), 1, round(build, 3)))
    limb_w = 0.102 * build
    for side, x in (("L", -1), ("R", 1)):
        joint(objects, "arm" + side, "Arm" + side, "spine", (x * SHOULDER_X * build, SHOULDER, 0),
              rotation=[0, 0, x * 5])
        part(objects, "arm%sPart" % side, "Upper Arm", "arm" + side, "limb", arms,
             scale=(round(limb_w, 3), ARM, round(limb_w * 1.05, 3)))
        joint(objects, "leg" + side, "Leg" + side, "hips", (x * 0.085 * build, 0, 0))
        part(objects, "leg%sPart" % side, "Thigh", "leg" + side, "limb", legs,
             scale=(round(0.19 * build, 3), THIGH + 0.03, round(0.2 * build, 3)))
        joint(objects, "shin" + side, "Shin" + side, "leg" + side, (0, -THIGH, 0))
        part(objects, "shin%sPart" % side, "Shin", "shin" + side, "shin", shins,
             scale=(0.13, SHIN + 0.02, 0.14))
    return {"format": 1, "objects": objects}


# ---- Poses ----------------------------------------------------------------------------------------

JOINTS = {
    "hips": "Rig/Hips",
    "spine": "Rig/Hips/Spine",
    "head": "Rig/Hips/Spine/Head",
    "armL": "Rig/Hips/Spine/ArmL",
    "armR": "Rig/Hips/Spine/ArmR",
    "legL": "Rig/Hips/LegL",
    "legR": "Rig/Hips/LegR",
    "shinL": "Rig/Hips/LegL/ShinL",
    "shinR": "Rig/Hips/LegR/ShinR",
}
# Rotations are Euler degrees after the rest pose. A hanging limb turned by a negative x swings
# forward; a shin's positive x bends the knee; a left arm's negative z lifts it sideways.


def pose(**kw):
    p = {k: (0.0, 0.0, 0.0) for k in JOINTS}
    p["hipsY"] = 0.0
    p.update(kw)
    return p


def lerp_pose(a, b, t):
    out = {}
    for k in a:
        if k == "hipsY":
            out[k] = a[k] + (b[k] - a[k]) * t
        else:
            out[k] = tuple(a[k][i] + (b[k][i] - a[k][i]) * t for i in range(3))
    return out


def sit_pose(scale, arms=(-28, 0, 0)):
    # The bus's seats are low: the knees come up a little above the hips, the shins hang straight.
    drop = SEAT / scale - HIP
    knee = 90 + max(0.0, min(15.0, math.degrees(math.asin(max(-1.0, min(1.0, (SHIN + 0.03 - SEAT / scale) / THIGH))))))
    return pose(hipsY=drop, spine=(-6, 0, 0), legL=(-knee, 0, -2), legR=(-knee, 0, 2), shinL=(knee, 0, 0),
                shinR=(knee, 0, 0), armL=(arms[0], 0, arms[2]), armR=(arms[0], 0, -arms[2]))


# A stride by the fraction of the cycle: the hip's swing forward and the knee's bend, in degrees,
# from the moment the foot lands in front (0) through pushing off behind (0.6) and swinging
# through with the knee bent (0.7) to landing again.
GAIT = [(0.0, 24, 4), (0.12, 20, 14), (0.3, 6, 6), (0.5, -11, 8), (0.6, -8, 34), (0.7, 6, 58), (0.85, 22, 30),
        (1.0, 24, 4)]


def gait(ph):
    for (t0, h0, k0), (t1, h1, k1) in zip(GAIT, GAIT[1:]):
        if t0 <= ph <= t1:
            u = (ph - t0) / (t1 - t0)
            u = 0.5 - 0.5 * math.cos(math.pi * u)
            return h0 + (h1 - h0) * u, k0 + (k1 - k0) * u
    return GAIT[0][1], GAIT[0][2]


def walk_pose(t, arm=18, bob=0.025, lean=3):
    """The walk at normalised time t: the left foot lands at 0, the right at 0.5."""
    def leg(ph):
        hip, knee = gait(ph)
        return (-hip, 0.0, 0.0), (knee, 0.0, 0.0)

    lt, ls = leg(t % 1.0)
    rt, rs = leg((t + 0.5) % 1.0)
    swing = arm * math.cos(2 * math.pi * t)
    return pose(hipsY=-bob * (0.5 + 0.5 * math.cos(4 * math.pi * t)), spine=(lean, 4 * math.cos(2 * math.pi * t), 0),
                legL=lt, shinL=ls, legR=rt, shinR=rs, armL=(swing, 0, 0), armR=(-swing, 0, 0))


def climb_pose(t):
    """Up a step each half cycle: the leading knee high, the body leaning in, a hand on the rail."""
    def leg(ph):
        lift = max(0.0, math.sin(2 * math.pi * ph))
        return (-12 - 48 * lift, 0.0, 0.0), (8 + 62 * lift, 0.0, 0.0)

    lt, ls = leg(t % 1.0)
    rt, rs = leg((t + 0.5) % 1.0)
    return pose(hipsY=-0.04 * (0.5 + 0.5 * math.cos(4 * math.pi * t)), spine=(9, 0, 0), legL=lt, shinL=ls,
                legR=rt, shinR=rs, armL=(10 * math.cos(2 * math.pi * t), 0, 0), armR=(-48, 0, 6))


def idle_pose(t):
    breathe = math.sin(2 * math.pi * t)
    return pose(spine=(1.2 * breathe, 0, 0.8 * breathe), armL=(2 * breathe, 0, -1), armR=(-2 * breathe, 0, 1),
                legL=(0, 0, -1), legR=(0, 0, 1))


def stand_pose(t):
    breathe = math.sin(2 * math.pi * t)
    return pose(spine=(-1 + 0.8 * breathe, 0, 0), armL=(0, 0, -3), armR=(0, 0, 3))


def cheer_pose(t):
    """Both arms up and waving, knees giving a little as the child hops."""
    wave = 22 * math.sin(2 * math.pi * t)
    bounce = 0.5 + 0.5 * math.cos(2 * math.pi * t)
    return pose(armL=(-10, 0, -150 + wave), armR=(-10, 0, 150 + wave), legL=(-14 * bounce, 0, -3),
                legR=(-14 * bounce, 0, 3), shinL=(24 * bounce, 0, 0), shinR=(24 * bounce, 0, 0),
                hipsY=-0.05 * bounce, spine=(-4, 0, 0), head=(-8, 0, 0))


def call_pose(t):
    """Calling for the horn: the right arm high and waving wide over the head, the left one
    pointing at the bus and beckoning, up on the toes and down again."""
    wave = 38 * math.sin(2 * math.pi * t)
    pump = 0.5 + 0.5 * math.sin(4 * math.pi * t)
    rise = 0.5 + 0.5 * math.cos(4 * math.pi * t)
    return pose(armR=(-12, 0, 150 + wave), armL=(-80 - 25 * pump, 0, -12), legL=(-6 * rise, 0, -2),
                legR=(-6 * rise, 0, 2), shinL=(10 * rise, 0, 0), shinR=(10 * rise, 0, 0),
                hipsY=-0.02 * rise, spine=(-3, 0, 3 * math.sin(2 * math.pi * t)), head=(-10, 0, 0))


def sampled(fn, length, keys):
    return [(length * i / keys, fn(i / keys)) for i in range(keys + 1)]


def tracks(samples):
    """Every joint's rotation and the hips' height, sampled."""
    out = []
    for key, path in JOINTS.items():
        out.append({"path": path, "property": "rotation",
                    "keys": [{"time": round(t, 4), "value": [round(v, 2) + 0.0 for v in p[key]]} for t, p in samples]})
    out.append({"path": JOINTS["hips"], "property": "position",
                "keys": [{"time": round(t, 4), "value": [0, round(p["hipsY"], 4) + 0.0, 0]} for t, p in samples]})
    return out


def controller(name, scale, description):
    seated = sit_pose(scale)
    # The driver leans back in the seat with both hands forward on the wheel.
    driving = sit_pose(scale, arms=(-72, 0, 9))
    driving["spine"] = (-10, 0, 0)
    driving["head"] = (8, 0, 0)
    standing = walk_pose(0.0)

    def get_off(t):
        # Up from the seat in the first half, then into the stride.
        return lerp_pose(seated, standing, min(1.0, t * 1.6))

    states = [
        ("Idle", 2.0, True, sampled(idle_pose, 2.0, 4)),
        ("Walk", 1.0, True, sampled(walk_pose, 1.0, 12)),
        ("Climb", 1.0, True, sampled(climb_pose, 1.0, 8)),
        ("Sit", 2.0, True, [(0.0, seated), (2.0, seated)]),
        ("Stand", 2.0, True, sampled(stand_pose, 2.0, 4)),
        ("Stride", 1.0, True, sampled(walk_pose, 1.0, 12)),
        ("GetOff", 0.8, False, sampled(get_off, 0.8, 4)),
        ("Drive", 2.0, True, [(0.0, driving), (2.0, driving)]),
        ("Cheer", 0.5, True, sampled(cheer_pose, 0.5, 6)),
        ("Call", 1.0, True, sampled(call_pose, 1.0, 12)),
    ]
    walk_on = {"parameter": "boolWalk", "equals": True}
    return {
        "version": 1,
        "description": description,
        "parameters": [{"name": "boolWalk", "type": "bool"}, {"name": "cheer", "type": "bool"},
                       {"name": "call", "type": "bool"}],
        "defaultState": "Idle",
        "states": [{"name": n, "length": length, "loop": loop, "tracks": tracks(samples)}
                   for n, length, loop, samples in states],
        "transitions": [
            {"from": "Idle", "to": "Walk", "conditions": [walk_on], "duration": 0.2},
            {"from": "Stand", "to": "Walk", "conditions": [walk_on], "duration": 0.2},
            {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "boolWalk", "equals": False}],
             "duration": 0.2},
            {"from": "Sit", "to": "GetOff", "conditions": [walk_on], "duration": 0.1},
            {"from": "GetOff", "to": "Walk", "hasExitTime": True, "exitTime": 1, "duration": 0.15},
            {"from": "Any State", "to": "Cheer", "conditions": [{"parameter": "cheer", "equals": True}],
             "duration": 0.1},
            {"from": "Cheer", "to": "Idle", "conditions": [{"parameter": "cheer", "equals": False}],
             "duration": 0.2},
            {"from": "Idle", "to": "Call", "conditions": [{"parameter": "call", "equals": True}],
             "duration": 0.15},
            {"from": "Call", "to": "Idle", "conditions": [{"parameter": "call", "equals": False}],
             "duration": 0.3},
        ],
    }


DESCRIPTION = ("Written by tools/figures/figures.py. Poses the figure rigs (Rig/Hips, Spine, Head, ArmL/R, "
               "LegL/R, ShinL/R) of passengers, the conductor, the driver, the police officer and the roadside "
               "children. Clips by name: Idle, Walk (follows \"boolWalk\"), Climb, Sit, Stand, Stride (a walk "
               "that does not stop by itself), GetOff (up from the seat into the walk, when \"boolWalk\" is "
               "set), Drive (seated, hands on the wheel), Cheer (arms up waving, while \"cheer\" is set), Call (one "
               "arm waving over the head, calling for the horn, while \"call\" is set).")

# ---- The people -----------------------------------------------------------------------------------

# Passengers: the outfit list gives the shirt colours one is picked from each time it appears.
PASSENGERS = [
    {"template": "FigureMan", "carrier": "Passenger1", "body": "man", "scale": 0.98, "skin": 1,
     "shirt": "#3b6ea5", "legs": "#2b2f3a", "hair": ("short", "black"),
     "outfits": ["#3b6ea5", "#2f7d4f", "#8c3b3b", "#5a5a5a", "#d9d2c0"]},
    {"template": "FigureWomanScarf", "carrier": "Passenger2", "body": "woman", "scale": 0.93, "skin": 2,
     "build": 0.95, "shirt": "#b5476b", "legs": "#3b3350", "skirt": True, "hair": ("hijab", "#e6d7b8"),
     "outfits": ["#b5476b", "#4f7fae", "#6a8f4a", "#c9823a"]},
    {"template": "FigureElder", "carrier": "Passenger3", "body": "man", "scale": 0.95, "skin": 3,
     "stoop": 12, "shirt": "#c9c0a8", "legs": "#5a4632", "hair": ("peci", "black"),
     "outfits": ["#c9c0a8", "#7c8a6a", "#8a6a4a", "#6a6f80"]},
    {"template": "FigureWoman", "carrier": "Passenger4", "body": "woman", "scale": 0.92, "skin": 4,
     "build": 0.93, "shirt": "#e8d24a", "legs": "#2f4f7a", "hair": ("long", "black"),
     "outfits": ["#e8d24a", "#e07a5f", "#ffffff", "#8ecae6", "#2a9d8f"]},
    {"template": "FigureChild", "carrier": "Passenger5", "body": "man", "scale": 0.7, "skin": 0, "child": True,
     "shirt": "#f2f2ee", "legs": "#b3262e", "shorts": True, "hair": ("short", "black"),
     "outfits": ["#f2f2ee"]},
    {"template": "FigureManStout", "carrier": "Passenger6", "body": "man", "scale": 1.03, "skin": 2,
     "build": 1.18, "shirt": "#7a3f2a", "legs": "#3d3d3d", "hair": ("short", "grey"),
     "outfits": ["#7a3f2a", "#2b4a6f", "#4d6b3c", "#a3742c"]},
]
CREW = [
    {"template": "FigureKernek", "body": "man", "scale": 0.97, "skin": 1, "shirt": "#d9d2b4",
     "legs": "#2b2f3a", "hair": ("short", "black")},
    {"template": "FigureSupir", "body": "man", "scale": 1.0, "skin": 3, "shirt": "#d9d2b4", "legs": "#2b2f3a",
     "sleeves": "#d9d2b4", "hair": ("short", "black")},
    {"template": "FigurePolisi", "body": "man", "scale": 1.01, "skin": 2, "shirt": "#8a6d46", "legs": "#4a3a28",
     "sleeves": "#8a6d46", "hair": ("cap", "#3a2e22")},
]
CHILDREN = [
    {"template": "FigureBocah%d" % i, "carrier": "Bocah%d" % i, "body": "man", "scale": 0.62 + 0.05 * i,
     "skin": [0, 3, 2][i], "child": True, "shirt": ["#e8413c", "#f2c230", "#3b8fd9"][i],
     "legs": ["#2f3a4f", "#6b3b2a", "#3a5a3a"][i], "shorts": True, "hair": ("short", "black")}
    for i in range(3)
]

CLIPS = ["Idle", "Walk", "Climb", "Sit", "Stand"]


def write_json_objects(path, doc):
    lines = ['{"format": 1, "objects": [']
    objs = doc["objects"]
    for i, o in enumerate(objs):
        lines.append("  " + json.dumps(o, separators=(", ", ": ")) + ("," if i + 1 < len(objs) else ""))
    lines.append("]}")
    write_text(path, "\n".join(lines) + "\n")


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def controller_text(c):
    """The controller with one line per parameter, track and transition."""
    one = lambda v: json.dumps(v, separators=(", ", ": "))
    lines = ["{", '  "version": 1,', '  "description": %s,' % json.dumps(c["description"]),
             '  "parameters": [' + ", ".join(one(p) for p in c["parameters"]) + "],",
             '  "defaultState": %s,' % json.dumps(c["defaultState"]), '  "states": [']
    for i, st in enumerate(c["states"]):
        head = {k: v for k, v in st.items() if k != "tracks"}
        lines.append("    " + one(head)[:-1] + ', "tracks": [')
        lines.append(",\n".join("      " + one(t) for t in st["tracks"]))
        lines.append("    ]}" + ("," if i + 1 < len(c["states"]) else ""))
    lines.append("  ],")
    lines.append('  "transitions": [')
    lines.append(",\n".join("    " + one(t) for t in c["transitions"]))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def controller_for(spec):
    return "FigureChild" if spec.get("child") else "Figure"


def build(spec, rig_id):
    """Each person's own height and build round the figure's, drawn as it comes into the street;
    the seated hips stay on the seat cushion."""
    seat = spec["scale"] * SEAT / (0.7 if spec.get("child") else 1.0)
    spread = 0.08 if spec.get("child") else 0.06
    return component("Vant_FigureBuild", rig="#%s:Transform" % rig_id, hips="#%s/hips:Transform" % rig_id,
                     minHeight=round(1 - spread, 2), maxHeight=round(1 + spread, 2), minBuild=0.92,
                     maxBuild=1.1, seatHeight=round(seat, 3))


def passenger(spec):
    name = spec["carrier"]
    tall = 1.78 * spec["scale"]
    outfits = [{"name": "%s-Outfit-%d" % (name, i), "color": c} for i, c in enumerate(spec["outfits"])]
    objects = [
        {"id": "passenger", "name": name, "layer": "Default", "components": [
            component("CapsuleCollider", isTrigger=True, center=[0, round(tall / 2, 3), 0], radius=0.25,
                      height=round(tall, 3)),
            component("Animator", controller=controller_for(spec)),
            component("Vant_NPCAnimation", clipName=CLIPS, defaultClip=0),
            component("Vant_PassengerBehaviour", walkSpeed=round(1.4 * (0.8 if spec.get("stoop") else 1.0), 2),
                      stairSpeed=0.9, renderer="#figure/torso:SkinnedMeshRenderer", mat=outfits,
                      rayPos="#rayPos:Transform", tightRayLength=0.6, npcMask=1),
            build(spec, "figure")]},
        {"id": "figure", "template": spec["template"], "parent": "#passenger"},
        {"id": "rayPos", "name": "RayPos", "parent": "#passenger", "position": [0, 1.0, 0.3]},
    ]
    return {"format": 1, "objects": objects}


def main():
    meshes()
    adult = controller("Figure", 1.0, DESCRIPTION)
    child = controller("FigureChild", 0.7, DESCRIPTION + " Sized for children.")
    for name, c in (("Figure", adult), ("FigureChild", child)):
        write_text(os.path.join(CONTENT, "animators", name + ".json"), controller_text(c))
    for spec in PASSENGERS + CREW + CHILDREN:
        write_json_objects(os.path.join(CONTENT, "templates", spec["template"] + ".json"), rig(spec))
    for spec in PASSENGERS:
        write_json_objects(os.path.join(CONTENT, "templates", spec["carrier"] + ".json"), passenger(spec))
    write_json_objects(os.path.join(CONTENT, "templates", "Polisi.json"), {"format": 1, "objects": [
        {"id": "polisi", "name": "Polisi", "components": [
            component("Animator", controller="Figure"),
            component("Vant_NPCAnimation", clipName=["Idle", "Stride", "Climb", "Sit", "Stand"], defaultClip=0),
            build(next(c for c in CREW if c["template"] == "FigurePolisi"), "figure")]},
        {"id": "figure", "template": "FigurePolisi", "parent": "#polisi"}]})
    for spec in CHILDREN:
        write_json_objects(os.path.join(CONTENT, "templates", spec["carrier"] + ".json"), {"format": 1, "objects": [
            {"id": "bocah", "name": "Bocah", "components": [component("Animator", controller="FigureChild"),
                                                            build(spec, "figure")]},
            {"id": "figure", "template": spec["template"], "parent": "#bocah"}]})


if __name__ == "__main__":
    main()
