from os import PathLike
from typing import Any

import pandas as pd

def datasheet(Isc: float, Voc: float, Imp: float, Vmp: float, cells: int, alpha_sc: float | None = ...,
              beta_voc: float | None = ..., area: float | None = ..., S: float | None = ..., Eg: float | None = ...,
              dEgdT: float | None = ..., bounds: tuple[float, float] = ...) -> dict[str, Any]: ...
def datasheet_library(path: str | PathLike[str], jobs: int = ...) -> pd.DataFrame: ...
