#!/usr/bin/env python3
"""Converts a world-atlas land TopoJSON file into a coastline block.

The block is little-endian: a uint32 ring count, then per ring a uint32 point
count followed by that many (longitude, latitude) float32 pairs. Rings are
closed (the first point is repeated as the last), outer rings and holes alike.

Usage: coast_from_topojson.py land-10m.json coast-fine.bin
"""
import json
import struct
import sys


def decode_arcs(topology):
    """Undoes the quantization and delta encoding of every arc."""
    (kx, ky), (dx, dy) = topology["transform"]["scale"], topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for qx, qy in arc:
            x += qx
            y += qy
            points.append((x * kx + dx, y * ky + dy))
        arcs.append(points)
    return arcs


def stitch_ring(arc_indices, arcs):
    """Joins a ring's arcs; a negative index ~i is arc i run backwards, and
    consecutive arcs share their joining point, which is kept once."""
    ring = []
    for index in arc_indices:
        points = arcs[index] if index >= 0 else arcs[~index][::-1]
        if ring:
            ring.pop()
        ring.extend(points)
    return ring


def polygons(geometry):
    if geometry["type"] == "Polygon":
        return [geometry["arcs"]]
    if geometry["type"] == "MultiPolygon":
        return geometry["arcs"]
    return []


def land_rings(topology):
    arcs = decode_arcs(topology)
    rings = []
    for geometry in topology["objects"]["land"]["geometries"]:
        for polygon in polygons(geometry):
            rings.extend(stitch_ring(ring, arcs) for ring in polygon)
    return rings


def encode(rings):
    out = bytearray(struct.pack("<I", len(rings)))
    for ring in rings:
        out += struct.pack("<I", len(ring))
        for lon, lat in ring:
            out += struct.pack("<ff", lon, lat)
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        rings = land_rings(json.load(f))
    block = encode(rings)
    with open(sys.argv[2], "wb") as f:
        f.write(block)
    points = sum(len(r) for r in rings)
    print(f"{sys.argv[2]}: {len(rings)} rings, {points} points, {len(block)} bytes")


if __name__ == "__main__":
    main()
