from collections.abc import Iterable, Mapping
from os import PathLike
from typing import Any

import numpy as np
from numpy.typing import ArrayLike, NDArray

def exact(S: float = ..., Jo: float = ..., Jph: float = ..., Rs: float = ..., Rsh: float = ..., n: float = ...,
          T: float = ..., G: float | None = ..., Tcell: float | None = ..., cells: float | None = ...,
          Eg: float | None = ..., dEgdT: float | None = ..., alpha: float | None = ..., from_: float | None = ...,
          step: float | None = ..., to: float | None = ..., Jo2: float | None = ...,
          n2: float | None = ...) -> dict[str, Any]: ...
def curve(S: float = ..., Jo: float = ..., Jph: float = ..., Rs: float = ..., Rsh: float = ..., n: float = ...,
          T: float = ..., G: float | None = ..., Tcell: float | None = ..., cells: float | None = ...,
          Eg: float | None = ..., dEgdT: float | None = ..., alpha: float | None = ..., from_: float | None = ...,
          step: float | None = ...,
          to: float | None = ...) -> tuple[NDArray[np.float64], NDArray[np.float64]]: ...
def matrix(S: float = ..., Jo: float = ..., Jph: float = ..., Rs: float = ..., Rsh: float = ..., n: float = ...,
           T: float = ..., cells: float | None = ..., Eg: float | None = ..., dEgdT: float | None = ...,
           alpha: float | None = ...) -> dict[str, Any]: ...
def fit(v: ArrayLike, i: ArrayLike, S: float = ..., T: float = ..., fix: Mapping[str, float] | None = ...,
        sign: str | None = ..., cells: int = ..., model: str = ..., dark: bool = ...,
        bounds: Mapping[str, tuple[float, float]] | None = ...) -> dict[str, Any]: ...
def fit_conditions(curves: Iterable[tuple[ArrayLike, ArrayLike, float, float]], S: float = ..., T: float = ...,
                   fix: Mapping[str, float] | None = ..., sign: str | None = ..., cells: int = ...,
                   Eg: float | None = ..., dEgdT: float | None = ..., alpha: float | None = ...) -> dict[str, Any]: ...
def fit_row_header() -> str: ...
def fit_row(file: str | PathLike[str], G: float, T: float, S: float = ..., name: str | None = ...,
            cells: int = ...) -> str: ...
def read_manifest(manifest: str | PathLike[str]) -> list[dict[str, Any]]: ...
