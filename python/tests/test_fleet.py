"""examples/fleet_fit.py on a local Dask cluster of two worker processes against `mirelka-cli fit
--each`: the same table byte for byte, each row the fit of its curve at its own T, a broken file
keeping its row."""

import json
import os
import subprocess
import sys

import numpy as np
import pytest

import mirelka


@pytest.fixture
def fleet(tmp_path):
    """A manifest of three curves of one module of 2 cells, a comment and a file too short to fit."""
    (tmp_path / 'curves').mkdir()
    rng = np.random.default_rng(11)
    manifest = ['file,G,T']
    for k, (G, T) in enumerate([(1000, 298.15), (812.5, 310.0), (600, 321.5)]):
        V, I = mirelka.curve(S=4.0, Jo=2e-12, Jph=0.03 * G / 1000, Rs=0.4, Rsh=3000.0, n=1.2, T=T,
                             from_=-0.1, step=0.01, to=0.72)
        i = -I + rng.normal(0, 2e-4, I.size)
        rows = ''.join(f'{a!r},{b!r}\n' for a, b in zip((2 * V).tolist(), i.tolist()))
        (tmp_path / 'curves' / f'c{k}.csv').write_text('V,I\n' + rows)
        manifest.append(f'curves/c{k}.csv,{G},{T}')
    (tmp_path / 'curves' / 'short.csv').write_text('V,I\n0,1\n0.1,0.9\n')
    manifest[2:2] = ['# a comment', 'curves/short.csv,700,300']
    (tmp_path / 'fleet.csv').write_text('\n'.join(manifest) + '\n')
    return tmp_path


def test_fleet_rows_are_the_command_lines(fleet, source, cli):
    done = subprocess.run(
        [sys.executable, str(source / 'examples' / 'fleet_fit.py'), str(fleet / 'fleet.csv'), '--S', '4',
         '--cells', '2', '--workers', '2'],
        capture_output=True, text=True, timeout=300, env=os.environ | {'PYTHONPATH': os.pathsep.join(sys.path)})
    assert done.returncode == 0, done.stderr
    each = subprocess.run([cli, 'fit', '--each', str(fleet / 'fleet.csv'), '--S', '4', '--cells', '2', '--jobs', '2',
                           '--quiet'], capture_output=True, text=True, timeout=300)
    assert each.returncode == 0, each.stderr
    assert done.stdout == each.stdout

    lines = done.stdout.splitlines()
    assert lines[0] == 'file,G,T,Jo,Jph,Rs,Rsh,n,rmse,max_residual,Voc,Isc,Pmax,FF,Eff,error'
    assert len(lines) == 5
    assert lines[2] == ('curves/short.csv,700,300' + ',' * 13 +
                        f'{fleet / "curves" / "short.csv"}: only 2 points; a fit needs at least 6')
    header = lines[0].split(',')
    for line in lines[1:2] + lines[3:]:
        row = dict(zip(header, line.split(',')))
        assert row['error'] == ''
        # The fit of the file alone at the row's T, and the efficiency at the row's G over both cells.
        alone = json.loads(subprocess.run([cli, 'fit', str(fleet / row['file']), '--S', '4', '--T', row['T'],
                                           '--cells', '2', '--json'], capture_output=True, text=True, check=True).stdout)
        for name in ('Jo', 'Jph', 'Rs', 'Rsh', 'n', 'rmse', 'max_residual'):
            assert float(row[name]) == alone[name], name
        for name in ('Voc', 'Isc', 'Pmax', 'FF'):
            assert float(row[name]) == alone['figures'][name], name
        G = float(row['G'])
        assert float(row['Eff']) == pytest.approx(float(row['Pmax']) / (G * 1e-4 * 4 * 2) * 100, rel=1e-14)
        assert mirelka.fit_row(fleet / row['file'], G, float(row['T']), S=4.0, name=row['file'],
                               cells=2) == line + '\n'


def test_cells(fleet, cli):
    """fit(cells=N) is `fit FILE --cells N`: one cell's parameters, fitted to the voltages / N, and
    the figures of the N cells in series."""
    data = np.loadtxt(fleet / 'curves' / 'c0.csv', delimiter=',', skiprows=1)
    two = mirelka.fit(data[:, 0], data[:, 1], S=4.0, T=298.15, cells=2)
    cli_two = json.loads(subprocess.run([cli, 'fit', str(fleet / 'curves' / 'c0.csv'), '--S', '4', '--T', '298.15',
                                         '--cells', '2', '--json'], capture_output=True, text=True,
                                        check=True).stdout)
    assert two == cli_two
    one = mirelka.fit(data[:, 0] / 2, data[:, 1], S=4.0, T=298.15)
    for name in ('Jo', 'Jph', 'Rs', 'Rsh', 'n', 'rmse'):
        assert two[name] == one[name], name
    assert two['cells'] == 2 and 'cells' not in one
    assert two['figures']['Voc'] == 2 * one['figures']['Voc']
    assert two['figures']['Eff'] == pytest.approx(one['figures']['Eff'], rel=1e-14)
    for bad in (0, 1.5, -2):
        with pytest.raises(ValueError, match='cells must be a whole number'):
            mirelka.fit(data[:, 0], data[:, 1], S=4.0, cells=bad)
        with pytest.raises(ValueError, match='cells must be a whole number'):
            mirelka.fit_row(fleet / 'curves' / 'c0.csv', 1000, 300, cells=bad)


def test_manifest_errors(tmp_path, source):
    (tmp_path / 'fleet.csv').write_text('file,G,T\na.csv,1000\n')
    for options, message in [([], f'{tmp_path / "fleet.csv"}:2: a row needs a file, an irradiance G and a temperature T'),
                             (['--cells', '0'], 'cells must be a whole number from 1 to 1000000')]:
        done = subprocess.run([sys.executable, str(source / 'examples' / 'fleet_fit.py'), str(tmp_path / 'fleet.csv'),
                               '--S', '1'] + options, capture_output=True, text=True, timeout=60,
                              env=os.environ | {'PYTHONPATH': os.pathsep.join(sys.path)})
        assert done.returncode == 1
        assert done.stderr == f'fleet_fit.py: {message}\n'


def test_read_manifest_is_the_command_lines(tmp_path):
    """The package reads a manifest as `fit --each` does: header, comments, a quoted name with a
    comma, paths beside the manifest; a bad row names the manifest and its line."""
    (tmp_path / 'm.csv').write_text('file,G,T\n# the first module\n"a,1.csv",800,318.15\n/abs/b.csv, 1000 ,298.15\n')
    assert mirelka.read_manifest(tmp_path / 'm.csv') == [
        {'file': 'a,1.csv', 'path': str(tmp_path / 'a,1.csv'), 'G': 800.0, 'T': 318.15, 'line': 3},
        {'file': '/abs/b.csv', 'path': '/abs/b.csv', 'G': 1000.0, 'T': 298.15, 'line': 4},
    ]
    (tmp_path / 'bad.csv').write_text('c.csv,800,300\nd.csv,-1,300\n')
    with pytest.raises(ValueError, match=r'bad\.csv:2: the irradiance G must be a number greater than 0$'):
        mirelka.read_manifest(tmp_path / 'bad.csv')
