"""A measured curve moved to other conditions by IEC 60891's procedures 1, 2 and 4, and the
coefficients they need determined from a device's curves: `mirelka-cli translate` and
`mirelka-cli coefficients --json`, number for number."""

import numpy as np

from . import _mirelka


def translate(v, i, from_, to, procedure, sign=None, **coefficients):
    """The curve (v, i) measured at from_=(G1, T1) translated to to=(G2, T2) (W/m², K) by
    procedure 1, 2 or 4: (V, I, warnings), I in the sign the points were given in. The
    coefficients are keywords: {coefficients}, epsilon (V, default {epsilon}; {needed}).
    `sign` as for fit(). A missing coefficient or conditions that cannot be raise ValueError
    with the command line's message, a keyword that is no coefficient TypeError."""
    v = np.asarray(v, dtype=float)
    i = np.asarray(i, dtype=float)
    given = {name.replace('_', '-'): float(value) for name, value in coefficients.items()
             if value is not None}
    G1, T1 = from_
    G2, T2 = to
    V, I, warnings = _mirelka._translate(v, i, (float(G1), float(T1)), (float(G2), float(T2)),
                                         int(procedure), given, sign)
    return V, I, warnings


if translate.__doc__:  # none under python -OO
    translate.__doc__ = translate.__doc__.format(
        coefficients=', '.join(_mirelka._COEFFICIENTS), epsilon=_mirelka._DEFAULT_EPSILON,
        needed='; '.join(f"procedure {p} needs {', '.join(names)}"
                         for p, names in _mirelka._NEEDED_COEFFICIENTS.items()))


def coefficients(manifest, to=(1000.0, 298.15)):
    """The translation's coefficients determined from the curves a manifest (CSV rows file,G,T)
    lists, for translating to to=(G, T): the dict of `mirelka-cli coefficients --json` (alpha,
    beta, alpha_rel, beta_rel, Rs, kappa, B1, B2, None where not determined, each with its
    _spread, and notes)."""
    G, T = to
    return _mirelka._coefficients(str(manifest), (float(G), float(T)))
