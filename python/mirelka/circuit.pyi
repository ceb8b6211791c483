from collections.abc import Sequence
from typing import Any

def module(cells: int, substrings: int | Sequence[int], S: float = ..., Jo: float = ..., Jph: float = ...,
           Rs: float = ..., Rsh: float = ..., n: float = ..., T: float = ..., Jo2: float | None = ...,
           n2: float | None = ..., G: float | None = ..., Tcell: float | None = ..., Eg: float | None = ...,
           dEgdT: float | None = ..., alpha: float | None = ..., bypass: float | str | None = ...,
           bypass_diode: tuple[float, float] | None = ..., breakdown_factor: float = ...,
           breakdown_voltage: float = ..., breakdown_exp: float = ..., modules: int = ..., strings: int = ...,
           shade: Any = ..., operating: bool = ...) -> dict[str, Any]: ...
