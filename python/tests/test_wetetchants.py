"""The wet etches from Python: etchants, an etch time, doped silicon."""

import numpy as np
import pytest

import kelvane


def substrate(skin=None):
    volume = kelvane.Volume(size=(12, 12, 12))
    volume.materials[:, :, :8] = 1
    if skin is not None:
        volume.materials[:, :, 7] = skin
    return volume


def test_tmah_by_time_is_the_depth_its_100_surface_loses():
    # 0.06 min of 25 % TMAH at 80 degrees C: 0.50 um/min, 0.03 um, 3 units at 100 per micron.
    timed = substrate()
    kelvane.wet_etch_cca(timed, etchant=1, by_time=True, etch_time=0.06, etch_temperature=80)
    by_depth = substrate()
    kelvane.wet_etch_cca(by_depth, etchant=1, depth=3)
    assert np.array_equal(timed.materials, by_depth.materials)
    assert not np.array_equal(timed.materials, substrate().materials)
    with pytest.raises(ValueError, match="the etchant must be 0"):
        kelvane.wet_etch_cca(substrate(), etchant=2)
    with pytest.raises(ValueError, match="from 20 to 100 degrees C"):
        kelvane.wet_etch_cca(substrate(), by_time=True, etch_time=1, etch_temperature=120)


def test_n_doped_silicon_etches_and_p_doped_stops():
    for etch in (kelvane.wet_etch, kelvane.wet_etch_cca):
        n_skin = substrate(skin=14)
        etch(n_skin, depth=2)
        assert np.all(n_skin.materials[3:9, 3:9, 7] == 0)
        p_skin = substrate(skin=15)
        etch(p_skin, depth=2)
        assert np.array_equal(p_skin.materials, substrate(skin=15).materials)
