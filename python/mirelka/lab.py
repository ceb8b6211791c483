"""Mirelka's own functions, in its units (S cm², Jo and Jph A/cm², Rs and Rsh Ω, T K) and with
its current sign (negative while the cell delivers power): the exact figures, the exact curve,
the fit of a measured curve and the fleet's rows. The dicts hold what `mirelka-cli --exact
--json` and `mirelka-cli fit --json` print, number for number."""

import numpy as np

from . import _mirelka
from ._docstrings import shared

# The seven parameters' defaults: the window's initial texts, as the extension module reads them.
_CELL = _mirelka._CELL_DEFAULTS


_DOCS = shared(cell='''    S : float, optional
        Cell area; here and below, a parameter not given is the default cell's (the signature
        shows it). [cm²]
    Jo : float, optional
        Saturation current density of the diode. [A/cm²]
    Jph : float, optional
        Photocurrent density at 1000 W/m² and T. [A/cm²]
    Rs : float, optional
        Series resistance. [ohm]
    Rsh : float, optional
        Shunt resistance. [ohm]
    n : float, optional
        Ideality factor. [-]
    T : float, optional
        Cell temperature the parameters hold at. [K]
''', conditions='''    G : float, optional
        Irradiance to put the cell to. [W/m²]
    Tcell : float, optional
        Cell temperature to put the cell to. [K]
''', temperature='''    cells : float, optional
        Identical cells in series (a whole number, 1 or more). [-]
    Eg : float, optional
        Band gap at T, for how Jo follows temperature. [eV]
    dEgdT : float, optional
        Relative change of the band gap with temperature. [1/K]
    alpha : float, optional
        Relative temperature coefficient of Jph. [1/K]
''',
               range='''    from_, step, to : float, optional
        The curve's voltages (default the grid search's range, -0.2 V by 1 mV to 0.8 V, or to the
        first step at or beyond Voc when that is higher). [V]
''', temperature_only='''    Eg : float, optional
        Band gap at T. [eV]
    dEgdT : float, optional
        Relative change of the band gap with temperature. [1/K]
    alpha : float, optional
        Relative temperature coefficient of Jph. [1/K]
''')


@_DOCS
def exact(S=_CELL['S'], Jo=_CELL['Jo'], Jph=_CELL['Jph'], Rs=_CELL['Rs'], Rsh=_CELL['Rsh'], n=_CELL['n'],
          T=_CELL['T'], G=None, Tcell=None, cells=None, Eg=None, dEgdT=None, alpha=None, from_=None, step=None, to=None, Jo2=None,
          n2=None):
    """The exact figures of a cell, as `mirelka-cli --exact --json` prints them.

    The seven parameters describe one cell at 1000 W/m² and T; G, Tcell and cells put it to other
    conditions, Eg, dEgdT and alpha say how it follows temperature.

    Parameters
    ----------
    {cell}
    {conditions}
    {temperature}
    {range}
    Jo2 : float, optional
        Saturation current density of the two-diode model's second diode. [A/cm²]
    n2 : float, optional
        Ideality factor of the second diode (default 2 with Jo2). [-]

    Returns
    -------
    dict
        Voc [V], Isc [A], Pmax [W], FF (None for a dark cell) [-], Eff [%], Roc and Rsc [ohm],
        Vmp [V], Imp [A], points (of the curve from_, step, to) and mode "exact"; with any of the
        conditions "conditions" (the conditions and the translated cell), with Jo2 the second
        diode, and "warnings" when there is something to warn of.

    Raises
    ------
    ValueError
        A parameter outside the model, naming it.
    """
    return _mirelka._exact(S, Jo, Jph, Rs, Rsh, n, T, G, Tcell, cells, Eg, dEgdT, alpha, from_, step, to,
                           Jo2, n2)


@_DOCS
def curve(S=_CELL['S'], Jo=_CELL['Jo'], Jph=_CELL['Jph'], Rs=_CELL['Rs'], Rsh=_CELL['Rsh'], n=_CELL['n'],
          T=_CELL['T'], G=None, Tcell=None, cells=None, Eg=None, dEgdT=None, alpha=None, from_=None, step=None, to=None):
    """The exact curve, the points `mirelka-cli --exact --points` writes.

    Parameters
    ----------
    {cell}
    {conditions}
    {temperature}
    {range}

    Returns
    -------
    V, I : numpy.ndarray
        The voltages [V] and the currents [A], I in the model's sign (negative while the cell
        delivers power).

    Raises
    ------
    ValueError
        A parameter or range outside the model, naming it.
    """
    return _mirelka._curve(S, Jo, Jph, Rs, Rsh, n, T, G, Tcell, cells, Eg, dEgdT, alpha, from_,
                           step, to)


@_DOCS
def matrix(S=_CELL['S'], Jo=_CELL['Jo'], Jph=_CELL['Jph'], Rs=_CELL['Rs'], Rsh=_CELL['Rsh'], n=_CELL['n'],
           T=_CELL['T'], cells=None, Eg=None, dEgdT=None, alpha=None):
    """The device at IEC 61853-1's 28 conditions (7 irradiances, 4 cell temperatures).

    Parameters
    ----------
    {cell}
    {temperature}

    Returns
    -------
    dict
        The dict of `mirelka-cli matrix --json`: "rows", each with G [W/m²], Tcell [K] and the
        figures there (Voc [V], Isc [A], Pmax [W], ...), and the temperature coefficients at
        1000 W/m².

    Raises
    ------
    ValueError
        A parameter outside the model, naming it.
    """
    return _mirelka._matrix(S, Jo, Jph, Rs, Rsh, n, T, cells, Eg, dEgdT, alpha)


def fit(v, i, S=1.0, T=300.0, fix=None, sign=None, cells=1, model="one-diode", dark=False, bounds=None):
    """Fits Jo, Jph, Rs, Rsh and n (and the second diode) to measured points.

    Parameters
    ----------
    v : array_like
        Measured voltages. [V]
    i : array_like
        Measured currents, in either sign (`sign`). [A]
    S : float, default 1
        Cell area. [cm²]
    T : float, default 300
        Cell temperature of the measurement. [K]
    fix : dict of str to float, optional
        Parameters held at values, e.g. ``{'n': 1.2}``, in the parameters' units.
    sign : {'generated', 'model'}, optional
        The currents' sign; by default told by the point nearest 0 V.
    cells : int, default 1
        Identical cells in series the curve was measured on, each of area S. [-]
    model : {'one-diode', 'two-diode'}, default 'one-diode'
        The two-diode model adds Jo2 and n2, n <= n2, both within [1, 2] unless `bounds` says
        otherwise.
    dark : bool, default False
        A dark curve: Jph held at 0, currents compared as logarithms, the sign told by the
        trend unless `sign` says. A curve that delivers no power is fitted so, with a note.
    bounds : dict of str to (float, float), optional
        Ranges free parameters are kept in, e.g. ``{'n2': (1, 3)}``, in the parameters' units.

    Returns
    -------
    dict
        The keys of `mirelka-cli fit --json`: S [cm²], Jo [A/cm²], Jph [A/cm²], Rs [ohm],
        Rsh [ohm], n [-], T [K], their standard errors as NAME_err, held, rmse [A],
        max_residual [A], points, sign, converged, figures (of the cells in series), figures_err
        (their standard uncertainties; None for a dark fit) and warnings.

    Raises
    ------
    ValueError
        Points that cannot be fitted or an argument outside its range, naming it.
    KeyboardInterrupt
        Ctrl-C during the fit.
    """
    v = np.asarray(v, dtype=float)
    i = np.asarray(i, dtype=float)
    return _mirelka._fit(v, i, S, T, dict(fix or {}), sign, cells, model, bool(dark),
                         {name: (float(lo), float(hi)) for name, (lo, hi) in (bounds or {}).items()})


@_DOCS
def fit_conditions(curves, S=1.0, T=298.15, fix=None, sign=None, cells=1, Eg=None, dEgdT=None, alpha=None):
    """Fits one device to curves measured at several conditions.

    Parameters
    ----------
    curves : list of (array_like, array_like, float, float)
        Each curve's voltages [V], currents [A], irradiance G [W/m²] and cell temperature [K].
    S : float, default 1
        Cell area. [cm²]
    T : float, default 298.15
        Temperature the fitted parameters hold at. [K]
    fix : dict of str to float, optional
        Parameters held at values, in the parameters' units.
    sign : {'generated', 'model'}, optional
        The currents' sign, as for `fit`.
    cells : int, default 1
        Identical cells in series. [-]
    {temperature_only}

    Returns
    -------
    dict
        The keys of `mirelka-cli fit --conditions --json`: the parameters of one cell at
        1000 W/m² and T (Jo, Jph [A/cm²], Rs, Rsh [ohm], n) with their standard errors, rmse [A]
        over all points, figures of the cells in series at 1000 W/m² and T, figures_err (their
        standard uncertainties), reference,
        temperature (Eg, dEgdT, alpha) and curves (G, T, rmse, max_residual, points, sign and
        file 'curves[k]').

    Raises
    ------
    ValueError
        No curve, or a curve that cannot be fitted (named 'curves[k]').
    KeyboardInterrupt
        Ctrl-C during the fit.
    """
    if not curves:
        raise ValueError('fit_conditions needs at least one curve')
    given = [(np.asarray(v, dtype=float), np.asarray(i, dtype=float), float(G), float(Tcell))
             for v, i, G, Tcell in curves]
    return _mirelka._fit_conditions(given, S, T, dict(fix or {}), sign, cells, Eg, dEgdT, alpha)


def fit_row_header():
    """The header line of the fleet table.

    Returns
    -------
    str
        The columns of `mirelka-cli fit --each`, with the line end; the units are those of
        `fit`'s keys.
    """
    return _mirelka._fit_row_header()


def read_manifest(manifest):
    """The curves a manifest lists, read as `mirelka-cli fit --each` reads them.

    Parameters
    ----------
    manifest : str or os.PathLike
        A CSV file of rows file,G,T (an optional header, '#' comments): each curve's file,
        irradiance [W/m²] and temperature [K].

    Returns
    -------
    list of dict
        One dict a row: file (as written), path (to open, relative to the manifest's folder),
        G [W/m²], T [K] and line.

    Raises
    ------
    ValueError
        A manifest that cannot be read, naming it and the line.
    """
    return _mirelka._read_manifest(str(manifest))


def fit_row(file, G, T, S=1.0, name=None, cells=1):
    """The fleet table's row of the curve in a file, as `mirelka-cli fit --each` writes it.

    Parameters
    ----------
    file : str or os.PathLike
        The measured curve (a text table of V, I points).
    G : float
        Irradiance of the measurement, for Eff. [W/m²]
    T : float
        Cell temperature of the measurement. [K]
    S : float, default 1
        Cell area. [cm²]
    name : str, optional
        What stands for the file in the row (default the path as given).
    cells : int, default 1
        Identical cells in series, each of area S. [-]

    Returns
    -------
    str
        The row, line end included. A file that cannot be read or fitted keeps its row, with its
        message in the error column.
    """
    return _mirelka._fit_row(str(file), str(file) if name is None else name, float(G), float(T),
                             float(S), float(cells))
