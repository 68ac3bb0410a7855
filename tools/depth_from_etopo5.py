#!/usr/bin/env python3
"""Converts the ETOPO5 elevation grid (netCDF classic) into the depth grid.

Input: the variable ROSE of etopo5.cdf, 2161 rows from 90 S to 90 N by 4320
columns from 0 E, float32 elevations in metres. Output: 2160 rows from 90 N
southward by 4320 columns from 0 E of int16 little-endian depths in metres,
positive below sea level and 0 on land. The row at 90 S is dropped: the grid
runs from the north pole down in 5-minute steps and stops one step short of
the south pole.

Usage: depth_from_etopo5.py /usr/share/ferret-vis/data/etopo5.cdf depth.bin
"""
import array
import struct
import sys

ROWS, COLS = 2160, 4320
VARIABLE = "ROSE"
# netCDF classic external type codes and their sizes in bytes.
TYPE_SIZES = {1: 1, 2: 1, 3: 2, 4: 4, 5: 4, 6: 8}
NC_DIMENSION, NC_VARIABLE, NC_ATTRIBUTE = 10, 11, 12
NC_FLOAT = 5


class Header:
    """Reads just enough of a netCDF classic header to locate one variable."""

    def __init__(self, data):
        if data[:3] != b"CDF" or data[3] not in (1, 2):
            raise ValueError("not a netCDF classic file")
        self.data, self.pos = data, 4
        self.offset_size = 4 if data[3] == 1 else 8
        self.int()  # record count
        self.dims = self.list(NC_DIMENSION, self.dimension)
        self.list(NC_ATTRIBUTE, self.attribute)
        self.vars = dict(self.list(NC_VARIABLE, self.variable))

    def int(self):
        (value,) = struct.unpack_from(">i", self.data, self.pos)
        self.pos += 4
        return value

    def offset(self):
        fmt = ">i" if self.offset_size == 4 else ">q"
        (value,) = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += self.offset_size
        return value

    def name(self):
        length = self.int()
        text = self.data[self.pos : self.pos + length].decode("ascii")
        self.pos += (length + 3) // 4 * 4
        return text

    def list(self, tag, read_item):
        found, count = self.int(), self.int()
        if found not in (0, tag):
            raise ValueError(f"unexpected header tag {found}")
        return [read_item() for _ in range(count)]

    def dimension(self):
        return self.name(), self.int()

    def attribute(self):
        self.name()
        kind, count = self.int(), self.int()
        self.pos += (count * TYPE_SIZES[kind] + 3) // 4 * 4

    def variable(self):
        name = self.name()
        dim_ids = [self.int() for _ in range(self.int())]
        self.list(NC_ATTRIBUTE, self.attribute)
        kind, _, begin = self.int(), self.int(), self.offset()
        shape = [self.dims[i][1] for i in dim_ids]
        return name, (kind, shape, begin)


def elevations(data):
    kind, shape, begin = Header(data).vars[VARIABLE]
    if kind != NC_FLOAT or shape != [ROWS + 1, COLS]:
        raise ValueError(f"{VARIABLE}: unexpected type {kind} or shape {shape}")
    values = array.array("f")
    values.frombytes(data[begin : begin + (ROWS + 1) * COLS * 4])
    if sys.byteorder == "little":
        values.byteswap()  # netCDF stores big-endian
    return values


def depth_grid(values):
    """Row 0 of the output is the last (northernmost) input row."""
    depths = array.array("h", bytes(ROWS * COLS * 2))
    for row in range(ROWS):
        source = (ROWS - row) * COLS
        for col in range(COLS):
            elevation = values[source + col]
            depths[row * COLS + col] = round(-elevation) if elevation < 0 else 0
    if sys.byteorder == "big":
        depths.byteswap()
    return depths.tobytes()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        grid = depth_grid(elevations(f.read()))
    with open(sys.argv[2], "wb") as f:
        f.write(grid)
    print(f"{sys.argv[2]}: {ROWS} x {COLS} depths, {len(grid)} bytes")


if __name__ == "__main__":
    main()
