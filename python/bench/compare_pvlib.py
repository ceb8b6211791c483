#!/usr/bin/env python3
"""Times Mirelka's pvlib-compatible functions and, when pvlib is importable, pvlib's own in the
same run on the same inputs: singlediode on 10,000 parameter sets, i_from_v on 1001 points of
one module and v_from_i on 1001 currents; the bishop88 functions (pvlib's newton method) with
reverse breakdown on 20,000 points: i_from_v along one module's curve, v_from_i up to its
short-circuit current, and bishop88_mpp of 20,000 modules. Run with PYTHONPATH=build/python
(and pvlib's source folder, for the comparison)."""

import argparse
import timeit

import numpy as np

import mirelka


def parameter_sets(count, seed=1):
    """A fleet of 60-cell modules at various irradiances and temperatures."""
    rng = np.random.default_rng(seed)
    photocurrent = rng.uniform(0.5, 9.0, count)
    saturation_current = 10 ** rng.uniform(-11, -9, count)
    resistance_series = rng.uniform(0.1, 0.6, count)
    resistance_shunt = rng.uniform(100, 2000, count)
    nNsVth = 60 * rng.uniform(1.0, 1.3, count) * rng.uniform(0.0245, 0.0285, count)
    return photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth


def best(call, repeat):
    """The fastest of `repeat` runs, s."""
    number = max(1, int(0.2 / max(timeit.timeit(call, number=1), 1e-6)))
    return min(timeit.repeat(call, number=number, repeat=repeat)) / number


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--repeat', type=int, default=5, help='runs per timing (the fastest counts)')
    args = parser.parse_args()

    sets = parameter_sets(10_000)
    module = (6.0, 1e-10, 0.35, 400.0, 1.6)
    voltage = np.linspace(0, mirelka.singlediode(*module)['v_oc'], 1001)
    current = np.linspace(0, mirelka.singlediode(*module)['i_sc'], 1001)
    cases = [
        ('singlediode, 10,000 parameter sets', lambda f: f.singlediode(*sets)),
        ('i_from_v, 1001 points', lambda f: f.i_from_v(voltage, *module)),
        ('v_from_i, 1001 points', lambda f: f.v_from_i(current, *module)),
    ]
    # The module of pvlib's issue #1757 with breakdown; pvlib's newton converges on these inputs.
    breakdown = dict(d2mutau=0, NsVbi=np.inf, breakdown_factor=0.1, breakdown_voltage=-5.5, breakdown_exp=3.28)
    module1757 = (8.0, 1e-8, 1.0, 1000.0, 2.3)
    voc = mirelka.bishop88_v_from_i(0.0, *module1757, **breakdown)
    isc = mirelka.bishop88_i_from_v(0.0, *module1757, **breakdown)
    points = 20_000
    bishop_voltage = np.linspace(0, voc, points)
    bishop_current = np.linspace(0, isc, points)
    fleet = parameter_sets(points, seed=2)
    bishop_cases = [
        ('bishop88_i_from_v, 20,000 points', lambda f: f.bishop88_i_from_v(bishop_voltage, *module1757, **breakdown)),
        ('bishop88_v_from_i, 20,000 points', lambda f: f.bishop88_v_from_i(bishop_current, *module1757, **breakdown)),
        ('bishop88_mpp, 20,000 modules', lambda f: f.bishop88_mpp(*fleet, **breakdown)),
    ]

    try:
        import pvlib.pvsystem as pvlib_functions
    except ImportError:
        pvlib_functions = None
    try:
        import pvlib.singlediode as pvlib_bishop88
    except ImportError:
        pvlib_bishop88 = None
        print('pvlib not importable: Mirelka alone')

    for title, case, theirs_module in [(t, c, pvlib_functions) for t, c in cases] + \
            [(t, c, pvlib_bishop88) for t, c in bishop_cases]:
        mine = best(lambda: case(mirelka), args.repeat)
        line = f'{title:38s} Mirelka {mine * 1e3:9.3f} ms'
        if theirs_module is not None:
            theirs = best(lambda: case(theirs_module), args.repeat)
            line += f'   pvlib {theirs * 1e3:9.3f} ms   pvlib / Mirelka {theirs / mine:7.1f}'
        print(line)


if __name__ == '__main__':
    main()
