"""A module, string or array of unlike cells: shaded cells, bypass diodes, reverse breakdown,
strings in series and parallel, solved exactly as `mirelka-cli module` solves them."""

import math

from . import _mirelka
from .lab import _DOCS


def _shade_rows(shade):
    """(string, module, cell, G, Tcell or None) rows from a list of 4- or 5-tuples or a pandas
    DataFrame with the columns cell and G (string, module and Tcell may be left out)."""
    if shade is None:
        return []
    if hasattr(shade, 'columns') and hasattr(shade, 'itertuples'):
        missing = {'cell', 'G'} - set(shade.columns)
        if missing:
            raise ValueError('shade: the DataFrame needs the columns cell and G')
        rows = []
        for row in shade.itertuples(index=False):
            values = row._asdict()
            tcell = values.get('Tcell')
            rows.append((int(values.get('string', 1)), int(values.get('module', 1)), int(values['cell']),
                         float(values['G']), None if tcell is None or math.isnan(tcell) else float(tcell)))
        return rows
    rows = []
    for k, entry in enumerate(shade):
        if len(entry) not in (4, 5):
            raise ValueError(f'shade[{k}]: give (string, module, cell, G) or (string, module, cell, G, Tcell)')
        tcell = entry[4] if len(entry) == 5 else None
        rows.append((int(entry[0]), int(entry[1]), int(entry[2]), float(entry[3]),
                     None if tcell is None else float(tcell)))
    return rows


@_DOCS
def module(cells, substrings, S=0.5, Jo=1e-13, Jph=10e-3, Rs=10.0, Rsh=50e3, n=1.0, T=300.0, Jo2=None, n2=None,
           G=None, Tcell=None, Eg=None, dEgdT=None, alpha=None, bypass=0.5, bypass_diode=None, breakdown_factor=0.0,
           breakdown_voltage=-5.5, breakdown_exp=3.28, modules=1, strings=1, shade=None, operating=False):
    """A module, string or array of unlike cells, solved exactly, with every maximum of power.

    A device of `strings` strings in parallel, each of `modules` modules in series, each of
    `cells` cells in series in substrings bridged by bypass diodes. The seven parameters (with
    Jo2, n2) describe one cell at 1000 W/m² and T; every cell is at G and Tcell unless `shade`
    says otherwise.

    Parameters
    ----------
    cells : int
        Cells in series in one module. [-]
    substrings : int or sequence of int
        A count of substrings that splits the cells evenly, or their sizes in series order. [-]
    {cell}
    Jo2 : float, optional
        Saturation current density of the second diode. [A/cm²]
    n2 : float, optional
        Ideality factor of the second diode (default 2 with Jo2). [-]
    {conditions}
    {temperature_only}
    bypass : float or 'none', default 0.5
        Forward voltage of the ideal bypass diodes; 'none' or None for no diodes. [V]
    bypass_diode : (float, float), optional
        Shockley bypass diodes in place of ideal ones: saturation current IS [A] and ideality N
        [-].
    breakdown_factor : float, default 0
        Fraction of the ohmic current in reverse breakdown after Bishop (0: none). [-]
    breakdown_voltage : float, default -5.5
        Reverse breakdown voltage of a cell. [V]
    breakdown_exp : float, default 3.28
        Avalanche breakdown exponent. [-]
    modules : int, default 1
        Modules in series in a string. [-]
    strings : int, default 1
        Strings in parallel. [-]
    shade : list of tuples or pandas.DataFrame, optional
        Cells under other conditions: rows (string, module, cell, G[, Tcell]) numbered from 1 in
        series order, G in [W/m²] and Tcell in [K], or a DataFrame of those columns (cell and G
        needed).
    operating : bool, default False
        Also give each cell's operating point at the global maximum.

    Returns
    -------
    dict
        The dict of `mirelka-cli module --json`: Voc [V], Isc [A], Pmax [W], FF [-], Eff [%],
        Roc and Rsc [ohm], Vmp [V], Imp [A], maxima, bypass and hottest; the curve's arrays "V"
        [V] and "I" [A] (the model's sign); with operating=True also "operating": each cell's
        string, module, cell, G, Tcell, V, I and P at the global maximum as arrays.

    Raises
    ------
    ValueError
        A parameter outside the model or a shade row that cannot be, naming it.
    """
    if isinstance(bypass, str):
        if bypass != 'none':
            raise ValueError("bypass must be a forward voltage or 'none'")
        bypass = None
    if bypass_diode is not None:
        bypass_diode = (float(bypass_diode[0]), float(bypass_diode[1]))
    if not isinstance(substrings, int):
        substrings = [int(size) for size in substrings]
    result, V, I, cells_at = _mirelka._module(
        int(cells), substrings, S, Jo, Jph, Rs, Rsh, n, T, Jo2, n2, G, Tcell, Eg, dEgdT, alpha,
        None if bypass is None else float(bypass), bypass_diode, breakdown_factor, breakdown_voltage, breakdown_exp,
        int(modules), int(strings), _shade_rows(shade), bool(operating))
    result['V'] = V
    result['I'] = I
    if operating:
        result['operating'] = cells_at
    return result
