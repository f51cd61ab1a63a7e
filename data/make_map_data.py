#!/usr/bin/env python3
"""Build the map file karte-2021.txt that the program's map window reads.

Usage:
    python3 data/make_map_data.py GEOJSON_FOLDER [OUTPUT_FILE]

GEOJSON_FOLDER holds laender_999_geo.json, bezirke_999_geo.json and
gemeinden_999_geo.json (Austria's states, districts and municipalities as of
2021, WGS 84). Without OUTPUT_FILE the script writes karte-2021.txt in the
folder of this script. The same input always gives a byte-identical file.

What it keeps:
- the outlines of the 9 states and of the districts (Vienna's 23 districts,
  not Vienna once more as a whole), simplified with Douglas-Peucker to
  TOLERANCE_KM, less than a pixel of a map 800 pixels wide;
- one point per municipality (Vienna's 23 districts, not Vienna as a whole),
  the pole of inaccessibility of its largest polygon: the point inside the
  shape farthest from its border, which lies inside even where the centroid
  of a bent shape does not.

The file format is described in data/README.md.

Needs nothing but the Python 3 standard library.
"""

import heapq
import json
import math
import sys
from pathlib import Path

# Degrees to kilometres near Austria's middle (47.6 degrees north), for the
# simplification and the search for the inner point only; the file keeps
# degrees.
KM_PER_DEG_LAT = 111.2
KM_PER_DEG_LON = 111.2 * math.cos(math.radians(47.6))

# Austria is about 575 km wide: on a map 800 pixels wide one pixel is about
# 0.7 km. Half a pixel is left out of every outline.
TOLERANCE_KM = 0.35
# How close to the best the inner point must come.
POLE_PRECISION_KM = 0.02
# Coordinates are written in ten-thousandths of a degree (under 11 m).
SCALE = 10000

VIENNA_WHOLE_DISTRICT = "900"
VIENNA_WHOLE_MUNICIPALITY = "90001"

CREDIT = "Grenzen: Statistik Austria, F. Perlot, CC BY 4.0"


def load(folder, name):
    with open(Path(folder) / name, encoding="utf-8") as f:
        return json.load(f)["features"]


def polygons(geometry):
    if geometry["type"] == "Polygon":
        return [geometry["coordinates"]]
    if geometry["type"] == "MultiPolygon":
        return geometry["coordinates"]
    raise ValueError("unexpected geometry " + geometry["type"])


def to_km(point):
    return (point[0] * KM_PER_DEG_LON, point[1] * KM_PER_DEG_LAT)


def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    if length2 == 0:
        return math.hypot(px - ax, py - ay)
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def douglas_peucker(points, tolerance):
    """Indexes of the points kept of an open line, first and last included."""
    keep = {0, len(points) - 1}
    stack = [(0, len(points) - 1)]
    while stack:
        first, last = stack.pop()
        worst, worst_at = 0.0, -1
        for i in range(first + 1, last):
            d = segment_distance(points[i], points[first], points[last])
            if d > worst:
                worst, worst_at = d, i
        if worst > tolerance:
            keep.add(worst_at)
            stack.append((first, worst_at))
            stack.append((worst_at, last))
    return sorted(keep)


def simplify_ring(ring):
    """A closed ring simplified, split at the point farthest from its first, so
    that the ring keeps its shape whatever point it starts at. None when too
    little is left to enclose anything."""
    if ring[0] == ring[-1]:
        ring = ring[:-1]
    if len(ring) < 3:
        return None
    km = [to_km(p) for p in ring]
    far = max(range(len(km)), key=lambda i: math.dist(km[0], km[i]))
    first_half = douglas_peucker(km[: far + 1], TOLERANCE_KM)
    second_half = douglas_peucker(km[far:] + [km[0]], TOLERANCE_KM)
    kept = first_half + [far + i for i in second_half[1:-1]]
    if len(kept) < 3:
        return None
    return [ring[i] for i in kept]


def ring_area(ring):
    area = 0.0
    for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
        area += x1 * y2 - x2 * y1
    return area / 2


def signed_distance(x, y, rings):
    """Distance of (x, y) to the polygon's border; negative outside."""
    inside = False
    nearest = math.inf
    for ring in rings:
        for (ax, ay), (bx, by) in zip(ring, ring[1:] + ring[:1]):
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
            nearest = min(nearest, segment_distance((x, y), (ax, ay), (bx, by)))
    return nearest if inside else -nearest


def pole_of_inaccessibility(rings):
    """The point inside the polygon (rings in km, the first the outer one)
    farthest from its border, found by covering the shape with squares and
    splitting only those that may hold a better point."""
    xs = [p[0] for p in rings[0]]
    ys = [p[1] for p in rings[0]]
    min_x, max_x, min_y, max_y = min(xs), max(xs), min(ys), max(ys)
    size = min(max_x - min_x, max_y - min_y)
    if size == 0:
        return (min_x, min_y)
    cells = []
    order = 0

    def push(x, y, half):
        nonlocal order
        d = signed_distance(x, y, rings)
        order += 1
        heapq.heappush(cells, (-(d + half * math.sqrt(2)), order, x, y, half, d))

    half = size / 2
    x = min_x
    while x < max_x:
        y = min_y
        while y < max_y:
            push(x + half, y + half, half)
            y += size
        x += size

    # Start from the centre of the area, which is often close.
    area = 0.0
    cx = cy = 0.0
    outer = rings[0]
    for (x1, y1), (x2, y2) in zip(outer, outer[1:] + outer[:1]):
        f = x1 * y2 - x2 * y1
        cx += (x1 + x2) * f
        cy += (y1 + y2) * f
        area += f * 3
    best = ((cx / area, cy / area) if area else (outer[0][0], outer[0][1]))
    best_d = signed_distance(best[0], best[1], rings)

    while cells:
        potential, _, x, y, half, d = heapq.heappop(cells)
        if d > best_d:
            best, best_d = (x, y), d
        if -potential - best_d <= POLE_PRECISION_KM:
            continue
        half /= 2
        for dx in (-half, half):
            for dy in (-half, half):
                push(x + dx, y + dy, half)
    return best


def inner_point(geometry):
    """The pole of inaccessibility of the largest polygon, in degrees."""
    largest = max(polygons(geometry), key=lambda poly: abs(ring_area([to_km(p) for p in poly[0]])))
    rings = []
    for ring in largest:
        ring = ring[:-1] if ring[0] == ring[-1] else ring
        rings.append([to_km(p) for p in ring])
    x, y = pole_of_inaccessibility(rings)
    return (x / KM_PER_DEG_LON, y / KM_PER_DEG_LAT)


def fixed(value):
    return str(round(value * SCALE))


def outline_lines(geometry):
    lines = []
    for poly in polygons(geometry):
        for ring in poly:
            simplified = simplify_ring(ring)
            if simplified:
                lines.append("P;" + " ".join(fixed(x) + "," + fixed(y) for x, y in simplified))
    return lines


def check_field(text):
    if ";" in text or "\n" in text:
        raise ValueError("a name holds a field separator: " + text)
    text.encode("cp1252")
    return text


def build(folder):
    states = sorted(load(folder, "laender_999_geo.json"), key=lambda f: f["properties"]["iso"])
    districts = sorted(load(folder, "bezirke_999_geo.json"), key=lambda f: f["properties"]["iso"])
    municipalities = sorted(load(folder, "gemeinden_999_geo.json"), key=lambda f: f["properties"]["iso"])

    lines = [
        "# Ortelan Karte 1",
        "# " + CREDIT,
        "C;" + CREDIT,
    ]
    for state in states:
        props = state["properties"]
        lines.append("L;" + props["iso"] + ";" + check_field(props["name"]))
        lines += outline_lines(state["geometry"])
    district_codes = set()
    for district in districts:
        props = district["properties"]
        if props["iso"] == VIENNA_WHOLE_DISTRICT:
            continue
        district_codes.add(props["iso"])
        lines.append("B;" + props["iso"] + ";" + check_field(props["name"]))
        lines += outline_lines(district["geometry"])
    for municipality in municipalities:
        props = municipality["properties"]
        if props["iso"] == VIENNA_WHOLE_MUNICIPALITY:
            continue
        district = props["iso"][:3]
        if district not in district_codes:
            raise ValueError("municipality without district: " + props["iso"])
        lon, lat = inner_point(municipality["geometry"])
        lines.append(
            "G;" + props["iso"] + ";" + district + ";" + fixed(lon) + "," + fixed(lat) + ";" + check_field(props["name"])
        )
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) < 2 or len(argv) > 3:
        sys.exit(__doc__)
    output = Path(argv[2]) if len(argv) == 3 else Path(__file__).resolve().parent / "karte-2021.txt"
    text = build(argv[1])
    output.write_bytes(text.encode("cp1252"))


if __name__ == "__main__":
    main(sys.argv)
