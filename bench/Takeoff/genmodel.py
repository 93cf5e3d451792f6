#!/usr/bin/env python3
"""Scale the sample building: storey 1 once per block, storey 2 repeated
upwards (+3300 mm per storey), blocks laid out on a plan grid (12 m x 9 m
pitch). Foundations (the sample's floor 3) are copied only with --foundations.
Usage: genmodel.py SRC TARGET_ELEMENTS STOREYS OUT [--variant square|round|sloped] [--foundations]

References between elements ("owner", "parent", the properties "EDOPID" and
"CompositeEDOPID") name the copy's own elements. --foundations also copies the
sample's foundation floor (floor 3: foundations, pits, trenches, earthwork)
once per block, as floor STOREYS+1 (FloorNo 0).

Variants (the sample is the square one):
  round   every frame column (type 25) round: a circle of diameter SectionWidth
          (four quarter arcs, shape "outline" in the column's own frame)
  sloped  every floor slab (type 19) rises 1:20 from its first edge into the
          face (elevation "ratio"); frame beams (type 15) follow that slope
          (beams across it gradient, beams along it raised), column tops
          raised to the slab above them.
Shape elevations ("bottom", "top", "startTop", ..., a face's "elev") are
moved with the storey, as are the element properties ending in "Elev"."""
import copy, json, math, sys

FOUND = "--foundations" in sys.argv
args = [a for a in sys.argv[1:] if not a.startswith("--")]
opts = sys.argv[1:]
variant = "square"
if "--variant" in opts:
    variant = opts[opts.index("--variant") + 1]
    args.remove(variant)
assert variant in ("square", "round", "sloped"), variant
src, target, storeys, out = args[0], int(args[1]), int(args[2]), args[3]
m = json.load(open(src))
f1 = [e for e in m["elements"] if e.get("floor") == 1]
f2 = [e for e in m["elements"] if e.get("floor") == 2]
f0 = [e for e in m["elements"] if e.get("floor") == 3] if FOUND else []
per_block = len(f1) + len(f2) * (storeys - 1) + len(f0)
blocks = max(1, math.ceil(target / per_block))
cols = max(1, math.ceil(math.sqrt(blocks)))
H = 3300.0
SLOPE = 0.05  # 1:20

def shift_pt(p, dx, dy):
    q = list(p); q[0] += dx; q[1] += dy; return q

def shift_ring(r, dx, dy):
    # a ring of vertices, or a list of rings
    if r and isinstance(r[0], list) and r[0] and isinstance(r[0][0], list):
        return [[shift_pt(p, dx, dy) for p in ring] for ring in r]
    return [shift_pt(p, dx, dy) for p in r]

ELEV_KEYS = ("bottom", "top", "startBottom", "startTop", "endBottom", "endTop", "elev")

def place(e, dx, dy, dz, newid, floor, idmap):
    e = copy.deepcopy(e)
    e["id"] = newid
    e["floor"] = floor
    for k in ("parent", "owner"):
        if k in e:
            e[k] = idmap[e[k]]
    props = e.get("props", {})
    for k in ("EDOPID", "CompositeEDOPID"):
        if k in props and props[k] in idmap:
            props[k] = idmap[props[k]]
    for k in list(props):
        if k.endswith("Elev") and isinstance(props[k], (int, float)) and not isinstance(props[k], bool):
            props[k] += dz
    s = e.get("shape", {})
    for k in ("start", "end", "insertPt", "mid"):
        if k in s:
            s[k] = shift_pt(s[k], dx, dy)
    if "outline" in s and s.get("kind") != "point":  # a point's outline is in its own frame
        s["outline"] = shift_ring(s["outline"], dx, dy)
    if "roofPolygon" in s:
        s["roofPolygon"] = shift_ring(s["roofPolygon"], dx, dy)
    for k in ELEV_KEYS:
        if isinstance(s.get(k), (int, float)):
            s[k] += dz
    el = s.get("elevation")
    if isinstance(el, dict) and isinstance(el.get("elev"), (int, float)):
        el["elev"] += dz
    return e

def make_round(e):
    if e["type"] != 25:
        return e
    r = e["props"].get("SectionWidth", 400) / 2.0
    s = e["shape"]
    s["outline"] = [[r, 0, r, 1], [0, r, r, 1], [-r, 0, r, 1], [0, -r, r, 1]]
    s["basePt"] = [0, 0]
    return e

def make_sloped(e, oy):
    """oy: the block's y origin; slabs rise +SLOPE per mm of y from their first edge."""
    p, s = e.get("props", {}), e.get("shape", {})
    if e["type"] == 19 and s.get("kind") == "face":
        ring = s["outline"]
        y0 = min(q[1] for q in ring)
        s["elevation"] = {"kind": "ratio", "edge": 0, "elev": p["TopElev"] + SLOPE * (y0 - oy), "ratio": SLOPE}
    elif e["type"] == 15 and s.get("kind") == "line":
        top = p["TopElev"]
        h = p.get("SectionHeight", 500)
        t0 = top + SLOPE * (s["start"][1] - oy)
        t1 = top + SLOPE * (s["end"][1] - oy)
        p.update({"StartPtTopElev": t0, "EndPtTopElev": t1, "StartPtBottomElev": t0 - h, "EndPtBottomElev": t1 - h})
    elif e["type"] == 25 and s.get("kind") == "point":
        p["TopElev"] += SLOPE * (s["insertPt"][1] - oy)
    return e

floors = []
for k in range(storeys):
    floors.append({"ID": k + 1, "Name": "F%d" % (k + 1), "FloorNo": k + 1, "StructuralElevation": round(k * 3.3, 6),
                   "Height": 3.3, "RegionID": 1, "StartFloorNo": 0})
if FOUND:
    floors.append({"ID": storeys + 1, "Name": "F0", "FloorNo": 0, "StructuralElevation": -1.5,
                   "Height": 1.5, "RegionID": 1, "StartFloorNo": 0})
elements = []
nid = 1
for b in range(blocks):
    dx, dy = (b % cols) * 12000.0, (b // cols) * 9000.0
    for k in range(storeys + (1 if FOUND else 0)):
        if len(elements) >= target:
            break
        if k == storeys:
            tpl, dz = f0, 0.0
        else:
            tpl, dz = (f1, 0.0) if k == 0 else (f2, (k - 1) * H)
        idmap = {}
        for i, e in enumerate(tpl):
            idmap[e["id"]] = nid + i
        for e in tpl:
            ne = place(e, dx, dy, dz, nid, k + 1, idmap)
            if variant == "round":
                ne = make_round(ne)
            elif variant == "sloped":
                ne = make_sloped(ne, dy)
            elements.append(ne)
            nid += 1
m2 = {"project": m["project"], "floors": floors, "elements": elements}
for k in m:
    if k not in m2:
        m2[k] = m[k]
json.dump(m2, open(out, "w"), ensure_ascii=False)
print(out, len(elements), "elements,", blocks, "blocks x", storeys, "storeys, variant", variant)
