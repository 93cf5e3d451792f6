#!/usr/bin/env python3
"""A building of nothing but columns, for timing how loading and checking a
model grows with its size: COUNT square concrete columns (400 x 400, point
shapes) on a 6 m grid, shared out over STOREYS storeys of 3 m.

    column-grid.py COUNT OUT.json [--storeys N]
"""
import argparse
import json
import math


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int)
    parser.add_argument("out")
    parser.add_argument("--storeys", type=int, default=1)
    args = parser.parse_args()
    if args.count < 1 or args.storeys < 1:
        parser.error("COUNT and --storeys must be at least 1")

    per_storey = math.ceil(args.count / args.storeys)
    side = math.ceil(math.sqrt(per_storey))
    floors = [{"ID": f, "Name": "storey %d" % f, "FloorNo": f, "StructuralElevation": 3.0 * (f - 1),
               "Height": 3.0} for f in range(1, args.storeys + 1)]
    with open(args.out, "w", encoding="utf-8") as out:
        out.write('{"project": {"Name": "column grid"},\n "floors": ')
        json.dump(floors, out)
        out.write(',\n "elements": [\n')
        for i in range(args.count):
            floor, k = divmod(i, per_storey)
            x, y = (k % side) * 6000, (k // side) * 6000
            column = {"id": i + 1, "type": 25, "floor": floor + 1, "name": "KZ1",
                      "props": {"SectionWidth": 400, "SectionHeight": 400, "Material": "混凝土"},
                      "shape": {"kind": "point", "insertPt": [x, y]}}
            out.write(("," if i else "") + json.dumps(column, ensure_ascii=False) + "\n")
        out.write("]}\n")
    print("%s: %d columns on %d storeys" % (args.out, args.count, args.storeys))


if __name__ == "__main__":
    main()
