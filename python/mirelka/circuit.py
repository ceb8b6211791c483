"""A module, string or array of unlike cells: shaded cells, bypass diodes, reverse breakdown,
strings in series and parallel, solved exactly as `mirelka-cli module` solves them."""

import json
import math

from . import _mirelka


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


def module(cells, substrings, S=0.5, Jo=1e-13, Jph=10e-3, Rs=10.0, Rsh=50e3, n=1.0, T=300.0, Jo2=None, n2=None,
           G=None, Tcell=None, Eg=None, dEgdT=None, alpha=None, bypass=0.5, bypass_diode=None, breakdown_factor=0.0,
           breakdown_voltage=-5.5, breakdown_exp=3.28, modules=1, strings=1, shade=None, operating=False):
    """A device of `strings` strings in parallel, each of `modules` modules in series, each of
    `cells` cells in series in `substrings` (a count that splits them evenly, or their sizes in
    series order) bridged by bypass diodes: ideal ones of forward voltage `bypass` (V; 'none' or
    None: no diodes) or Shockley ones `bypass_diode` = (IS in A, N). The seven parameters (with
    Jo2, n2) describe one cell at 1000 W/m² and T in Mirelka's units; every cell is at G (W/m²)
    and Tcell (K) unless `shade` says otherwise: [(string, module, cell, G[, Tcell]), …] numbered
    from 1 in series order, or a DataFrame of those columns. Reverse breakdown after Bishop:
    breakdown_factor (0: none), breakdown_voltage (V), breakdown_exp.

    Returns the dict of `mirelka-cli module --json` (Voc, Isc, Pmax, FF, Eff, Roc, Rsc, Vmp, Imp,
    maxima, bypass, hottest) with the curve's arrays "V" and "I" (the model's sign); with
    operating=True also "operating", each cell's string, module, cell, G, Tcell, V, I and P at the
    global maximum as arrays."""
    if isinstance(bypass, str):
        if bypass != 'none':
            raise ValueError("bypass must be a forward voltage or 'none'")
        bypass = None
    if bypass_diode is not None:
        bypass_diode = (float(bypass_diode[0]), float(bypass_diode[1]))
    if not isinstance(substrings, int):
        substrings = [int(size) for size in substrings]
    text, V, I, cells_at = _mirelka._module_json(
        int(cells), substrings, S, Jo, Jph, Rs, Rsh, n, T, Jo2, n2, G, Tcell, Eg, dEgdT, alpha,
        None if bypass is None else float(bypass), bypass_diode, breakdown_factor, breakdown_voltage, breakdown_exp,
        int(modules), int(strings), _shade_rows(shade), bool(operating))
    result = json.loads(text)
    result['V'] = V
    result['I'] = I
    if operating:
        result['operating'] = cells_at
    return result
