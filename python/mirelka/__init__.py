"""Mirelka: the I-V characteristic of solar cells from the one-diode model, solved exactly.

pvlib's single-diode functions (singlediode, i_from_v, v_from_i) with pvlib's arguments, keys
and sign, and Mirelka's own lab in its units: exact, curve, matrix, fit, fit_conditions, the fleet rows fit_row, and the
translation of measured curves to other conditions (translate, coefficients), and the device from a
module's datasheet (datasheet, datasheet_library)."""

from .datasheet import datasheet, datasheet_library
from .lab import curve, exact, fit, fit_conditions, fit_row, fit_row_header, matrix
from .pvlibfunctions import i_from_v, singlediode, v_from_i
from .translation import coefficients, translate

__all__ = ['singlediode', 'i_from_v', 'v_from_i', 'exact', 'curve', 'matrix', 'fit', 'fit_conditions', 'fit_row',
           'fit_row_header', 'translate', 'coefficients', 'datasheet', 'datasheet_library']
