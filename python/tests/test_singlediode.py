"""pvlib's single-diode functions against an independent 40-digit solution (mpmath), and the
shapes and types pvlib gives back."""

import math

import mpmath as mp
import numpy as np
import pandas as pd
import pytest

import mirelka

mp.mp.dps = 40

# (photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth)
CELLS = {
    'module': (6.0, 1e-10, 0.35, 400.0, 1.6),
    'cell': (0.005, 5e-14, 10.0, 50e3, 0.02587),
    'no series resistance': (8.0, 2e-9, 0.0, 300.0, 1.9),
    'no shunt': (7.5, 6e-10, 0.4, math.inf, 1.7),
    'large series resistance': (9.0, 1e-9, 3.0, 120.0, 1.8),
    'low light': (0.02, 3e-11, 0.5, 900.0, 1.5),
}


class Exact:
    """The cell solved along the diode voltage d: I = IL - I0 (e^(d/a) - 1) - d/Rsh, V = d - I Rs."""

    def __init__(self, IL, I0, Rs, Rsh, a):
        self.IL, self.I0, self.Rs, self.a = (mp.mpf(x) for x in (IL, I0, Rs, a))
        self.Gsh = mp.mpf(0) if math.isinf(Rsh) else 1 / mp.mpf(Rsh)

    def current_at(self, d):
        return self.IL - self.I0 * mp.expm1(d / self.a) - d * self.Gsh

    def voltage_at(self, d):
        return d - self.current_at(d) * self.Rs

    def bisect(self, f, lo, hi):
        flo = f(lo)
        for _ in range(200):
            mid = (lo + hi) / 2
            if (f(mid) > 0) == (flo > 0):
                lo, flo = mid, f(mid)
            else:
                hi = mid
        return (lo + hi) / 2

    def d_of_voltage(self, V):
        return self.bisect(lambda d: self.voltage_at(d) - V, mp.mpf(-1e3), mp.mpf(1e3))

    def i_from_v(self, V):
        return self.current_at(self.d_of_voltage(mp.mpf(V)))

    def v_from_i(self, I):
        return self.voltage_at(self.bisect(lambda d: self.current_at(d) - mp.mpf(I), mp.mpf(-1e3), mp.mpf(1e3)))

    def points(self):
        v_oc = self.v_from_i(0)
        i_sc = self.i_from_v(0)
        # dP/dd = I dV/dd + V dI/dd with dI/dd = -(I0 e^(d/a) / a + Gsh) and dV/dd = 1 - Rs dI/dd.
        def dP(d):
            dI = -(self.I0 * mp.exp(d / self.a) / self.a + self.Gsh)
            return self.current_at(d) * (1 - self.Rs * dI) + self.voltage_at(d) * dI
        d_mp = self.bisect(dP, mp.mpf(0), self.d_of_voltage(v_oc))
        v_mp, i_mp = self.voltage_at(d_mp), self.current_at(d_mp)
        return {'i_sc': i_sc, 'v_oc': v_oc, 'i_mp': i_mp, 'v_mp': v_mp, 'p_mp': v_mp * i_mp,
                'i_x': self.i_from_v(v_oc / 2), 'i_xx': self.i_from_v((v_oc + v_mp) / 2)}


def relative(got, want):
    want = float(want)
    return abs(got - want) / max(abs(want), 1e-300)


@pytest.mark.parametrize('name', CELLS)
def test_figures_and_points_against_40_digits(name):
    params = CELLS[name]
    exact = Exact(*params)
    got = mirelka.singlediode(*params)
    want = exact.points()
    # The maximum power point is the root of dP/dV, found to its rounding; the rest is a
    # current or voltage of the cell equation, within a few ulp.
    for key, tolerance in [('i_sc', 1e-13), ('v_oc', 1e-13), ('p_mp', 1e-13), ('v_mp', 1e-11),
                           ('i_mp', 1e-11), ('i_x', 1e-12), ('i_xx', 1e-12)]:
        assert relative(got[key], want[key]) < tolerance, (key, got[key], want[key])

    voltages = np.linspace(-0.2 * float(want['v_oc']), 1.05 * float(want['v_oc']), 23)
    currents = mirelka.i_from_v(voltages, *params)
    for V, I in zip(voltages, currents):
        assert abs(I - float(exact.i_from_v(V))) <= 1e-12 * float(want['i_sc']), (V, I)
    for I in np.linspace(-0.1, 1.0, 12) * float(want['i_sc']):
        V = mirelka.v_from_i(I, *params)
        assert abs(V - float(exact.v_from_i(I))) <= 1e-12 * float(want['v_oc']), (I, V)


def test_voltages_in_any_order_give_the_same_currents():
    params = CELLS['module']
    V = np.linspace(-5, 45, 5001)
    order = np.random.default_rng(3).permutation(V.size)
    sorted_currents = mirelka.i_from_v(V, *params)
    np.testing.assert_allclose(mirelka.i_from_v(V[order], *params), sorted_currents[order], rtol=1e-13,
                               atol=1e-13 * 6)
    # One cell per point, every cell different: the same currents as one cell walked along.
    many = mirelka.i_from_v(V, *(np.full(V.size, p) for p in params))
    np.testing.assert_allclose(many, sorted_currents, rtol=1e-13, atol=1e-13 * 6)
    np.testing.assert_allclose(mirelka.v_from_i(sorted_currents[:4000], *params), V[:4000], rtol=1e-12, atol=1e-12)


def test_large_inputs_split_over_threads_agree_with_single_calls():
    rng = np.random.default_rng(7)
    n = 20_000
    sets = (rng.uniform(0.5, 9, n), 10 ** rng.uniform(-11, -9, n), rng.uniform(0.1, 0.6, n),
            rng.uniform(100, 2000, n), rng.uniform(1.4, 2.0, n))
    whole = mirelka.singlediode(*sets)
    for k in (0, 1023, 1024, 12_345, n - 1):
        one = mirelka.singlediode(*(s[k] for s in sets))
        for key, value in one.items():
            assert whole[key][k] == value, (k, key)


def test_shapes_and_types_follow_pvlib():
    params = CELLS['module']
    scalar = mirelka.singlediode(*params)
    assert list(scalar) == ['i_sc', 'v_oc', 'i_mp', 'v_mp', 'p_mp', 'i_x', 'i_xx']
    assert all(type(v) is float for v in scalar.values())
    assert type(mirelka.i_from_v(10.0, *params)) is float
    assert type(mirelka.v_from_i(np.float64(1.0), *params)) is float

    # Arrays of one dimension (and a 0-d array, as pvlib has it) give a frame, a row per set.
    for photocurrent, rows in [([2.0, 4.0, 6.0], 3), (np.array([6.0]), 1), (np.array(6.0), 1)]:
        frame = mirelka.singlediode(photocurrent, *params[1:])
        assert isinstance(frame, pd.DataFrame) and list(frame.columns) == list(scalar)
        assert frame.index.equals(pd.RangeIndex(rows))
        assert frame['p_mp'].iloc[-1] == scalar['p_mp']
    assert mirelka.i_from_v(np.array(10.0), *params).shape == ()

    # Two dimensions, which pvlib refuses, give a dict of arrays of the broadcast shape.
    photocurrent = np.array([[2.0], [4.0], [6.0]])
    resistance_shunt = np.array([200.0, 300.0, 400.0, 500.0])
    arrays = mirelka.singlediode(photocurrent, 1e-10, 0.35, resistance_shunt, 1.6)
    assert isinstance(arrays, dict)
    for key, value in arrays.items():
        assert value.shape == (3, 4)
        assert value[2, 2] == scalar[key]
    assert mirelka.i_from_v(np.array([[0.0, 10.0]]), photocurrent, 1e-10, 0.35, 400.0, 1.6).shape == (3, 2)

    index = pd.date_range('2026-06-01 10:00', periods=3, freq='h')
    frame = mirelka.singlediode(pd.Series([2.0, np.nan, 6.0], index=index), 1e-10, 0.35, 400.0, 1.6)
    assert isinstance(frame, pd.DataFrame)
    assert list(frame.columns) == list(scalar) and frame.index.equals(index)
    assert frame['p_mp'].iloc[2] == scalar['p_mp']
    assert frame.iloc[1].isna().all()  # a missing irradiance is a missing row, not an error
    # pvlib's i_from_v and v_from_i give arrays for Series too.
    currents = mirelka.i_from_v(pd.Series([0.0, 10.0, 20.0], index=index), *params)
    assert type(currents) is np.ndarray and currents[1] == mirelka.i_from_v(10.0, *params)
    assert type(mirelka.v_from_i(pd.Series([0.0, 1.0]), *params)) is np.ndarray
    # Series are taken by position: on one index they pair row by row, on different ones they
    # are refused rather than paired wrongly.
    same = mirelka.singlediode(pd.Series([2.0, 6.0], index=index[:2]), pd.Series([1e-10, 2e-10], index=index[:2]),
                               0.35, 400.0, 1.6)
    assert same['i_sc'].iloc[1] == mirelka.singlediode(6.0, 2e-10, 0.35, 400.0, 1.6)['i_sc']
    with pytest.raises(ValueError, match='different indexes'):
        mirelka.singlediode(pd.Series([2.0, 6.0], index=[0, 1]), pd.Series([1e-10, 2e-10], index=[1, 0]),
                            0.35, 400.0, 1.6)


@pytest.mark.parametrize('method', ['lambertw', 'newton', 'brentq', 'chandrupatla', 'LambertW', 'BRENTQ'])
def test_every_pvlib_method_gives_the_exact_solution(method):
    params = CELLS['module']
    assert mirelka.singlediode(*params, method=method) == mirelka.singlediode(*params)
    assert mirelka.i_from_v(10.0, *params, method=method) == mirelka.i_from_v(10.0, *params)
    assert mirelka.v_from_i(1.0, *params, method=method) == mirelka.v_from_i(1.0, *params)


@pytest.mark.parametrize('method, error, message', [
    ('golden', ValueError, "method 'golden' is not one of 'lambertw', 'newton', 'brentq', 'chandrupatla'"),
    ('', NotImplementedError, "method '' is not one of"),  # what pvlib raises, for code written for it
    (3, TypeError, 'method must be a string'),
    (None, TypeError, 'method must be a string'),
])
def test_an_unknown_method_is_refused(method, error, message):
    for call in (lambda: mirelka.singlediode(*CELLS['module'], method=method),
                 lambda: mirelka.i_from_v(10.0, *CELLS['module'], method=method),
                 lambda: mirelka.v_from_i([1.0], *CELLS['module'], method=method)):
        with pytest.raises(error, match='^' + message.replace('(', r'\(')):
            call()


def test_dark_and_missing_cells():
    dark = mirelka.singlediode(0.0, 1e-10, 0.35, 400.0, 1.6)
    assert all(abs(value) < 1e-30 for value in dark.values()), dark
    assert math.isnan(mirelka.i_from_v(np.nan, *CELLS['module']))
    # Without a shunt no current beyond IL + I0 passes the diode.
    assert math.isnan(mirelka.v_from_i(7.6, *CELLS['no shunt']))


@pytest.mark.parametrize('args, message', [
    ((6.0, 0.0, 0.35, 400.0, 1.6), 'saturation_current must be a finite number greater than 0'),
    ((-1.0, 1e-10, 0.35, 400.0, 1.6), 'photocurrent must be a finite number, 0 or greater'),
    ((6.0, 1e-10, -0.1, 400.0, 1.6), 'resistance_series must be a finite number, 0 or greater'),
    ((6.0, 1e-10, 0.35, 0.0, 1.6), 'resistance_shunt must be greater than 0'),
    ((6.0, 1e-10, 0.35, 400.0, math.inf), 'nNsVth must be a finite number greater than 0'),
])
def test_parameters_outside_the_model_raise(args, message):
    for call in (lambda: mirelka.singlediode(*args), lambda: mirelka.i_from_v([0.0, 1.0], *args),
                 lambda: mirelka.v_from_i(0.0, *args)):
        with pytest.raises(ValueError, match=f'^{message}$'):
            call()
    with pytest.raises(ValueError):
        mirelka.singlediode(np.ones(3), 1e-10, 0.35, np.ones(4) * 400, 1.6)
