# The extension module: the package's own functions (in the modules beside it) are its typed
# surface; its underscored functions are the package's to call.
from typing import Any

__version__: str

def __getattr__(name: str) -> Any: ...
