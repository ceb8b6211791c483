from typing import overload

import numpy as np
import pandas as pd
from numpy.typing import ArrayLike, NDArray

METHODS: tuple[str, ...]

class UnknownMethodError(ValueError, NotImplementedError): ...

# Numbers are array-like too: the first overload that matches gives the type.
@overload
def singlediode(  # type: ignore[misc]
    photocurrent: float, saturation_current: float, resistance_series: float, resistance_shunt: float,
    nNsVth: float, method: str = ...) -> dict[str, float]: ...
@overload
def singlediode(
    photocurrent: ArrayLike, saturation_current: ArrayLike, resistance_series: ArrayLike,
    resistance_shunt: ArrayLike, nNsVth: ArrayLike,
    method: str = ...) -> pd.DataFrame | dict[str, NDArray[np.float64]]: ...
@overload
def i_from_v(  # type: ignore[misc]
    voltage: float, photocurrent: float, saturation_current: float, resistance_series: float,
    resistance_shunt: float, nNsVth: float, method: str = ...) -> float: ...
@overload
def i_from_v(
    voltage: ArrayLike, photocurrent: ArrayLike, saturation_current: ArrayLike, resistance_series: ArrayLike,
    resistance_shunt: ArrayLike, nNsVth: ArrayLike, method: str = ...) -> NDArray[np.float64]: ...
@overload
def v_from_i(  # type: ignore[misc]
    current: float, photocurrent: float, saturation_current: float, resistance_series: float,
    resistance_shunt: float, nNsVth: float, method: str = ...) -> float: ...
@overload
def v_from_i(
    current: ArrayLike, photocurrent: ArrayLike, saturation_current: ArrayLike, resistance_series: ArrayLike,
    resistance_shunt: ArrayLike, nNsVth: ArrayLike, method: str = ...) -> NDArray[np.float64]: ...
