#!/usr/bin/env python3
"""Converts a world-atlas land TopoJSON file into a coastline block.

The block is little-endian: a uint32 ring count, then per ring a uint32 point
count followed by that many (longitude, latitude) float32 pairs. Rings are
closed (the first point is repeated as the last), outer rings and holes alike.
The source rings are stitched across the 180th meridian; the block's rings
are cut there and run along it, and a ring round a pole is closed through it.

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


def unwrap(ring):
    """Makes the longitudes continuous: a step of more than 180 degrees
    crosses the 180th meridian (or jumps between its -180 and +180 names)."""
    out, shift = [ring[0]], 0
    for (x0, _), (x, y) in zip(ring, ring[1:]):
        if x - x0 > 180:
            shift -= 360
        elif x - x0 < -180:
            shift += 360
        out.append((x + shift, y))
    return out


def close_round_pole(ring):
    """A ring that runs once round the globe encloses a pole: close it
    through the pole of its hemisphere."""
    pole = -90.0 if sum(y for _, y in ring) < 0 else 90.0
    (x0, y0), (x1, _) = ring[0], ring[-1]
    return ring + [(x1, pole), (x0, pole), (x0, y0)]


def clip(ring, x_edge, keep_east):
    """The closed ring clipped to one side of the meridian x_edge; the cut
    runs along x_edge."""
    inside = (lambda x: x >= x_edge) if keep_east else (lambda x: x <= x_edge)
    out = []
    for (xa, ya), (xb, yb) in zip(ring, ring[1:]):
        if inside(xa) != inside(xb):
            cut = (x_edge, ya + (yb - ya) * (x_edge - xa) / (xb - xa))
            if not out or out[-1] != cut:
                out.append(cut)
        if inside(xb) and (not out or out[-1] != (xb, yb)):
            out.append((xb, yb))
    if out and out[0] != out[-1]:
        out.append(out[0])
    return out


def cut_at_seam(ring):
    """The ring as rings within [-180, 180], cut at the 180th meridian and
    closed along it; a ring that already lies within is returned as it is."""
    flat = unwrap(ring)
    if flat == ring:
        return [ring]
    if flat[-1] != flat[0]:
        flat = close_round_pole(flat)
    lo, hi = min(x for x, _ in flat), max(x for x, _ in flat)
    pieces = []
    for turn in range(int((lo + 180) // 360), int((hi + 180) // 360) + 1):
        west, east = -180 + 360 * turn, 180 + 360 * turn
        piece = clip(clip(flat, west, True), east, False)
        if len(piece) > 3 and len({x for x, _ in piece}) > 1:
            pieces.append([(x - 360 * turn, y) for x, y in piece])
    return pieces


def land_rings(topology):
    arcs = decode_arcs(topology)
    rings = []
    for geometry in topology["objects"]["land"]["geometries"]:
        for polygon in polygons(geometry):
            for ring in polygon:
                rings.extend(cut_at_seam(stitch_ring(ring, arcs)))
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
