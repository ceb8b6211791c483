"""The one-diode device whose module reproduces a datasheet, and every module of a CEC module
list: `mirelka-cli datasheet --json` and `mirelka-cli datasheet --each`, number for number."""

from . import _mirelka


def datasheet(Isc, Voc, Imp, Vmp, cells, alpha_sc=None, beta_voc=None, area=None, S=None, Eg=None, dEgdT=None,
              bounds=(0.5, 3.0)):
    """The cell (at 1000 W/m² and 298.15 K) whose module of `cells` in series has exactly the
    datasheet's Isc (A), Voc (V) and maximum power point (Vmp V, Imp A), and with beta_voc (V/K)
    that Voc temperature coefficient under the conditions model (alpha = alpha_sc / Isc, alpha_sc
    in A/K; Eg eV and dEgdT 1/K, silicon's unless given); without beta_voc n is 1. The cell's
    area S (cm²) is S, or area (the module's, m²) over cells, or 1. bounds=(low, high) keeps n per
    cell within them. Returns the dict of the JSON: S, Jo, Jph, Rs, Rsh, n, T, cells, alpha, Eg,
    dEgdT, beta_Voc, figures, notes, command. A datasheet no device reproduces raises ValueError
    with the reason."""
    low, high = bounds
    return _mirelka._datasheet(float(Isc), float(Voc), float(Imp), float(Vmp), int(cells),
                               None if alpha_sc is None else float(alpha_sc),
                               None if beta_voc is None else float(beta_voc),
                               None if area is None else float(area), None if S is None else float(S),
                               None if Eg is None else float(Eg), None if dEgdT is None else float(dEgdT),
                               (float(low), float(high)))


def datasheet_library(path, jobs=0):
    """Every module of a CEC/SAM module list (the file at `path`) with its device, on all
    processors (or `jobs` threads): a pandas DataFrame with the columns Name, Technology, N_s,
    S, Jo, Jph, Rs, Rsh, n, alpha, Isc, Voc, Pmax, error (NaN and the reason for a module that
    has no device)."""
    import pandas as pd

    return pd.DataFrame(_mirelka._datasheet_library(str(path), int(jobs)))
