"""A measured curve moved to other conditions by IEC 60891's procedures 1, 2 and 4, the
coefficients they need determined from a device's curves, and a measured curve's own figures:
`mirelka-cli translate`, `coefficients --json` and `curve --json`, number for number."""

import json

import numpy as np

from . import _mirelka


def translate(v, i, from_, to=None, procedure=None, sign=None, coefficient_set=None, **coefficients):
    """A measured curve translated to other conditions by IEC 60891's procedure 1, 2 or 4.

    Parameters
    ----------
    v : array_like
        Measured voltages. [V]
    i : array_like
        Measured currents. [A]
    from_ : (float, float)
        Irradiance [W/m²] and cell temperature [K] of the measurement.
    to : (float, float), optional
        Irradiance [W/m²] and cell temperature [K] to translate to; taken from
        `coefficient_set` when not given.
    procedure : {1, 2, 4}
        The procedure.
    sign : {'generated', 'model'}, optional
        The currents' sign, as for `fit`.
    coefficient_set : dict, optional
        The dict `coefficients` returns: it gives the coefficients and `to` (procedure 2 takes
        its Rs_prime and kappa_prime), as `mirelka-cli translate --coefficients` does; keywords
        and `to` given as well count instead.
    **coefficients : float
        alpha [A/K], beta [V/K], alpha_rel and beta_rel [1/K], Voc2 [V], Rs [ohm], kappa
        [ohm/K], B1, B2 [-], cells [-], epsilon [V]. Procedure 1 needs alpha, beta, Rs, kappa;
        2 alpha_rel, beta_rel, Voc2, Rs, kappa, B1, B2; 4 alpha, Rs, cells.

    Returns
    -------
    V : numpy.ndarray
        Translated voltages. [V]
    I : numpy.ndarray
        Translated currents, in the sign the points were given in. [A]
    warnings : list of str
        What the translation warns of.

    Raises
    ------
    ValueError
        A missing coefficient, conditions that cannot be, or a translation beyond the range of a
        double, naming the keyword.
    """
    if procedure is None:
        raise ValueError('procedure must be 1, 2 or 4')
    v = np.asarray(v, dtype=float)
    i = np.asarray(i, dtype=float)
    given = {name.replace('_', '-'): float(value) for name, value in coefficients.items()
             if value is not None}
    G1, T1 = from_
    target = None if to is None else (float(to[0]), float(to[1]))
    found = None if coefficient_set is None else json.dumps(coefficient_set)
    V, I, warnings = _mirelka._translate(v, i, (float(G1), float(T1)), target, int(procedure), given, sign, found)
    return V, I, warnings


def coefficients(manifest, to=(1000.0, 298.15), cells=1):
    """The translation's coefficients determined from the curves a manifest lists.

    Parameters
    ----------
    manifest : str or os.PathLike
        A CSV file of rows file,G,T: each curve's file, irradiance [W/m²] and temperature [K].
    to : (float, float), default (1000, 298.15)
        Irradiance [W/m²] and cell temperature [K] the coefficients translate to.
    cells : int, default 1
        Cells in series in the device. [-]

    Returns
    -------
    dict
        The dict of `mirelka-cli coefficients --json`: alpha [A/K], beta [V/K], alpha_rel and
        beta_rel [1/K], Voc2 [V], Rs [ohm], kappa [ohm/K], Rs_prime [ohm], kappa_prime [ohm/K],
        B1, B2 [-], epsilon [V] (None where not determined), each with its _spread; cells, to
        and notes.

    Raises
    ------
    ValueError
        A manifest or curve that cannot be read, naming it.
    """
    G, T = to
    return json.loads(_mirelka._coefficients_json(str(manifest), (float(G), float(T)), int(cells)))


def curve_figures(v, i, sign=None):
    """The figures of measured points themselves, with no model, by local fits.

    Parameters
    ----------
    v : array_like
        Measured voltages. [V]
    i : array_like
        Measured currents. [A]
    sign : {'generated', 'model'}, optional
        The currents' sign, as for `fit`.

    Returns
    -------
    dict
        As `mirelka-cli curve --json`: points, sign, and figures, figures_err (standard
        uncertainties) and figures_points (the points of each local fit), each keyed Isc [A],
        Voc [V], Pmax [W], Vmp [V], Imp [A], FF [-], Rsc [ohm], Roc [ohm] (None where the curve
        does not give one).

    Raises
    ------
    ValueError
        A curve that delivers no power or does not reach its maximum power point.
    """
    v = np.asarray(v, dtype=float)
    i = np.asarray(i, dtype=float)
    return json.loads(_mirelka._curve_figures_json(v, i, sign))
