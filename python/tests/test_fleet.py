"""examples/fleet_fit.py on a local Dask cluster of two worker processes: the rows in the
manifest's order, each the fit_row of its curve, a broken file keeping its row."""

import os
import subprocess
import sys

import numpy as np

import mirelka


def test_fleet_on_two_local_workers(tmp_path, source):
    (tmp_path / 'curves').mkdir()
    rng = np.random.default_rng(11)
    manifest = ['file,G,T']
    for k, (G, T) in enumerate([(1000, 298.15), (812.5, 310.0), (600, 321.5)]):
        V, I = mirelka.curve(S=4.0, Jo=2e-12, Jph=0.03 * G / 1000, Rs=0.4, Rsh=3000.0, n=1.2, T=T,
                             from_=-0.1, step=0.01, to=0.72)
        i = -I + rng.normal(0, 2e-4, I.size)
        rows = ''.join(f'{a!r},{b!r}\n' for a, b in zip(V.tolist(), i.tolist()))
        (tmp_path / 'curves' / f'c{k}.csv').write_text('V,I\n' + rows)
        manifest.append(f'curves/c{k}.csv,{G},{T}')
    (tmp_path / 'curves' / 'short.csv').write_text('V,I\n0,1\n0.1,0.9\n')
    manifest[2:2] = ['# a comment', 'curves/short.csv,700,300']
    (tmp_path / 'fleet.csv').write_text('\n'.join(manifest) + '\n')

    done = subprocess.run(
        [sys.executable, str(source / 'examples' / 'fleet_fit.py'), str(tmp_path / 'fleet.csv'), '--S', '4',
         '--workers', '2'],
        capture_output=True, text=True, timeout=300, env=os.environ | {'PYTHONPATH': os.pathsep.join(sys.path)})
    assert done.returncode == 0, done.stderr

    want = [mirelka.fit_row_header()]
    for line in manifest[1:]:
        if not line.startswith('#'):
            name, G, T = line.split(',')
            want.append(mirelka.fit_row(tmp_path / name, float(G), float(T), S=4.0, name=name))
    assert done.stdout == ''.join(want)
    lines = done.stdout.splitlines()
    assert len(lines) == 5
    assert lines[2] == ('curves/short.csv,700,300' + ',' * 13 +
                        f'{tmp_path / "curves" / "short.csv"}: only 2 points; a fit needs at least 6')
    assert all(line.endswith(',') for i, line in enumerate(lines[1:], 1) if i != 2)


def test_manifest_errors(tmp_path, source):
    (tmp_path / 'fleet.csv').write_text('file,G,T\na.csv,1000\n')
    done = subprocess.run([sys.executable, str(source / 'examples' / 'fleet_fit.py'), str(tmp_path / 'fleet.csv'),
                           '--S', '1'], capture_output=True, text=True, timeout=60)
    assert done.returncode == 1
    assert done.stderr == f'fleet_fit.py: {tmp_path / "fleet.csv"}:2: a row is file,G,T, not 2 fields\n'
