"""The one-diode device whose module reproduces a datasheet, and every module of a CEC module
list: `mirelka-cli datasheet --json` and `mirelka-cli datasheet --each`, number for number."""

from . import _mirelka


def datasheet(Isc, Voc, Imp, Vmp, cells, alpha_sc=None, beta_voc=None, area=None, S=None, Eg=None, dEgdT=None,
              bounds=(0.5, 3.0)):
    """The one-diode cell whose module of `cells` in series reproduces a datasheet.

    With beta_voc the cell also has that Voc temperature coefficient under the conditions model
    (alpha = alpha_sc / Isc; Eg and dEgdT silicon's unless given); without it n is 1.

    Parameters
    ----------
    Isc : float
        Short-circuit current. [A]
    Voc : float
        Open-circuit voltage. [V]
    Imp : float
        Current at the maximum power point. [A]
    Vmp : float
        Voltage at the maximum power point. [V]
    cells : int
        Cells in series. [-]
    alpha_sc : float, optional
        Temperature coefficient of Isc. [A/K]
    beta_voc : float, optional
        Temperature coefficient of Voc. [V/K]
    area : float, optional
        The module's area; the cell's is area / cells. [m²]
    S : float, optional
        The cell's area (default from area, or 1). [cm²]
    Eg : float, optional
        Band gap. [eV]
    dEgdT : float, optional
        Relative change of the band gap with temperature. [1/K]
    bounds : (float, float), default (0.5, 3.0)
        Range n per cell is kept in. [-]

    Returns
    -------
    dict
        S [cm²], Jo and Jph [A/cm²], Rs and Rsh [ohm], n [-], T [K] (the cell at 1000 W/m² and
        298.15 K), cells, alpha [1/K], Eg [eV], dEgdT [1/K], beta_Voc [V/K], figures, notes and
        command.

    Raises
    ------
    ValueError
        A datasheet no device reproduces, with the reason.
    """
    low, high = bounds
    return _mirelka._datasheet(float(Isc), float(Voc), float(Imp), float(Vmp), int(cells),
                               None if alpha_sc is None else float(alpha_sc),
                               None if beta_voc is None else float(beta_voc),
                               None if area is None else float(area), None if S is None else float(S),
                               None if Eg is None else float(Eg), None if dEgdT is None else float(dEgdT),
                               (float(low), float(high)))


def datasheet_library(path, jobs=0):
    """Every module of a CEC/SAM module list with its device, on all processors.

    Parameters
    ----------
    path : str or os.PathLike
        The module list (CSV).
    jobs : int, default 0
        Threads; 0 for one per processor.

    Returns
    -------
    pandas.DataFrame
        The columns Name, Technology, N_s, S [cm²], Jo and Jph [A/cm²], Rs and Rsh [ohm],
        n [-], alpha [1/K], Isc [A], Voc [V], Pmax [W] and error (NaN and the reason for a
        module that has no device).

    Raises
    ------
    ValueError
        A list that cannot be read.
    KeyboardInterrupt
        Ctrl-C while the list is worked through.
    """
    import pandas as pd

    return pd.DataFrame(_mirelka._datasheet_library(str(path), int(jobs)))
