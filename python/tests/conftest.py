import os
import pathlib

import pytest

import mirelka

# The build tree the package was imported from: build/python/mirelka/__init__.py.
_BUILD = pathlib.Path(mirelka.__file__).resolve().parents[2]


@pytest.fixture(scope='session')
def cli():
    """The path of mirelka-cli (MIRELKA_CLI, else the build tree's)."""
    path = pathlib.Path(os.environ.get('MIRELKA_CLI', _BUILD / 'cli' / 'mirelka-cli'))
    if not path.exists():
        pytest.fail(f'mirelka-cli not found at {path}; build it or set MIRELKA_CLI')
    return str(path)


@pytest.fixture(scope='session')
def source():
    """The source tree (MIRELKA_SOURCE, else two levels above this file)."""
    return pathlib.Path(os.environ.get('MIRELKA_SOURCE', pathlib.Path(__file__).resolve().parents[2]))
