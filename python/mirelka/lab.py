"""Mirelka's own functions, in its units (S cm², Jo and Jph A/cm², Rs and Rsh Ω, T K) and with
its current sign (negative while the cell delivers power): the exact figures, the exact curve,
the fit of a measured curve and the fleet's rows. The dicts hold what `mirelka-cli --exact
--json` and `mirelka-cli fit --json` print, number for number."""

import json

import numpy as np

from . import _mirelka


def exact(S=0.5, Jo=1e-13, Jph=10e-3, Rs=10.0, Rsh=50e3, n=1.0, T=300.0, G=None, Tcell=None,
          cells=None, Eg=None, dEgdT=None, alpha=None, from_=None, step=None, to=None, Jo2=None,
          n2=None):
    """The exact figures: Voc, Isc, Pmax, FF (None for a dark cell), Eff, Roc, Rsc, Vmp, Imp,
    the number of points of the curve from_, step, to (default the grid search's range) and
    mode "exact". The seven parameters describe one cell at 1000 W/m² and T; G (W/m²), Tcell
    (K) and cells (in series) put it to other conditions, Eg, dEgdT and alpha say how it
    follows temperature; with any of them the dict adds "conditions" (the conditions and the
    translated cell). Jo2 (A/cm²) and n2 add the two-diode model's second diode (the dict then
    holds them). A "warnings" list comes when there is something to warn of."""
    return json.loads(_mirelka._exact_json(S, Jo, Jph, Rs, Rsh, n, T, G, Tcell, cells, Eg, dEgdT,
                                           alpha, from_, step, to, Jo2, n2))


def curve(S=0.5, Jo=1e-13, Jph=10e-3, Rs=10.0, Rsh=50e3, n=1.0, T=300.0, G=None, Tcell=None,
          cells=None, Eg=None, dEgdT=None, alpha=None, from_=None, step=None, to=None):
    """The exact curve as two arrays (V, I), from from_ by step to to (default -0.2 V by 1 mV to
    0.8 V, or to the first step at or beyond Voc when that is higher); I in the model's sign.
    The conditions as for exact()."""
    return _mirelka._curve(S, Jo, Jph, Rs, Rsh, n, T, G, Tcell, cells, Eg, dEgdT, alpha, from_,
                           step, to)


def matrix(S=0.5, Jo=1e-13, Jph=10e-3, Rs=10.0, Rsh=50e3, n=1.0, T=300.0, cells=None, Eg=None,
           dEgdT=None, alpha=None):
    """The device at IEC 61853-1's 28 conditions (7 irradiances, 4 cell temperatures): the dict
    of `mirelka-cli matrix --json` ("rows", each G, Tcell and the figures there, and the
    temperature coefficients at 1000 W/m²). The parameters as for exact()."""
    return json.loads(_mirelka._matrix_json(S, Jo, Jph, Rs, Rsh, n, T, cells, Eg, dEgdT, alpha))


def fit(v, i, S=1.0, T=300.0, fix=None, sign=None, cells=1, model="one-diode", dark=False, bounds=None):
    """Fits Jo, Jph, Rs, Rsh and n to the measured points (v, i): the keys of `mirelka-cli fit
    --json` (the parameters, their standard errors as NAME_err, held, rmse, max_residual,
    points, sign, converged, figures, figures_err: the figures' standard uncertainties, None
    for a dark fit, warnings). `fix` holds parameters at values
    ({'n': 1.2}); `sign` is 'generated' or 'model' (default: told by the point nearest 0 V);
    `cells` in series, each of area S, make the figures' Eff that of all of them. `model` is
    'one-diode' or 'two-diode' (adds Jo2 and n2, n <= n2, both within [1, 2] unless `bounds`
    says otherwise: {'n2': (1, 3)}); `dark=True` fits a dark curve (Jph 0, currents compared as
    logarithms, the sign told by the trend unless `sign` says; a curve that delivers no power is
    fitted so too, with a note): as `fit --model --dark --bounds`. A fit that runs away (Rs
    beyond 1e12 ohm, an RMSE or figure that is not a number) raises ValueError."""
    v = np.asarray(v, dtype=float)
    i = np.asarray(i, dtype=float)
    return json.loads(_mirelka._fit_json(v, i, S, T, dict(fix or {}), sign, cells, model, bool(dark),
                                         {name: (float(lo), float(hi)) for name, (lo, hi) in (bounds or {}).items()}))


def fit_conditions(curves, S=1.0, T=298.15, fix=None, sign=None, cells=1, Eg=None, dEgdT=None, alpha=None):
    """Fits one device to curves measured at several conditions: `curves` is a list of
    (v, i, G, Tcell), each curve's points with its irradiance (W/m²) and cell temperature (K).
    Returns the keys of `mirelka-cli fit --conditions --json`: the parameters of one cell at
    1000 W/m² and T with their standard errors, rmse over all points, figures of the `cells`
    cells in series at 1000 W/m² and T and their standard uncertainties (figures_err), reference, temperature (Eg, dEgdT, alpha, as `exact`
    takes them) and curves (G, T, rmse, max_residual, points, sign and file, 'curves[k]')."""
    if not curves:
        raise ValueError('fit_conditions needs at least one curve')
    given = [(np.asarray(v, dtype=float), np.asarray(i, dtype=float), float(G), float(Tcell))
             for v, i, G, Tcell in curves]
    return json.loads(_mirelka._fit_conditions_json(given, S, T, dict(fix or {}), sign, cells, Eg, dEgdT, alpha))


def fit_row_header():
    """The header line of the fleet table, with its line end."""
    return _mirelka._fit_row_header()


def fit_row(file, G, T, S=1.0, name=None, cells=1):
    """The fleet table's row of the curve in `file`, fitted at temperature T with area S: the
    row `mirelka-cli fit --each` writes, line end included. `name` stands for the file in the
    row (default the path as given); Eff is at G, over `cells` cells of area S in series. A file
    that cannot be read or fitted keeps its row, with its message in the error column."""
    return _mirelka._fit_row(str(file), str(file) if name is None else name, float(G), float(T),
                             float(S), float(cells))
