"""mirelka.translate and mirelka.coefficients against `mirelka-cli translate` and `mirelka-cli
coefficients --json` on the same curves: the same numbers, warnings and messages."""

import json
import subprocess

import numpy as np
import pytest

import mirelka

CELL = dict(S=4.0, Jo=2e-12, Rs=0.4, Rsh=3000.0, n=1.2)


def measured(G, T, to=0.72):
    """A cell's curve at G, T in the generated sign, with a little noise."""
    V, I = mirelka.curve(**CELL, Jph=0.03 * G / 1000, T=T, from_=-0.1, step=0.01, to=to)
    return V, -I + np.random.default_rng(int(G + T)).normal(0, 1e-5, I.size)


def write(path, v, i):
    path.write_text('V,I\n' + ''.join(f'{a!r},{b!r}\n' for a, b in zip(v.tolist(), i.tolist())))
    return str(path)


@pytest.mark.parametrize('procedure, coefficients', [
    (1, dict(alpha=4e-4, beta=-2e-3, Rs=0.4, kappa=1e-3)),
    (2, dict(alpha_rel=1e-3, beta_rel=-3e-3, Voc2=0.6, Rs=0.4, kappa=0, B1=0.05, B2=0.01)),
    (4, dict(alpha=4e-4, Rs=0.4, cells=1, epsilon=1.12)),
])
def test_translate_is_the_command_lines(tmp_path, cli, procedure, coefficients):
    v, i = measured(800, 310)
    V, I, warnings = mirelka.translate(v, i, from_=(800, 310), to=(1000, 298.15), procedure=procedure,
                                       **coefficients)
    options = [f'--{name.replace("_", "-")}={value!r}' for name, value in coefficients.items()]
    done = subprocess.run([cli, 'translate', write(tmp_path / 'c.csv', v, i), '--from', '800,310', '--to',
                           '1000,298.15', '--procedure', str(procedure)] + options,
                          capture_output=True, text=True, check=True)
    table = np.array([[float(x) for x in line.split(',')] for line in done.stdout.splitlines()[1:]])
    assert np.array_equal(table[:, 0], V) and np.array_equal(table[:, 1], I)
    assert [f'mirelka-cli: warning: {w}.' for w in warnings] == [
        line for line in done.stderr.splitlines() if line.startswith('mirelka-cli: warning:')]
    assert warnings  # the measured curve ends short of the higher irradiance's Voc

    # Translated to where it was measured, the curve stays as it is.
    V, I, _ = mirelka.translate(v, i, (800, 310), (800, 310), procedure, **coefficients)
    assert V == pytest.approx(v, abs=1e-12) and I == pytest.approx(i, abs=1e-12)


def test_translate_errors():
    v, i = measured(1000, 300)
    cases = [
        (dict(procedure=2, Rs=1), r'^procedure 2 needs --alpha-rel, --beta-rel, --Voc2, --kappa, --B1, --B2$'),
        (dict(procedure=4, alpha=0, Rs=0, cells=1, to=(0, 300)),
         r'^the target irradiance G2 must be greater than 0 \(it is 0\)$'),
        (dict(procedure=3), r'^procedure must be 1, 2 or 4$'),
        (dict(procedure=4, alpha=0, Rs=0, cells=1, gamma=1), r"^'gamma' is not a coefficient of the translation$"),
    ]
    for kwargs, message in cases:
        kwargs = {'from_': (1000, 300), 'to': (1000, 298.15)} | kwargs
        with pytest.raises(ValueError, match=message):
            mirelka.translate(v, i, **kwargs)


def test_coefficients_are_the_command_lines(tmp_path, cli):
    rows = []
    for G in (1000, 800, 600):
        for T in (298.15, 313.15, 328.15):
            name = f'c{G}_{T}.csv'
            write(tmp_path / name, *measured(G, T, to=0.8))
            rows.append(f'{name},{G},{T}')
    (tmp_path / 'device.csv').write_text('file,G,T\n' + '\n'.join(rows) + '\n')
    found = mirelka.coefficients(tmp_path / 'device.csv', to=(1000, 298.15))
    done = subprocess.run([cli, 'coefficients', str(tmp_path / 'device.csv'), '--to', '1000,298.15', '--json'],
                          capture_output=True, text=True, check=True)
    assert found == json.loads(done.stdout)
    # Isc grows with T by the cell's own slope: the exact cell's Isc at two temperatures.
    Isc = [mirelka.exact(**CELL, Jph=0.03, T=T)['Isc'] for T in (298.15, 328.15)]
    assert found['alpha'] == pytest.approx((Isc[1] - Isc[0]) / 30, rel=0.2, abs=2e-6)
    assert found == mirelka.coefficients(tmp_path / 'device.csv')

    with pytest.raises(ValueError, match='^to: the irradiance and the temperature must be greater than 0$'):
        mirelka.coefficients(tmp_path / 'device.csv', to=(0, 300))
    with pytest.raises(ValueError, match='none.csv: cannot open the manifest'):
        mirelka.coefficients(tmp_path / 'none.csv')


def test_coefficient_set_translates_as_the_command_line(tmp_path, cli):
    """coefficients() straight into translate(): the numbers of `translate --coefficients`."""
    rows = []
    for G in (1000, 700, 400):
        for T in (298.15, 318.15, 338.15):
            name = f'c{G}_{T}.csv'
            write(tmp_path / name, *measured(G, T, to=0.9))
            rows.append(f'{name},{G},{T}')
    (tmp_path / 'device.csv').write_text('file,G,T\n' + '\n'.join(rows) + '\n')
    found = mirelka.coefficients(tmp_path / 'device.csv', cells=1)
    assert found['cells'] == 1 and found['to'] == {'G': 1000, 'T': 298.15}
    assert all(found[key] is not None for key in ('Voc2', 'Rs_prime', 'kappa_prime', 'epsilon'))
    (tmp_path / 'c.json').write_text(json.dumps(found))
    v, i = measured(700, 318.15, to=0.9)
    for procedure in (1, 2, 4):
        V, I, warnings = mirelka.translate(v, i, (700, 318.15), procedure=procedure, coefficient_set=found)
        done = subprocess.run([cli, 'translate', write(tmp_path / 'm.csv', v, i), '--from', '700,318.15',
                               '--coefficients', str(tmp_path / 'c.json'), '--procedure', str(procedure)],
                              capture_output=True, text=True, check=True)
        table = np.array([[float(x) for x in line.split(',')] for line in done.stdout.splitlines()[1:]])
        assert np.array_equal(table[:, 0], V) and np.array_equal(table[:, 1], I)
    # A keyword counts instead of the set's value.
    V, _, _ = mirelka.translate(v, i, (700, 318.15), procedure=1, coefficient_set=found, Rs=0)
    V0, _, _ = mirelka.translate(v, i, (700, 318.15), procedure=1, coefficient_set=dict(found, Rs=0))
    assert np.array_equal(V, V0)
    with pytest.raises(ValueError, match=r'^to is needed'):
        mirelka.translate(v, i, (700, 318.15), procedure=1, alpha=0, beta=0, Rs=0, kappa=0)
    with pytest.raises(ValueError, match=r'^from_, to: the translated curve leaves the range of a double'):
        mirelka.translate(v, i, (1e-300, 300), to=(1e300, 300), procedure=1, alpha=0, beta=0, Rs=0, kappa=0)
    with pytest.raises(ValueError, match=r'^kappa: kappa must be a finite number \(it is inf\)$'):
        mirelka.translate(v, i, (700, 300), to=(1000, 300), procedure=1, alpha=0, beta=0, Rs=0, kappa=np.inf)


def test_curve_figures_are_the_command_lines(tmp_path, cli):
    """curve_figures against `mirelka-cli curve --json` on the same points, and against the
    exact cell the points come from."""
    V, I = mirelka.curve(**CELL, Jph=0.03, T=298.15, from_=-0.1, step=0.002, to=0.75)
    found = mirelka.curve_figures(V, I)
    done = subprocess.run([cli, 'curve', write(tmp_path / 'c.csv', V, I), '--json'],
                          capture_output=True, text=True, check=True)
    printed = json.loads(done.stdout)
    del printed['file'], printed['warnings']
    assert found == printed
    exact = mirelka.exact(**CELL, Jph=0.03, T=298.15)
    for name, tolerance in (('Isc', 1e-6), ('Voc', 2e-4), ('Pmax', 2e-5), ('FF', 3e-4)):
        assert found['figures'][name] == pytest.approx(exact[name], rel=tolerance), name
    assert found['sign'] == 'model' and found['points'] == V.size

    with pytest.raises(ValueError, match='^the curve delivers no power$'):
        mirelka.curve_figures(V[V >= 0], np.abs(I[V >= 0]) + 1e-3, sign='model')
