#!/usr/bin/env python3
"""Writes trench.gds: on layer 1, the resist kept on both sides of a line 1 um wide along y,
centred on x = 0 (the trench's opening).

The sweep's photolithography step places it with "Top Mask Scale" cells per micron and
"Top Mask Offset X", so the scale is the opening's width in cells. Needs Debian's
python3-gdspy; the written file is kept next to the list, so running the sweep does not.
"""
import pathlib
import sys

import gdspy

out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).with_name("trench.gds")
lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
top = gdspy.Cell("TRENCH")
top.add(gdspy.Rectangle((-1000.0, -1000.0), (-0.5, 1000.0), layer=1))
top.add(gdspy.Rectangle((0.5, -1000.0), (1000.0, 1000.0), layer=1))
lib.add(top)
lib.write_gds(str(out))
