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


_METHODS = ('newton', 'brentq', 'chandrupatla')


def _check_method(method, method_kwargs):
    """pvlib's methods are accepted (each gives the exact solution); its root finders' options
    have nothing to tune, and their full output does not exist here."""
    if method.lower() not in _METHODS:
        raise NotImplementedError("Method '%s' isn't implemented" % method)
    if method_kwargs and method_kwargs.get('full_output'):
        raise ValueError("method_kwargs: full_output has no root finder's output to give here")


def bishop88_i_from_v(voltage, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth,
                      d2mutau=0, NsVbi=np.inf, breakdown_factor=0., breakdown_voltage=-5.5, breakdown_exp=3.28,
                      method='newton', method_kwargs=None):
    """The delivered current at `voltage` (V), A, of the single-diode cell with pvlib's
    recombination term (d2mutau in V, NsVbi in V) and reverse-bias breakdown after Bishop (1988)
    (breakdown_factor, breakdown_voltage in V, breakdown_exp): the diode voltage Vd = V + I Rs
    solved exactly, in reverse bias too. NaN where no current gives the voltage (Rs 0 and the
    voltage at or below breakdown_voltage)."""
    _check_method(method, method_kwargs)
    args = (voltage, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau, NsVbi,
            breakdown_factor, breakdown_voltage, breakdown_exp)
    flat, shape = _flat(args)
    return _shaped(_mirelka._bishop88_i_from_v(*flat), args, shape, _series_index(args))


def bishop88_v_from_i(current, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth,
                      d2mutau=0, NsVbi=np.inf, breakdown_factor=0., breakdown_voltage=-5.5, breakdown_exp=3.28,
                      method='newton', method_kwargs=None):
    """The voltage at delivered current `current` (A), V, for any current, above the
    short-circuit current too; -inf where the cell cannot carry it (a dark cell without shunt and
    breakdown beyond its saturation current)."""
    _check_method(method, method_kwargs)
    args = (current, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau, NsVbi,
            breakdown_factor, breakdown_voltage, breakdown_exp)
    flat, shape = _flat(args)
    return _shaped(_mirelka._bishop88_v_from_i(*flat), args, shape, _series_index(args))


def bishop88_mpp(photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau=0,
                 NsVbi=np.inf, breakdown_factor=0., breakdown_voltage=-5.5, breakdown_exp=3.28, method='newton',
                 method_kwargs=None):
    """The maximum power point between short and open circuit: (i_mp in A, v_mp in V, p_mp in W)."""
    _check_method(method, method_kwargs)
    args = (photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau, NsVbi,
            breakdown_factor, breakdown_voltage, breakdown_exp)
    flat, shape = _flat(args)
    index = _series_index(args)
    return tuple(_shaped(values, args, shape, index) for values in _mirelka._bishop88_mpp(*flat))
