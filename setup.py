"""Builds the extension module _mirelka with CMake for `pip install .` (pyproject.toml), with
the project's version from CMakeLists.txt's project(VERSION ...)."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / 'CMakeLists.txt').read_text()
    return re.search(r'project\(\s*Mirelka\s+VERSION\s+([0-9.]+)', text).group(1)


class CMakeBuild(build_ext):
    """Configures the project (tests off) and builds only the extension module's target."""

    def build_extension(self, ext):
        tree = pathlib.Path(self.build_temp).resolve() / 'cmake'
        subprocess.run(['cmake', '-S', str(ROOT), '-B', str(tree), '-DCMAKE_BUILD_TYPE=Release',
                        '-DBUILD_TESTING=OFF', f'-DPython3_EXECUTABLE={sys.executable}'],
                       check=True, stdout=subprocess.DEVNULL)
        jobs = os.environ.get('CMAKE_BUILD_PARALLEL_LEVEL') or str(os.cpu_count() or 1)
        subprocess.run(['cmake', '--build', str(tree), '--target', '_mirelka', '-j', jobs], check=True)
        built = next((tree / 'python' / 'mirelka').glob('_mirelka*' + os.path.splitext(self.get_ext_filename('x'))[1]))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


# Beside CMake's own build/ of a working tree.
(ROOT / 'build-pip').mkdir(exist_ok=True)
setup(
    version=project_version(),
    packages=['mirelka'],
    package_dir={'mirelka': 'python/mirelka'},
    package_data={'mirelka': ['*.pyi', 'py.typed']},
    ext_modules=[Extension('mirelka._mirelka', sources=[])],
    cmdclass={'build_ext': CMakeBuild},
    options={'build': {'build_base': 'build-pip'}, 'egg_info': {'egg_base': 'build-pip'}},
    zip_safe=False,
)
