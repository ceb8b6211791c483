"""The lab's functions give what mirelka-cli gives for the same cell or curve, number for number."""

import json
import re
import subprocess

import numpy as np
import pytest

import mirelka

CELLS = [
    {},
    {'S': 25.0, 'Jo': 3e-12, 'Jph': 0.035, 'Rs': 0.02, 'Rsh': 800.0, 'n': 1.3, 'T': 310.0},
    {'Jph': 0.0},
    {'S': 1.0, 'Rs': 0.0, 'T': 290.0},
    {'S': 243.0, 'Jo': 2e-12, 'Jph': 0.035, 'Rs': 0.005, 'Rsh': 300.0, 'T': 298.15, 'G': 800.0, 'Tcell': 320.0,
     'cells': 60},
    {'G': 1200.0, 'Eg': 1.12, 'dEgdT': -0.0003, 'alpha': 0.0004, 'Tcell': 280.0},
    {'S': 1e4, 'Jph': 0.04},  # an efficiency above 100 %: the warning comes along
]


def run(cli, *args):
    done = subprocess.run([cli, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def options(cell):
    return [f'--{name}={value!r}' for name, value in cell.items()]


def cli_message(stderr):
    """mirelka-cli's message without its name and full stop."""
    assert stderr.startswith('mirelka-cli: ') and stderr.endswith('.\n'), stderr
    return stderr[len('mirelka-cli: '):-2]


def keywords(message):
    """The command line's message as Python words it: an option --alpha-rel is the keyword
    alpha_rel, --from from_."""
    return re.sub(r'--([A-Za-z][\w-]*)', lambda m: 'from_' if m[1] == 'from' else m[1].replace('-', '_'), message)


@pytest.mark.parametrize('cell', CELLS)
def test_exact_and_curve_are_the_command_lines(cli, cell):
    status, out, _ = run(cli, '--exact', '--json', *options(cell))
    assert status == 0
    assert mirelka.exact(**cell) == json.loads(out)
    for ranged in ({}, {'from_': 0.1, 'step': 0.00025, 'to': 0.3}):
        flags = [f'--{k.rstrip("_")}={v!r}' for k, v in ranged.items()]
        status, out, _ = run(cli, '--exact', '--points', '-', *options(cell), *flags)
        assert status == 0
        table = np.array([[float(x) for x in row.split(',')] for row in out.splitlines()[1:]])
        V, I = mirelka.curve(**cell, **ranged)
        assert np.array_equal(V, table[:, 0]) and np.array_equal(I, table[:, 1])
        assert mirelka.exact(**cell, **ranged)['points'] == len(V)


def test_long_curve_in_slices_is_the_command_lines(cli):
    # 300,001 points: five slices, solved on all processors.
    status, out, _ = run(cli, '--exact', '--points', '-', '--step=1e-5', '--from=-1', '--to=2')
    assert status == 0
    V, I = mirelka.curve(from_=-1.0, step=1e-5, to=2.0)
    assert len(V) == 300_001
    table = np.array([[float(x) for x in row.split(',')] for row in out.splitlines()[1:]])
    assert np.array_equal(V, table[:, 0]) and np.array_equal(I, table[:, 1])


@pytest.mark.parametrize('args, flags', [
    ({'Rsh': 0.0}, ['--Rsh=0']),
    ({'Jph': -1e-3}, ['--Jph=-1e-3']),
    ({'step': 0.0}, ['--step=0']),
    ({'from_': 0.5, 'to': 0.4}, ['--from=0.5', '--to=0.4']),
    ({'from_': 2.0}, ['--from=2']),
    ({'step': 1e-8}, ['--step=1e-8']),
    ({'Jph': 1e-300, 'S': 1e-10}, ['--Jph=1e-300', '--S=1e-10']),
    ({'cells': 2.5}, ['--cells=2.5']),
    ({'G': -1.0}, ['--G=-1']),
    ({'Tcell': 0.0}, ['--Tcell=0']),
    ({'Rs': 0.0, 'to': 40.0}, ['--Rs=0', '--to=40']),
])
def test_exact_refusals_carry_the_command_lines_messages(cli, args, flags):
    status, _, err = run(cli, '--exact', *flags)
    assert status == 1
    for call in (mirelka.exact, mirelka.curve):
        with pytest.raises(ValueError) as raised:
            call(**args)
        assert str(raised.value) == keywords(cli_message(err))
        assert '--' not in str(raised.value)


@pytest.fixture
def measured(tmp_path):
    """A 4 cm² cell's curve with 0.2 mA of noise, generated-positive, in a file and as arrays."""
    cell = {'S': 4.0, 'Jo': 2e-12, 'Jph': 0.03, 'Rs': 0.4, 'Rsh': 3000.0, 'n': 1.2, 'T': 305.0}
    V, I = mirelka.curve(**cell, from_=-0.1, step=0.01, to=0.72)
    i = -I + np.random.default_rng(5).normal(0, 2e-4, I.size)
    path = tmp_path / 'curve.csv'
    path.write_text('V,I\n' + ''.join(f'{a!r},{b!r}\n' for a, b in zip(V.tolist(), i.tolist())))
    return V, i, path


@pytest.mark.parametrize('kwargs, flags', [
    ({'S': 4.0, 'T': 305.0}, ['--S=4', '--T=305']),
    ({}, []),
    ({'S': 4.0, 'T': 305.0, 'fix': {'n': 1.25, 'Rsh': 2500.0}}, ['--S=4', '--T=305', '--fix=n=1.25', '--fix=Rsh=2500']),
    ({'S': 4.0, 'T': 305.0, 'sign': 'model'}, ['--S=4', '--T=305', '--current-sign=model']),
])
def test_fit_is_the_command_lines(cli, measured, kwargs, flags):
    V, i, path = measured
    status, out, _ = run(cli, 'fit', str(path), '--json', *flags)
    assert status == 0
    assert mirelka.fit(V, i, **kwargs) == json.loads(out)


def test_fit_refusals_carry_the_command_lines_messages(cli, measured, tmp_path):
    V, i, path = measured
    cases = [
        ({'v': V[:5], 'i': i[:5]}, 'V,I\n' + ''.join(f'{a!r},{b!r}\n' for a, b in zip(V[:5], i[:5])), []),
        ({'v': V, 'i': i, 'S': 0.0}, path.read_text(), ['--S=0']),
        ({'v': V, 'i': i, 'fix': {'Rs': -1.0}}, path.read_text(), ['--fix=Rs=-1']),
        ({'v': np.ones(8), 'i': i[:8]}, ''.join(f'1,{b!r}\n' for b in i[:8]), []),
    ]
    # A point that is not finite is named by its number, as a file's row by its line.
    for column, k, value in [(0, 2, np.nan), (1, 5, -np.inf)]:
        points = [V.copy(), i.copy()]
        points[column][k] = value
        cases.append(({'v': points[0], 'i': points[1]},
                      ''.join(f'{a!r},{b!r}\n' for a, b in zip(*points)), []))
    for kwargs, text, flags in cases:
        short = tmp_path / 'refused.csv'
        short.write_text(text)
        status, _, err = run(cli, 'fit', str(short), *flags)
        assert status == 1
        with pytest.raises(ValueError) as raised:
            mirelka.fit(**kwargs)
        # The file's name and line stand for the arrays' "points" and point number.
        assert str(raised.value).replace('points:', f'{short}:', 1) == cli_message(err)
    with pytest.raises(ValueError, match="^fix: 'x' is not one of Jo, Jph, Rs, Rsh, n$"):
        mirelka.fit(V, i, fix={'x': 1.0})
    with pytest.raises(ValueError, match='same length'):
        mirelka.fit(V, i[:-1])


def test_fit_row_holds_the_fits_numbers(cli, measured, tmp_path):
    _, _, path = measured
    header = mirelka.fit_row_header()
    assert header == 'file,G,T,Jo,Jph,Rs,Rsh,n,rmse,max_residual,Voc,Isc,Pmax,FF,Eff,error\n'
    row = mirelka.fit_row(path, 812.5, 305.0, S=4.0, name='a, "b".csv')
    status, out, _ = run(cli, 'fit', str(path), '--json', '--S=4', '--T=305')
    fitted = json.loads(out)
    want = ['"a, ""b"".csv"', '812.5', '305.0'] + [
        repr(fitted[k]) for k in ('Jo', 'Jph', 'Rs', 'Rsh', 'n', 'rmse', 'max_residual')] + [
        repr(fitted['figures'][k]) for k in ('Voc', 'Isc', 'Pmax', 'FF')]
    assert row.startswith(','.join(want).replace(',305.0,', ',305,') + ',')
    # Eff at the row's irradiance, not at the 1000 W/m^2 of `fit FILE`.
    Eff = float(row.split(',')[-2])
    assert Eff == pytest.approx(fitted['figures']['Pmax'] / (812.5e-4 * 4.0) * 100, rel=1e-14)
    assert row.endswith(f',{Eff!r},\n')

    missing = tmp_path / 'missing.csv'
    status, _, err = run(cli, 'fit', str(missing))
    assert mirelka.fit_row(missing, 1000, 298.15) == (
        f'{missing},1000,298.15' + ',' * 12 + ',' + cli_message(err) + '\n')


def test_matrix_is_the_command_lines(cli):
    for cell in [{}, {'S': 243.0, 'Jo': 2e-12, 'Jph': 0.035, 'Rs': 0.005, 'Rsh': 300.0, 'T': 298.15, 'cells': 60,
                      'Eg': 1.12, 'alpha': 0.0004}]:
        status, out, err = run(cli, 'matrix', '--json', *options(cell))
        assert status == 0, err
        found = mirelka.matrix(**cell)
        assert found == json.loads(out)
        # Each row is the exact solution at its conditions.
        row = found['rows'][9]
        at = mirelka.exact(**cell, G=row['G'], Tcell=row['Tcell'])
        assert {k: row[k] for k in ('Voc', 'Pmax')} == {k: at[k] for k in ('Voc', 'Pmax')}
    assert len(found['rows']) == 28
    with pytest.raises(ValueError, match='cells'):
        mirelka.matrix(cells=0)


def test_second_diode_and_the_two_diode_and_dark_fits_are_the_command_lines(cli, tmp_path):
    # The exact figures with a second diode, and its refusal.
    cell = {'S': 25.0, 'Jo': 3e-12, 'Jph': 0.035, 'Rs': 0.02, 'Rsh': 800.0, 'n': 1.1, 'T': 300.0,
            'Jo2': 1e-8, 'n2': 2.0}
    status, out, _ = run(cli, '--exact', '--json', *options(cell))
    assert status == 0
    assert mirelka.exact(**cell) == json.loads(out)
    with pytest.raises(ValueError, match='Jo2 must be 0 or greater'):
        mirelka.exact(Jo2=-1e-9)

    # A lit two-diode fit and a dark one, as fit --model two-diode [--dark] --json gives them.
    V, I = mirelka.curve(**{k: v for k, v in cell.items() if k not in ('Jo2', 'n2')}, from_=0.0, step=0.02, to=0.6)
    lit = tmp_path / 'lit.csv'
    np.savetxt(lit, np.column_stack([V, -I]), delimiter=',', header='V,I', comments='')
    status, out, _ = run(cli, 'fit', str(lit), '--S=25', '--model', 'two-diode', '--bounds', 'n2=1:3', '--json')
    assert status == 0
    assert mirelka.fit(V, -I, S=25.0, model='two-diode', bounds={'n2': (1, 3)}) == json.loads(out)

    dark = tmp_path / 'dark.csv'
    Vd = np.linspace(0.05, 0.7, 40)
    Id = np.array([mirelka.i_from_v(v, 0.0, 1e-12, 0.05, 2000.0, 0.025852) for v in Vd]) * -1
    np.savetxt(dark, np.column_stack([Vd, Id]), delimiter=',', header='V,I', comments='')
    status, out, _ = run(cli, 'fit', str(dark), '--dark', '--json')
    assert status == 0
    assert mirelka.fit(Vd, Id, dark=True) == json.loads(out)
    with pytest.raises(ValueError, match="model must be 'one-diode' or 'two-diode'"):
        mirelka.fit(Vd, Id, model='three-diode')


def test_fit_conditions_is_the_command_lines(cli, tmp_path):
    # One 36-cell module's curves at three conditions, 0.2 % noise, written as a manifest's files.
    module = {'S': 156.25, 'Jo': 2e-11, 'Jph': 0.038, 'Rs': 0.004, 'Rsh': 4.0, 'n': 1.3, 'T': 298.15}
    rng = np.random.default_rng(7)
    curves, manifest = [], 'file,G,T\n'
    for k, (G, Tcell) in enumerate([(300.0, 290.0), (800.0, 318.0), (1000.0, 330.0)]):
        V, I = mirelka.curve(**module, G=G, Tcell=Tcell, cells=36, from_=0.0, step=0.3, to=27.0)
        i = -I + rng.normal(0, 0.002 * 6, I.size)
        (tmp_path / f'c{k}.csv').write_text('V,I\n' + ''.join(f'{a!r},{b!r}\n' for a, b in zip(V.tolist(), i.tolist())))
        manifest += f'c{k}.csv,{G!r},{Tcell!r}\n'
        curves.append((V, i, G, Tcell))
    (tmp_path / 'm.csv').write_text(manifest)
    status, out, _ = run(cli, 'fit', '--conditions', str(tmp_path / 'm.csv'), '--json', '--S=156.25', '--cells=36',
                         '--T=298.15', '--Eg=1.12', '--fix=Rs=0.004')
    assert status == 0
    expected = json.loads(out)
    got = mirelka.fit_conditions(curves, S=156.25, T=298.15, cells=36, Eg=1.12, fix={'Rs': 0.004})
    assert [c.pop('file') for c in got['curves']] == ['curves[0]', 'curves[1]', 'curves[2]']
    assert [c.pop('file') for c in expected['curves']] == ['c0.csv', 'c1.csv', 'c2.csv']
    assert got == expected
    assert got['temperature']['Eg'] == 1.12 and got['Rs'] == 0.004 and got['held'] == ['Rs']
    assert abs(got['n'] / 1.3 - 1) < 0.02
    for message, kwargs in [('at least one curve', {'curves': []}),
                            ('^G must be a finite number greater than 0$', {'curves': [(*curves[0][:2], 0.0, 300.0)]}),
                            (r'^curves\[0\]: points: only 2 points', {'curves': [(curves[0][0][:2], curves[0][1][:2], 800.0, 300.0)]}),
                            ('^Eg must be a finite number greater than 0$', {'curves': curves, 'Eg': 0.0})]:
        with pytest.raises(ValueError, match=message):
            mirelka.fit_conditions(**kwargs)


def test_fit_figures_err_is_the_spread_of_refits_of_noisy_copies():
    # The reported standard uncertainty of each figure against the spread of the figures of
    # 200 fits of the same cell's curve under fresh noise (0.5 mA on I): within 20 %.
    cell = {'S': 25.0, 'Jo': 3e-12, 'Jph': 0.035, 'Rs': 0.02, 'Rsh': 800.0, 'n': 1.3, 'T': 300.0}
    V, I = mirelka.curve(**cell, from_=-0.1, step=0.01, to=0.7)
    rng = np.random.default_rng(24)
    noise = 5e-4
    fits = [mirelka.fit(V, I + rng.normal(0.0, noise, I.size), S=25.0, T=300.0, sign='model') for _ in range(200)]
    reported = np.median([[f['figures_err'][k] for k in ('Voc', 'Isc', 'Pmax', 'Vmp', 'Imp')] for f in fits], axis=0)
    spread = np.std([[f['figures'][k] for k in ('Voc', 'Isc', 'Pmax', 'Vmp', 'Imp')] for f in fits], axis=0, ddof=1)
    assert np.all(np.abs(reported / spread - 1) < 0.2), (reported, spread)
    assert set(fits[0]['figures_err']) == {'Voc', 'Isc', 'Pmax', 'FF', 'Eff', 'Vmp', 'Imp'}
