"""Ctrl-C stops a long fit: SIGINT sent to a Python process that is fitting reaches it as
KeyboardInterrupt from inside the fit, and the module keeps working afterwards."""

import os
import subprocess
import sys
import textwrap

import pytest

import mirelka

# Fits of some 3.4 million points run for several seconds; the process sends itself SIGINT (as
# Ctrl-C does, to the whole process) a moment after the fit has begun, so that the signal cannot
# come before the fit or after it however fast or loaded the machine is.
CHILD = textwrap.dedent('''
    import os
    import signal
    import sys
    import threading
    import traceback
    import mirelka
    v, i = mirelka.curve(from_=-0.2, step=2.5e-7, to=0.66)
    call = sys.argv[1]
    print('fitting', flush=True)
    try:
        threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT)).start()
        if call == 'fit':
            result = mirelka.fit(v, i, S=0.5, T=300, model='two-diode')
        else:
            result = mirelka.fit_conditions([(v, i, 1000.0, 300.0)] * 2, S=0.5, T=300)
        print('finished', result['converged'], flush=True)
    except KeyboardInterrupt as e:
        # Raised from inside the module: the innermost frame is the package function calling it.
        print('KeyboardInterrupt in', traceback.extract_tb(e.__traceback__)[-1].name, flush=True)
    # The module is usable again: a small fit after the interrupted one.
    small = mirelka.curve(from_=-0.2, step=0.01, to=0.6)
    print('after', mirelka.fit(*small, S=0.5, T=300)['converged'], flush=True)
''')


@pytest.mark.parametrize('call', ['fit', 'fit_conditions'])
def test_sigint_during_a_fit_raises_keyboard_interrupt(call):
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(
        [os.path.dirname(os.path.dirname(mirelka.__file__)), os.environ.get('PYTHONPATH', '')]))
    child = subprocess.Popen([sys.executable, '-c', CHILD, call], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=environment)
    try:
        out, err = child.communicate(timeout=300)
    finally:
        child.kill()
    assert child.returncode == 0, err
    assert out.splitlines() == ['fitting', f'KeyboardInterrupt in {call}', 'after True'], (out, err)
