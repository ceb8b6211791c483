"""A measured curve moved to other conditions by IEC 60891's procedures 1, 2 and 4, and the
coefficients they need determined from a device's curves: `mirelka-cli translate` and
`mirelka-cli coefficients --json`, number for number."""

import json

import numpy as np

from . import _mirelka


def translate(v, i, from_, to, procedure, sign=None, **coefficients):
    """A measured curve translated to other conditions by IEC 60891's procedure 1, 2 or 4.

    Parameters
    ----------
    v : array_like
        Measured voltages. [V]
    i : array_like
        Measured currents. [A]
    from_ : (float, float)
        Irradiance [W/m²] and cell temperature [K] of the measurement.
    to : (float, float)
        Irradiance [W/m²] and cell temperature [K] to translate to.
    procedure : {1, 2, 4}
        The procedure.
    sign : {'generated', 'model'}, optional
        The currents' sign, as for `fit`.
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
        A missing coefficient or conditions that cannot be, with the command line's message.
    """
    v = np.asarray(v, dtype=float)
    i = np.asarray(i, dtype=float)
    given = {name.replace('_', '-'): float(value) for name, value in coefficients.items()
             if value is not None}
    G1, T1 = from_
    G2, T2 = to
    V, I, warnings = _mirelka._translate(v, i, (float(G1), float(T1)), (float(G2), float(T2)),
                                         int(procedure), given, sign)
    return V, I, warnings


def coefficients(manifest, to=(1000.0, 298.15)):
    """The translation's coefficients determined from the curves a manifest lists.

    Parameters
    ----------
    manifest : str or os.PathLike
        A CSV file of rows file,G,T: each curve's file, irradiance [W/m²] and temperature [K].
    to : (float, float), default (1000, 298.15)
        Irradiance [W/m²] and cell temperature [K] the coefficients translate to.

    Returns
    -------
    dict
        The dict of `mirelka-cli coefficients --json`: alpha [A/K], beta [V/K], alpha_rel and
        beta_rel [1/K], Rs [ohm], kappa [ohm/K], B1, B2 [-] (None where not determined), each
        with its _spread, and notes.

    Raises
    ------
    ValueError
        A manifest or curve that cannot be read, naming it.
    """
    G, T = to
    return json.loads(_mirelka._coefficients_json(str(manifest), (float(G), float(T))))
