from os import PathLike
from typing import Any

import numpy as np
from numpy.typing import ArrayLike, NDArray

def translate(v: ArrayLike, i: ArrayLike, from_: tuple[float, float], to: tuple[float, float] | None = ...,
              procedure: int | None = ..., sign: str | None = ..., coefficient_set: dict[str, Any] | None = ...,
              **coefficients: float | None) -> tuple[NDArray[np.float64], NDArray[np.float64], list[str]]: ...
def coefficients(manifest: str | PathLike[str], to: tuple[float, float] = ..., cells: int = ...) -> dict[str, Any]: ...
def curve_figures(v: ArrayLike, i: ArrayLike, sign: str | None = ...) -> dict[str, Any]: ...
