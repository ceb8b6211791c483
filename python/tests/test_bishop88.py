"""pvlib's bishop88 functions against an independent 40-digit solution (mpmath): reverse bias
and breakdown, pvlib's issue #1757, the thin-film recombination term, and pvlib's shapes."""

import math

import mpmath as mp
import numpy as np
import pandas as pd
import pytest

import mirelka

mp.mp.dps = 40

# (photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau, NsVbi,
#  breakdown_factor, breakdown_voltage, breakdown_exp)
CELLS = {
    'pvlib #1757': (8.0, 1e-8, 1.0, 1000.0, 2.3, 0, math.inf, 0.1, -5.5, 3.28),
    'module without breakdown': (6.0, 1e-10, 0.35, 400.0, 1.6, 0, math.inf, 0, -5.5, 3.28),
    'steep breakdown': (6.0, 1e-10, 0.35, 400.0, 1.6, 0, math.inf, 0.5, -15.0, 6.0),
    'one 156 mm cell': (9.0, 2.4e-10, 0.005, 10.0, 0.0283, 0, math.inf, 0.1, -5.5, 3.28),
    'thin film with recombination': (1.8, 3e-11, 4.0, 3000.0, 116 * 1.5 * 0.02569, 1.4, 116 * 0.9, 0, -5.5, 3.28),
    'recombination and breakdown': (1.8, 3e-11, 4.0, 3000.0, 116 * 1.5 * 0.02569, 1.4, 116 * 0.9, 0.2, -40.0, 3.28),
}


class Exact:
    """pvlib's bishop88 equation along the diode voltage Vd, at 40 digits: the current
    I = IL - I0 (e^(Vd/a) - 1) - Vd/Rsh - IL d2mutau / (NsVbi - Vd) - b (Vd/Rsh) (1 - Vd/Vbr)^-m
    and the voltage V = Vd - I Rs."""

    def __init__(self, IL, I0, Rs, Rsh, a, d2mutau, NsVbi, b, Vbr, m):
        self.IL, self.I0, self.Rs, self.a = (mp.mpf(x) for x in (IL, I0, Rs, a))
        self.Gsh = 1 / mp.mpf(Rsh)
        self.d2mutau, self.NsVbi = mp.mpf(d2mutau), (mp.inf if math.isinf(NsVbi) else mp.mpf(NsVbi))
        self.b, self.Vbr, self.m = mp.mpf(b), mp.mpf(Vbr), mp.mpf(m)

    def current(self, d):
        I = self.IL - self.I0 * mp.expm1(d / self.a) - d * self.Gsh
        if self.d2mutau > 0:
            I -= self.IL * self.d2mutau / (self.NsVbi - d)
        if self.b > 0:
            I -= self.b * d * self.Gsh * (1 - d / self.Vbr) ** (-self.m)
        return I

    def voltage(self, d):
        return d - self.current(d) * self.Rs

    def lowest(self):
        """Just above the pole at Vbr, or far below 0 without breakdown."""
        return self.Vbr * (1 - mp.mpf(10) ** -30) if self.b > 0 else mp.mpf(-1e6)

    def highest(self):
        return self.NsVbi * (1 - mp.mpf(10) ** -30) if self.d2mutau > 0 else mp.mpf(200)

    def bisect(self, f, lo, hi):
        flo = f(lo)
        for _ in range(400):
            mid = (lo + hi) / 2
            fm = f(mid)
            if (fm > 0) == (flo > 0):
                lo, flo = mid, fm
            else:
                hi = mid
            if hi - lo < mp.mpf(10) ** -35 * (abs(lo) + 1):
                break
        return (lo + hi) / 2

    def i_from_v(self, V):
        return self.current(self.bisect(lambda d: self.voltage(d) - V, self.lowest(), self.highest()))

    def v_from_i(self, I):
        return self.voltage(self.bisect(lambda d: self.current(d) - I, self.lowest(), self.highest()))

    def mpp(self):
        """Golden-section search of the power along Vd between short and open circuit."""
        lo = self.bisect(lambda d: self.voltage(d), self.lowest(), self.highest())
        hi = self.bisect(lambda d: self.current(d), self.lowest(), self.highest())
        power = lambda d: self.current(d) * self.voltage(d)
        ratio = (mp.sqrt(5) - 1) / 2
        a, b = hi - ratio * (hi - lo), lo + ratio * (hi - lo)
        Pa, Pb = power(a), power(b)
        while hi - lo > mp.mpf(10) ** -30:
            if Pa < Pb:
                lo, a, Pa = a, b, Pb
                b = lo + ratio * (hi - lo)
                Pb = power(b)
            else:
                hi, b, Pb = b, a, Pa
                a = hi - ratio * (hi - lo)
                Pa = power(a)
        d = (lo + hi) / 2
        return self.current(d), self.voltage(d), power(d)


def relative(got, want):
    want = float(want)
    return abs(got - want) / max(abs(want), 1e-300)


def test_issue_1757():
    """A shaded module's voltage above its short-circuit current: pvlib's newton fails there."""
    params = CELLS['pvlib #1757']
    V = mirelka.bishop88_v_from_i(8.1, *params[:5], breakdown_factor=0.1)
    assert abs(V - -12.5313292027) < 5e-11
    assert relative(V, Exact(*params).v_from_i(mp.mpf('8.1'))) < 1e-13


@pytest.mark.parametrize('name', CELLS)
def test_currents_and_voltages_against_40_digits(name):
    params = CELLS[name]
    exact = Exact(*params)
    kw = dict(zip(('d2mutau', 'NsVbi', 'breakdown_factor', 'breakdown_voltage', 'breakdown_exp'), params[5:]))
    isc = float(exact.i_from_v(0))
    voc = float(exact.v_from_i(0))
    currents = np.concatenate([np.linspace(0, 1.2 * isc, 13), [isc + 0.1, 2 * isc, 20.0, -0.5]])
    got = mirelka.bishop88_v_from_i(currents, *params[:5], **kw)
    for I, V in zip(currents, got):
        want = exact.v_from_i(mp.mpf(I))
        assert abs(V - float(want)) <= 1e-12 * max(voc, abs(float(want))), (I, V, want)
    voltages = np.concatenate([np.linspace(-0.5 * voc, 1.05 * voc, 17), [float(got[-2])]])
    currents = mirelka.bishop88_i_from_v(voltages, *params[:5], **kw)
    for V, I in zip(voltages, currents):
        assert abs(I - float(exact.i_from_v(mp.mpf(V)))) <= 1e-12 * max(isc, abs(I)), (V, I)


@pytest.mark.parametrize('name', CELLS)
def test_maximum_power_point_against_40_digits(name):
    params = CELLS[name]
    i_mp, v_mp, p_mp = mirelka.bishop88_mpp(*params)
    want = Exact(*params).mpp()
    assert relative(p_mp, want[2]) < 1e-13
    assert relative(v_mp, want[1]) < 1e-7 and relative(i_mp, want[0]) < 1e-7
    assert p_mp == pytest.approx(i_mp * v_mp, rel=1e-15)


def test_points_in_any_order_and_cell_by_cell_agree():
    params = CELLS['pvlib #1757']
    V = np.linspace(-20, 48, 4001)
    order = np.random.default_rng(5).permutation(V.size)
    walked = mirelka.bishop88_i_from_v(V, *params)
    np.testing.assert_allclose(mirelka.bishop88_i_from_v(V[order], *params), walked[order], rtol=1e-13, atol=1e-12)
    one_by_one = [mirelka.bishop88_i_from_v(v, *params) for v in V[::400]]
    np.testing.assert_allclose(one_by_one, walked[::400], rtol=1e-13, atol=1e-12)
    np.testing.assert_allclose(mirelka.bishop88_v_from_i(walked, *params), V, rtol=1e-11, atol=1e-11)


def test_shapes_and_types_follow_pvlib():
    params = CELLS['module without breakdown'][:5]
    assert type(mirelka.bishop88_i_from_v(10.0, *params)) is float
    assert type(mirelka.bishop88_v_from_i(1.0, *params)) is float
    scalar = mirelka.bishop88_mpp(*params)
    assert isinstance(scalar, tuple) and len(scalar) == 3 and all(type(v) is float for v in scalar)
    photocurrent = np.array([[2.0], [4.0], [6.0]])
    resistance_shunt = np.array([200.0, 300.0, 400.0, 500.0])
    i_mp, v_mp, p_mp = mirelka.bishop88_mpp(photocurrent, 1e-10, 0.35, resistance_shunt, 1.6)
    assert i_mp.shape == v_mp.shape == p_mp.shape == (3, 4)
    assert p_mp[2, 2] == scalar[2]
    assert mirelka.bishop88_i_from_v(np.array([[0.0, 10.0]]), photocurrent, *params[1:]).shape == (3, 2)
    index = pd.date_range('2026-06-01 10:00', periods=3, freq='h')
    series = mirelka.bishop88_v_from_i(pd.Series([0.0, np.nan, 8.5], index=index), 8.0, 1e-8, 1.0, 1000.0, 2.3,
                                       breakdown_factor=0.1)
    assert isinstance(series, pd.Series) and series.index.equals(index)
    assert np.isnan(series.iloc[1]) and series.iloc[2] < -8


def test_edges_and_refusals():
    params = CELLS['module without breakdown'][:5]
    # Without series resistance no current reaches a voltage at or below the breakdown voltage.
    assert math.isnan(mirelka.bishop88_i_from_v(-6.0, 6.0, 1e-10, 0.0, 400.0, 1.6, breakdown_factor=0.1))
    # A dark cell without shunt or breakdown cannot carry more than its saturation current backwards.
    assert mirelka.bishop88_v_from_i(1e-9, 0.0, 1e-10, 0.35, np.inf, 1.6) == -np.inf
    for keyword, value, words in [('breakdown_voltage', 0.0, 'breakdown_voltage must be a finite number below 0'),
                                  ('breakdown_exp', -1.0, 'breakdown_exp must be a finite number greater than 0'),
                                  ('breakdown_factor', -0.1, 'breakdown_factor must be a finite number, 0 or greater'),
                                  ('d2mutau', -1.0, 'd2mutau must be a finite number, 0 or greater')]:
        with pytest.raises(ValueError, match=words):
            mirelka.bishop88_i_from_v(1.0, *params, **{keyword: value})
    with pytest.raises(ValueError, match='saturation_current'):
        mirelka.bishop88_mpp(6.0, 0.0, 0.35, 400.0, 1.6)
    with pytest.raises(NotImplementedError):
        mirelka.bishop88_v_from_i(1.0, *params, method='secant')
    with pytest.raises(ValueError, match='full_output'):
        mirelka.bishop88_v_from_i(1.0, *params, method_kwargs={'full_output': True})
    assert mirelka.bishop88_v_from_i(1.0, *params, method='brentq', method_kwargs={'tol': 1e-3}) == \
        mirelka.bishop88_v_from_i(1.0, *params)
