"""pvlib's single-diode functions, with pvlib's names, argument order, keys and sign (the
delivered current is positive), solved by Mirelka's exact solver.

Arguments broadcast as numpy broadcasts them. A scalar call gives floats, an array call arrays
of the broadcast shape, and a call with a pandas Series gives pandas results on its index. A
parameter set with a NaN gives NaN; a parameter outside the model's domain raises ValueError.
"""

import numpy as np

from . import _mirelka

_COLUMNS = ('i_sc', 'v_oc', 'i_mp', 'v_mp', 'p_mp', 'i_x', 'i_xx')


def _series_index(args):
    for a in args:
        if hasattr(a, 'index') and hasattr(a, 'to_numpy') and getattr(a, 'ndim', 0) == 1:
            return a.index
    return None


def _flat(args):
    """The arguments as one-dimensional float arrays (length 1 for a single value) and the
    shape they broadcast to."""
    arrays = [np.asarray(a, dtype=float) for a in args]
    shapes = {a.shape for a in arrays if a.size != 1}
    if len(shapes) == 1:
        shape = shapes.pop()  # the common case needs no broadcasting: one shape and scalars
    else:
        shape = np.broadcast_shapes(*(a.shape for a in arrays))
    flat = [a.reshape(1) if a.size == 1 else
            np.ravel(a) if a.shape == shape else np.ravel(np.broadcast_to(a, shape)) for a in arrays]
    return flat, shape


def _scalar(args):
    return all(np.ndim(a) == 0 for a in args)


def _shaped(values, args, shape, index):
    if _scalar(args):
        return float(values[0])
    if index is not None:
        import pandas as pd
        return pd.Series(values.reshape(shape), index=index)
    return values.reshape(shape)


def singlediode(photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth,
                method='lambertw'):
    """The five points of the I-V curve pvlib reports: i_sc, v_oc, i_mp, v_mp, p_mp, i_x (the
    current at v_oc / 2) and i_xx (at (v_oc + v_mp) / 2). `method` is accepted for pvlib's
    sake; every method gives the exact solution."""
    args = (photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth)
    flat, shape = _flat(args)
    points = _mirelka._singlediode(*flat)
    if _scalar(args):
        return {name: float(p[0]) for name, p in zip(_COLUMNS, points)}
    index = _series_index(args)
    if index is not None:
        import pandas as pd
        return pd.DataFrame({name: p for name, p in zip(_COLUMNS, points)}, index=index)
    return {name: p.reshape(shape) for name, p in zip(_COLUMNS, points)}


def i_from_v(voltage, photocurrent, saturation_current, resistance_series, resistance_shunt,
             nNsVth, method='lambertw'):
    """The delivered current at `voltage`, A."""
    args = (voltage, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth)
    flat, shape = _flat(args)
    return _shaped(_mirelka._i_from_v(*flat), args, shape, _series_index(args))


def v_from_i(current, photocurrent, saturation_current, resistance_series, resistance_shunt,
             nNsVth, method='lambertw'):
    """The voltage at delivered current `current`, V."""
    args = (current, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth)
    flat, shape = _flat(args)
    return _shaped(_mirelka._v_from_i(*flat), args, shape, _series_index(args))
