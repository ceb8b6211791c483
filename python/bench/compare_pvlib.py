#!/usr/bin/env python3
"""Times Mirelka's pvlib-compatible functions and, when pvlib is importable, pvlib's own in the
same run on the same inputs: singlediode on 10,000 parameter sets, i_from_v on 1001 points of
one module and v_from_i on 1001 currents. Run with PYTHONPATH=build/python; --pvlib names a
pvlib source tree (its pvlib/ folder's parent) to time when pvlib is not installed.

Each figure is the fastest of --repeat runs in wall-clock time, and the least CPU time (of every
thread) of 5 x --repeat runs: on a busy machine the wall-clock times mostly measure the other
processes, and the CPU times what each run costs (Mirelka's counts all the threads it uses)."""

import argparse
import sys
import time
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


def cpu(call, repeat):
    """The least CPU time of `repeat` runs (every thread of the process), s."""
    times = []
    for _ in range(repeat):
        start = time.process_time()
        call()
        times.append(time.process_time() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--repeat', type=int, default=5, help='runs per timing (the fastest counts)')
    parser.add_argument('--pvlib', help="a pvlib source tree to import pvlib from")
    args = parser.parse_args()
    if args.pvlib:
        sys.path.insert(0, args.pvlib)

    sets = parameter_sets(10_000)
    module = (6.0, 1e-10, 0.35, 400.0, 1.6)
    voltage = np.linspace(0, mirelka.singlediode(*module)['v_oc'], 1001)
    current = np.linspace(0, mirelka.singlediode(*module)['i_sc'], 1001)
    cases = [
        ('singlediode, 10,000 parameter sets', lambda f: f.singlediode(*sets)),
        ('i_from_v, 1001 points', lambda f: f.i_from_v(voltage, *module)),
        ('v_from_i, 1001 points', lambda f: f.v_from_i(current, *module)),
    ]
    try:
        import pvlib.pvsystem as pvlib_functions
    except ImportError:
        pvlib_functions = None
        print('pvlib not installed: Mirelka alone')

    for title, case in cases:
        mine = best(lambda: case(mirelka), args.repeat)
        mineCpu = cpu(lambda: case(mirelka), 5 * args.repeat)
        line = f'{title:36s} Mirelka {mine * 1e3:8.3f} ms, CPU {mineCpu * 1e3:8.3f} ms'
        if pvlib_functions is not None:
            theirs = best(lambda: case(pvlib_functions), args.repeat)
            theirsCpu = cpu(lambda: case(pvlib_functions), 5 * args.repeat)
            line += (f'   pvlib {theirs * 1e3:8.3f} ms, CPU {theirsCpu * 1e3:8.3f} ms'
                     f'   ratio {mine / theirs:.3f}, CPU {mineCpu / theirsCpu:.3f}')
        print(line)

if __name__ == '__main__':
    main()
