"""pvlib's single-diode functions, with pvlib's names, argument order, keys, sign (the delivered
current is positive) and return types, solved by Mirelka's exact solver.

The cell is I = IL - I0 (exp((V + I Rs) / nNsVth) - 1) - (V + I Rs) / Rsh. Arguments broadcast as
numpy broadcasts them. A parameter set with a NaN gives NaN; a parameter outside the model's
domain raises ValueError naming it.
"""

import numpy as np

from . import _mirelka
from ._docstrings import shared

_COLUMNS = ('i_sc', 'v_oc', 'i_mp', 'v_mp', 'p_mp', 'i_x', 'i_xx')

#: pvlib's solution methods. Each is accepted and each gives the same exact solution: the solver
#: has no method to choose.
METHODS = ('lambertw', 'newton', 'brentq', 'chandrupatla')


class UnknownMethodError(ValueError, NotImplementedError):
    """A `method` that is not one of pvlib's. It is a ValueError, and a NotImplementedError as
    pvlib raises for it, so that either ``except`` catches it."""


_CELL = '''    photocurrent : numeric
        Light-generated current IL, 0 or greater. [A]
    saturation_current : numeric
        Diode saturation current I0, above 0. [A]
    resistance_series : numeric
        Series resistance Rs, 0 or greater and finite. [ohm]
    resistance_shunt : numeric
        Shunt resistance Rsh, above 0; ``numpy.inf`` for no shunt. [ohm]
    nNsVth : numeric
        Diode ideality factor times cells in series times thermal voltage k T / q, above 0. [V]
'''
_METHOD = '''    method : str, default 'lambertw'
        One of pvlib's methods, 'lambertw', 'newton', 'brentq' or 'chandrupatla' (in any case).
        Every method gives the same exact solution; another name raises UnknownMethodError (a
        ValueError and a NotImplementedError).
'''
_RAISES = '''    Raises
    ------
    ValueError
        A parameter outside the model (the message names it), arguments that do not
        broadcast, or an unknown `method`.
    TypeError
        A `method` that is not a string.
'''
_DOCS = shared(cell=_CELL, method=_METHOD, raises=_RAISES)


def _check_method(method):
    if not isinstance(method, str):
        raise TypeError(f'method must be a string, one of {", ".join(map(repr, METHODS))}; '
                        f'got {type(method).__name__}')
    if method.lower() not in METHODS:
        raise UnknownMethodError(f'method {method!r} is not one of {", ".join(map(repr, METHODS))}')


def _is_series(a):
    return hasattr(a, 'index') and hasattr(a, 'to_numpy') and getattr(a, 'ndim', 0) == 1


def _series_index(args):
    for a in args:
        if _is_series(a):
            return a.index
    return None


def _check_series(args):
    """Series are taken by position, so their indexes must be one: Series on different indexes
    are refused rather than paired row by row."""
    index = None
    for a in args:
        if _is_series(a):
            if index is None:
                index = a.index
            elif not a.index.equals(index):
                raise ValueError('the pandas Series have different indexes; align them first '
                                 '(e.g. with pandas.Series.align or reindex)')


def _flat(args):
    """The arguments as one-dimensional float arrays (length 1 for a single value; a Python
    float is taken as it is) and the shape they broadcast to."""
    # The common call, Python floats and one-dimensional arrays of one length, goes as it is:
    # the module converts it with less work than numpy's broadcasting here.
    shape = ()
    for a in args:
        if type(a) is float:
            continue
        if type(a) is np.ndarray and a.ndim == 1 and a.size != 1 and shape in ((), a.shape):
            shape = a.shape
            continue
        break
    else:
        return args, shape
    _check_series(args)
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
    # pvlib's test: Python and numpy numbers are scalars, a 0-d array is not.
    return all(type(a) is float or np.isscalar(a) for a in args)


def _shaped(values, args, shape):
    return float(values[0]) if _scalar(args) else values.reshape(shape)


@_DOCS
def singlediode(photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth,
                method='lambertw'):
    """The five points pvlib reports of the I-V curve of a cell or module.

    Parameters
    ----------
    {cell}
    {method}

    Returns
    -------
    dict or pandas.DataFrame
        The keys or columns

        * i_sc - short-circuit current. [A]
        * v_oc - open-circuit voltage. [V]
        * i_mp - current at the maximum power point. [A]
        * v_mp - voltage at the maximum power point. [V]
        * p_mp - maximum power. [W]
        * i_x - current at v_oc / 2. [A]
        * i_xx - current at (v_oc + v_mp) / 2. [A]

        A dict of floats when every parameter is a scalar, as in pvlib. Otherwise a DataFrame
        with a row per parameter set, on the index of the first pandas Series given (else 0, 1,
        ...). Parameters that broadcast to two or more dimensions, which pvlib does not take,
        give a dict of arrays of that shape; so does any array call when pandas is not
        installed.

    {raises}
    """
    _check_method(method)
    args = (photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth)
    flat, shape = _flat(args)
    points = _mirelka._singlediode(*flat)
    if _scalar(args):
        return {name: float(p[0]) for name, p in zip(_COLUMNS, points)}
    if len(shape) <= 1:
        try:
            import pandas as pd
        except ImportError:
            pd = None
        if pd is not None:
            # The (7, n) block, seen as n rows of 7 columns, becomes the frame without a copy.
            return pd.DataFrame(points.T, columns=list(_COLUMNS), index=_series_index(args), copy=False)
    return {name: p.reshape(shape) for name, p in zip(_COLUMNS, points)}


@_DOCS
def i_from_v(voltage, photocurrent, saturation_current, resistance_series, resistance_shunt,
             nNsVth, method='lambertw'):
    """The delivered current of a cell or module at a terminal voltage.

    Parameters
    ----------
    voltage : numeric
        Terminal voltage. [V]
    {cell}
    {method}

    Returns
    -------
    float or numpy.ndarray
        The current, positive while the device delivers power. [A] A float when every argument
        is a scalar, else an array of the broadcast shape (also for pandas Series, as pvlib
        gives). NaN where an argument is NaN or the voltage is not finite.

    {raises}
    """
    _check_method(method)
    args = (voltage, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth)
    flat, shape = _flat(args)
    return _shaped(_mirelka._i_from_v(*flat), args, shape)


@_DOCS
def v_from_i(current, photocurrent, saturation_current, resistance_series, resistance_shunt,
             nNsVth, method='lambertw'):
    """The terminal voltage of a cell or module at a delivered current.

    Parameters
    ----------
    current : numeric
        Delivered current, positive while the device delivers power. [A]
    {cell}
    {method}

    Returns
    -------
    float or numpy.ndarray
        The voltage. [V] A float when every argument is a scalar, else an array of the
        broadcast shape (also for pandas Series, as pvlib gives). NaN where an argument is NaN
        or no voltage gives the current (above IL + I0 without a shunt).

    {raises}
    """
    _check_method(method)
    args = (current, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth)
    flat, shape = _flat(args)
    return _shaped(_mirelka._v_from_i(*flat), args, shape)


#: pvlib's methods for the bishop88 functions; each gives the same exact solution.
BISHOP88_METHODS = ('newton', 'brentq', 'chandrupatla')


def _check_bishop88_method(method, method_kwargs):
    """pvlib's methods are accepted (each gives the exact solution); its root finders' options
    have nothing to tune, and their full output does not exist here."""
    if not isinstance(method, str):
        raise TypeError(f'method must be a string, one of {", ".join(map(repr, BISHOP88_METHODS))}; '
                        f'got {type(method).__name__}')
    if method.lower() not in BISHOP88_METHODS:
        raise UnknownMethodError(f'method {method!r} is not one of {", ".join(map(repr, BISHOP88_METHODS))}')
    if method_kwargs and method_kwargs.get('full_output'):
        raise ValueError("method_kwargs: full_output has no root finder's output to give here")


def _bishop88_shaped(values, args, shape):
    """As _shaped, and a Series on the index of the first Series given."""
    index = _series_index(args)
    if index is not None and not _scalar(args):
        import pandas as pd
        return pd.Series(values.reshape(shape), index=index)
    return _shaped(values, args, shape)


_BREAKDOWN = '''    d2mutau : numeric, default 0
        pvlib's recombination term: the diffusion length squared over the mobility-lifetime
        product. [V]
    NsVbi : numeric, default numpy.inf
        Cells in series times the built-in voltage. [V]
    breakdown_factor : numeric, default 0
        Fraction of the ohmic current in reverse breakdown (0: no breakdown). [-]
    breakdown_voltage : numeric, default -5.5
        Reverse breakdown voltage. [V]
    breakdown_exp : numeric, default 3.28
        Avalanche breakdown exponent. [-]
    method : str, default 'newton'
        One of pvlib's methods, 'newton', 'brentq' or 'chandrupatla' (in any case); each gives
        the same exact solution; another name raises UnknownMethodError.
    method_kwargs : dict, optional
        The root finder's options in pvlib: there is nothing to tune here; full_output is
        refused.
'''
_BISHOP88_DOCS = shared(cell=_CELL, breakdown=_BREAKDOWN, raises=_RAISES)


@_BISHOP88_DOCS
def bishop88_i_from_v(voltage, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth,
                      d2mutau=0, NsVbi=np.inf, breakdown_factor=0., breakdown_voltage=-5.5, breakdown_exp=3.28,
                      method='newton', method_kwargs=None):
    """The delivered current of a cell with reverse-bias breakdown at a terminal voltage.

    The single-diode cell with pvlib's recombination term and reverse-bias breakdown after
    Bishop (1988): the diode voltage Vd = V + I Rs solved exactly, in reverse bias too.

    Parameters
    ----------
    voltage : numeric
        Terminal voltage. [V]
    {cell}
    {breakdown}

    Returns
    -------
    float, numpy.ndarray or pandas.Series
        The current, positive while the cell delivers power. [A] NaN where no current gives the
        voltage (Rs 0 and the voltage at or below breakdown_voltage). A Series on the index of
        the first Series given.

    {raises}
    """
    _check_bishop88_method(method, method_kwargs)
    args = (voltage, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau, NsVbi,
            breakdown_factor, breakdown_voltage, breakdown_exp)
    flat, shape = _flat(args)
    return _bishop88_shaped(_mirelka._bishop88_i_from_v(*flat), args, shape)


@_BISHOP88_DOCS
def bishop88_v_from_i(current, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth,
                      d2mutau=0, NsVbi=np.inf, breakdown_factor=0., breakdown_voltage=-5.5, breakdown_exp=3.28,
                      method='newton', method_kwargs=None):
    """The terminal voltage of a cell with reverse-bias breakdown at a delivered current.

    Any current is solved, above the short-circuit current too (the cell then in reverse bias).

    Parameters
    ----------
    current : numeric
        Delivered current, positive while the cell delivers power. [A]
    {cell}
    {breakdown}

    Returns
    -------
    float, numpy.ndarray or pandas.Series
        The voltage. [V] -inf where the cell cannot carry the current (a dark cell without shunt
        and breakdown beyond its saturation current). A Series on the index of the first Series
        given.

    {raises}
    """
    _check_bishop88_method(method, method_kwargs)
    args = (current, photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau, NsVbi,
            breakdown_factor, breakdown_voltage, breakdown_exp)
    flat, shape = _flat(args)
    return _bishop88_shaped(_mirelka._bishop88_v_from_i(*flat), args, shape)


@_BISHOP88_DOCS
def bishop88_mpp(photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau=0,
                 NsVbi=np.inf, breakdown_factor=0., breakdown_voltage=-5.5, breakdown_exp=3.28, method='newton',
                 method_kwargs=None):
    """The maximum power point of a cell with reverse-bias breakdown, between short and open circuit.

    Parameters
    ----------
    {cell}
    {breakdown}

    Returns
    -------
    i_mp, v_mp, p_mp : float, numpy.ndarray or pandas.Series
        Current [A], voltage [V] and power [W] at the maximum power point.

    {raises}
    """
    _check_bishop88_method(method, method_kwargs)
    args = (photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau, NsVbi,
            breakdown_factor, breakdown_voltage, breakdown_exp)
    flat, shape = _flat(args)
    return tuple(_bishop88_shaped(values, args, shape) for values in _mirelka._bishop88_mpp(*flat))
