"""The package as users and their tools see it: its version, its typing stubs (checked against
the module by mypy's stubtest, and used by mypy on a user's code), numpydoc docstrings with
units."""

import inspect
import os
import pathlib
import re
import subprocess
import sys

import pytest

import mirelka

PACKAGE = pathlib.Path(mirelka.__file__).parent


def test_version_is_the_projects(source):
    project = re.search(r'project\(\s*Mirelka\s+VERSION\s+([0-9.]+)', (source / 'CMakeLists.txt').read_text())
    assert mirelka.__version__ == project.group(1)


def test_the_package_is_marked_typed_and_each_module_has_its_stub():
    assert (PACKAGE / 'py.typed').exists()
    for module in PACKAGE.glob('*.py'):
        if not module.name.startswith('_'):  # private modules have no stubs: users call none of them
            assert module.with_suffix('.pyi').exists(), module.name


def _mypy(*args, cwd):
    pytest.importorskip('mypy')
    config = pathlib.Path(cwd) / 'mypy.ini'
    # pandas has no stubs in Debian: it is Any to mypy.
    config.write_text('[mypy]\nignore_missing_imports = True\n')
    return subprocess.run([sys.executable, '-m', *args, '--config-file' if args[0] == 'mypy' else '--mypy-config-file',
                           str(config)], cwd=cwd, capture_output=True, text=True,
                          env=_environment())


def _environment():
    # A clean environment for mypy, but a sanitized build's runtimes (preloaded into this
    # interpreter) must be preloaded into the child too, or the extension cannot be imported.
    kept = {name: value for name, value in os.environ.items()
            if name in ('LD_PRELOAD', 'ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS')}
    return {**kept, 'PYTHONPATH': str(PACKAGE.parent), 'PATH': '/usr/bin:/bin'}


def test_stubs_match_the_module(tmp_path):
    run = _mypy('mypy.stubtest', 'mirelka', cwd=tmp_path)
    assert run.returncode == 0, run.stdout + run.stderr


USER_CODE = '''
import numpy as np
import mirelka

points = mirelka.singlediode(6.0, 1e-10, 0.35, 400.0, 1.6)
power: float = points['p_mp']
current: float = mirelka.i_from_v(10.0, 6.0, 1e-10, 0.35, 400.0, 1.6)
currents = mirelka.i_from_v(np.linspace(0, 40, 5), 6.0, 1e-10, 0.35, 400.0, 1.6)
first: float = float(currents[0])
version: str = mirelka.__version__
v, i = mirelka.curve(Jph=0.03)
fitted = mirelka.fit(v, i, S=0.5, T=300.0, fix={'n': 1.2})
'''


MISTAKES = [
    ("wrong: str = mirelka.i_from_v(10.0, 6.0, 1e-10, 0.35, 400.0, 1.6)", 'Incompatible types in assignment'),
    ("mirelka.fit(v, i, S='half')", 'Argument "S" to "fit" has incompatible type "str"'),
    ("mirelka.exact(Jpj=0.03)", 'Unexpected keyword argument "Jpj" for "exact"'),
]


def test_mypy_checks_user_code_with_the_stubs(tmp_path):
    # One run over a correct file and a file per mistake, each mistake reported on its own file.
    (tmp_path / 'user.py').write_text(USER_CODE)
    for k, (mistake, _) in enumerate(MISTAKES):
        (tmp_path / f'mistake{k}.py').write_text(USER_CODE + mistake + '\n')
    run = _mypy('mypy', 'user.py', *(f'mistake{k}.py' for k in range(len(MISTAKES))), cwd=tmp_path)
    lines = run.stdout.splitlines()
    assert not [line for line in lines if line.startswith('user.py')], run.stdout
    for k, (_, message) in enumerate(MISTAKES):
        found = [line for line in lines if line.startswith(f'mistake{k}.py')]
        assert len(found) == 1 and message in found[0], run.stdout


PUBLIC = [name for name in mirelka.__all__]


@pytest.mark.parametrize('name', PUBLIC)
def test_public_functions_have_numpydoc_sections_and_units(name):
    function = getattr(mirelka, name)
    doc = inspect.getdoc(function)
    assert doc and '\nReturns\n-------\n' in doc, name
    parameters = list(inspect.signature(function).parameters)
    if parameters:
        assert '\nParameters\n----------\n' in doc, name
        for parameter in parameters:
            # A line of its own, or of a few read together ("from_, step, to : float").
            assert re.search(rf'^\**(\w+, )*{parameter}\b.*:', doc, re.M), (name, parameter)
        # Quantities carry their units in brackets, as pvlib writes them.
        assert re.search(r'\[(A|V|W|ohm|K|W/m²|cm²|A/cm²|m²|A/K|V/K|eV|1/K|%|-)\]', doc), name
