"""Mirelka: the I-V characteristic of solar cells from the one-diode model, solved exactly.

pvlib's single-diode functions (singlediode, i_from_v, v_from_i) and its bishop88 functions with
reverse breakdown (bishop88_i_from_v, bishop88_v_from_i, bishop88_mpp) with pvlib's arguments,
keys and sign, and Mirelka's own lab in its units: exact, curve, matrix, fit, fit_conditions, the
fleet rows fit_row, the translation of measured curves to other conditions (translate,
coefficients), the device from a module's datasheet (datasheet, datasheet_library) and devices
of unlike cells (module)."""

from .datasheet import datasheet, datasheet_library
from .lab import curve, exact, fit, fit_conditions, fit_row, fit_row_header, matrix
from .circuit import module
from .pvlibfunctions import bishop88_i_from_v, bishop88_mpp, bishop88_v_from_i, i_from_v, singlediode, v_from_i
from .translation import coefficients, translate

__all__ = ['singlediode', 'i_from_v', 'v_from_i', 'exact', 'curve', 'matrix', 'fit', 'fit_conditions', 'fit_row',
           'fit_row_header', 'translate', 'coefficients', 'datasheet', 'datasheet_library', 'bishop88_i_from_v',
           'bishop88_v_from_i', 'bishop88_mpp', 'module']
