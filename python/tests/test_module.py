"""mirelka.module: the dict of `mirelka-cli module --json` with the curve's arrays, the shade as
a list or a DataFrame, the hot-spot table, and the keywords named in refusals. (The numbers are
checked against a 50-digit solution in circuit_test.)"""

import json
import subprocess

import numpy as np
import pandas as pd
import pytest

import mirelka

CELL = dict(S=243.36, Jo=1e-12, Jph=0.037, Rs=0.005, Rsh=10.0, n=1.1, T=298.15)
OPTIONS = ['--S', '243.36', '--Jo', '1e-12', '--Jph', '0.037', '--Rs', '0.005', '--Rsh', '10', '--n', '1.1',
           '--T', '298.15']


def test_the_command_lines_json_and_the_curve(cli, tmp_path):
    shade = tmp_path / 'shade.csv'
    shade.write_text('string,module,cell,G,Tcell\n1,2,5,300,\n2,1,44,0,330\n')
    got = mirelka.module(cells=60, substrings=[20, 20, 20], modules=2, strings=2, breakdown_factor=0.1,
                         breakdown_voltage=-18, shade=[(1, 2, 5, 300), (2, 1, 44, 0, 330)], **CELL)
    args = [cli, 'module', *OPTIONS, '--cells', '60', '--substrings', '20,20,20', '--modules', '2', '--strings', '2',
            '--breakdown-factor', '0.1', '--breakdown-voltage', '-18', '--shade', str(shade), '--json']
    want = json.loads(subprocess.run(args, check=True, capture_output=True, text=True).stdout)
    assert {k: v for k, v in got.items() if k not in ('V', 'I')} == want
    points = np.loadtxt(subprocess.run(args[:-1] + ['--points', '-'], check=True, capture_output=True,
                                       text=True).stdout.splitlines()[1:], delimiter=',')
    np.testing.assert_array_equal(got['V'], points[:, 0])
    np.testing.assert_array_equal(got['I'], points[:, 1])
    assert len(want['maxima']) >= 1 and len(want['bypass']) == 2 * 2 * 3


def test_a_dataframe_is_the_same_shade():
    rows = [(1, 1, 5, 500.0, np.nan), (1, 1, 45, 800.0, 320.0)]
    frame = pd.DataFrame(rows, columns=['string', 'module', 'cell', 'G', 'Tcell'])
    listed = mirelka.module(cells=60, substrings=3, shade=[(1, 1, 5, 500.0), (1, 1, 45, 800.0, 320.0)], **CELL)
    framed = mirelka.module(cells=60, substrings=3, shade=frame, **CELL)
    short = mirelka.module(cells=60, substrings=3, shade=frame[['cell', 'G', 'Tcell']], **CELL)
    for other in (framed, short):
        assert other['maxima'] == listed['maxima'] and other['Pmax'] == listed['Pmax']


def test_equal_cells_make_the_exact_module():
    got = mirelka.module(cells=60, substrings=3, G=800, Tcell=320, **CELL)
    want = mirelka.exact(cells=60, G=800, Tcell=320, **CELL)
    for key in ('Voc', 'Isc', 'Pmax', 'FF', 'Eff', 'Roc', 'Rsc'):
        assert got[key] == pytest.approx(want[key], rel=1e-12), key
    assert len(got['maxima']) == 1 and not any(b['conducting'] for b in got['bypass'])


def test_the_hot_spot_table():
    got = mirelka.module(cells=60, substrings=3, breakdown_factor=0.1, shade=[(1, 1, 17, 200)], operating=True,
                         **CELL)
    cells = got['operating']
    assert list(cells) == ['string', 'module', 'cell', 'G', 'Tcell', 'V', 'I', 'P']
    assert len(cells['cell']) == 60
    np.testing.assert_allclose(cells['P'], cells['V'] * cells['I'], rtol=1e-15)
    hottest = int(np.argmax(cells['P']))
    assert cells['cell'][hottest] == 17 and cells['V'][hottest] < 0 and cells['G'][hottest] == 200
    assert got['hottest']['maximum']['cell'] == 17
    # The cells of one string add up to the global maximum's voltage (no diode conducts here).
    assert abs(cells['V'].sum() - got['Vmp']) < 1e-11 * np.abs(cells['V']).sum()


@pytest.mark.parametrize('keywords, words', [
    (dict(substrings=[20, 20, 21]), 'substrings must add up to the 60 cells, not 61'),
    (dict(substrings=61), 'substrings must be from 1 to the 60 cells'),
    (dict(bypass=-0.5), 'bypass must be a finite number, 0 or greater'),
    (dict(bypass_diode=(0.0, 1.0)), r'bypass_diode: IS must be a finite number greater than 0'),
    (dict(breakdown_voltage=1.0), 'breakdown_voltage must be a finite number below 0'),
    (dict(breakdown_exp=0.0), 'breakdown_exp must be a finite number greater than 0'),
    (dict(breakdown_factor=-1.0), 'breakdown_factor must be a finite number, 0 or greater'),
    (dict(shade=[(1, 1, 61, 500)]), r'shade\[0\]: cell 61 lies outside the module of 60 cells'),
    (dict(shade=[(1, 1, 2, 500), (1, 1, 2, 400)]), r'shade\[1\]: string 1, module 1, cell 2 is given twice'),
    (dict(shade=[(1, 1, 2, -5)]), r'shade\[0\]: G must be a finite number, 0 or greater'),
    (dict(shade=[(1, 1, 2)]), r'shade\[0\]: give \(string, module, cell, G\)'),
    (dict(bypass='off'), "bypass must be a forward voltage or 'none'"),
    (dict(G=0), 'G must be a finite number greater than 0'),
])
def test_refusals_name_the_keyword(keywords, words):
    arguments = dict(cells=60, substrings=3)
    arguments.update(keywords)
    with pytest.raises(ValueError, match=words):
        mirelka.module(**arguments)


def test_bypass_kinds():
    shade = [(1, 1, 5, 200)]
    none = mirelka.module(cells=60, substrings=3, bypass='none', breakdown_factor=0.1, breakdown_voltage=-18,
                          shade=shade, **CELL)
    assert none['bypass'] == []
    shockley = mirelka.module(cells=60, substrings=3, bypass_diode=(1e-8, 1.2), breakdown_factor=0.1,
                              breakdown_voltage=-18, shade=shade, **CELL)
    ideal = mirelka.module(cells=60, substrings=3, breakdown_factor=0.1, breakdown_voltage=-18, shade=shade, **CELL)
    assert shockley['bypass'][0]['on_at'] is not None and ideal['bypass'][0]['on_at'] is not None
    assert none['Pmax'] < ideal['Pmax']
