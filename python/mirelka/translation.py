"""A measured curve moved to other conditions by IEC 60891's procedures 1, 2 and 4, the
coefficients they need determined from a device's curves, and a measured curve's own figures:
`mirelka-cli translate`, `coefficients --json` and `curve --json`, number for number."""

import json

import numpy as np

from . import _mirelka


def translate(v, i, from_, to=None, procedure=None, sign=None, coefficient_set=None, **coefficients):
    """The curve (v, i) measured at from_=(G1, T1) translated to to=(G2, T2) (W/m², K) by
    procedure 1, 2 or 4: (V, I, warnings), I in the sign the points were given in. The
    coefficients are keywords: alpha, beta, alpha_rel, beta_rel, Voc2, Rs, kappa, B1, B2, cells,
    epsilon (procedure 1 needs alpha, beta, Rs, kappa; 2 alpha_rel, beta_rel, Voc2, Rs, kappa,
    B1, B2; 4 alpha, Rs, cells), or coefficient_set, the dict coefficients() returns, which
    gives them and `to` (procedure 2 takes its Rs_prime and kappa_prime; keywords and `to`
    given as well count instead), as `mirelka-cli translate --coefficients`. `sign` as for
    fit(). A missing coefficient, conditions that cannot be, or a translation beyond the range
    of a double raise ValueError with the command line's message, naming the keyword."""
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
    """The translation's coefficients determined from the curves a manifest (CSV rows file,G,T)
    lists, for translating to to=(G, T) a device of `cells` cells in series: the dict of
    `mirelka-cli coefficients --json` (alpha, beta, alpha_rel, beta_rel, Voc2, Rs, kappa,
    Rs_prime, kappa_prime, B1, B2, epsilon, None where not determined, each with its _spread;
    cells, to and notes)."""
    G, T = to
    return json.loads(_mirelka._coefficients_json(str(manifest), (float(G), float(T)), int(cells)))


def curve_figures(v, i, sign=None):
    """The figures of measured points themselves, with no model, as `mirelka-cli curve --json`
    gives them: a dict of points, sign and figures, figures_err (standard uncertainties) and
    figures_points (the points of each local fit), each keyed Isc, Voc, Pmax, Vmp, Imp, FF, Rsc,
    Roc (None where the curve does not give one). `sign` as for fit(). A curve that delivers no
    power or does not reach its maximum power point raises ValueError."""
    v = np.asarray(v, dtype=float)
    i = np.asarray(i, dtype=float)
    return json.loads(_mirelka._curve_figures_json(v, i, sign))
