"""mirelka.datasheet and mirelka.datasheet_library: datasheets made with mpmath from known cells
come back to those cells, the dict is the command line's JSON, and a list's DataFrame holds every
module."""

import json
import subprocess

import mpmath
import pytest

import mirelka

mpmath.mp.dps = 40
K, Q, T = mpmath.mpf('1.38e-23'), mpmath.mpf('1.6e-19'), mpmath.mpf('298.15')


def bisect(f, lo, hi):
    """The zero of f between lo and hi (f of opposite signs there), to 60 bits past the 40 digits."""
    lo, hi = mpmath.mpf(lo), mpmath.mpf(hi)
    below = f(lo) > 0
    for _ in range(260):
        mid = (lo + hi) / 2
        if (f(mid) > 0) == below:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def sheet_of(cells, S, Jo, Jph, Rs, Rsh, n, alpha, Eg, dEgdT):
    """Isc, Voc, Imp, Vmp and dVoc/dT of the module, at 40 digits (De Soto's law written out)."""
    Rs, Rsh = mpmath.mpf(Rs), mpmath.mpf(Rsh)

    def voc_at(Tc):
        Iph = mpmath.mpf(Jph) * S * (1 + mpmath.mpf(alpha) * (Tc - T))
        Eg_t = mpmath.mpf(Eg) * (1 + mpmath.mpf(dEgdT) * (Tc - T))
        Io = mpmath.mpf(Jo) * S * (Tc / T) ** 3 * mpmath.exp(Eg / (K / Q * T) - Eg_t / (K / Q * Tc))
        Vt = n * K * Tc / Q
        top = 2 * Vt * mpmath.log(Iph / Io + 1)
        return bisect(lambda v: Iph - Io * mpmath.expm1(v / Vt) - v / Rsh, 0, top)

    Iph, Io, Vt = mpmath.mpf(Jph) * S, mpmath.mpf(Jo) * S, n * K * T / Q
    current = lambda x: Iph - Io * mpmath.expm1(x / Vt) - x / Rsh  # at junction voltage x
    Isc = bisect(lambda i: i - current(i * Rs), 0, Iph)
    slope = lambda x: -Io / Vt * mpmath.exp(x / Vt) - 1 / Rsh  # dI/dx
    # dP/dx of P = (x - I Rs) I
    power_slope = lambda x: (1 - Rs * slope(x)) * current(x) + (x - current(x) * Rs) * slope(x)
    voc = voc_at(T)
    x = bisect(power_slope, voc / 2, voc)
    beta = mpmath.diff(voc_at, T)
    return [float(v) for v in (Isc, cells * voc_at(T), current(x), cells * (x - current(x) * Rs), cells * beta)]


# cells, S, Jo, Jph, Rs, Rsh, n, alpha, Eg, dEgdT
DEVICES = [
    (60, 243, 3e-13, 0.0375, 0.004, 400, 1.0, 0.0005, 1.121, -0.0002677),
    (116, 84, 2e-11, 0.022, 0.01, 5000, 1.6, 0.0004, 1.475, -0.0003),
    (72, 80, 1e-9, 0.013, 0.5, 200, 2.0, 0.0008, 1.75, -0.0003),
]


@pytest.mark.parametrize('device', DEVICES)
def test_known_cells_come_back(device):
    cells, S, Jo, Jph, Rs, Rsh, n, alpha, Eg, dEgdT = device
    Isc, Voc, Imp, Vmp, beta = sheet_of(*device)
    found = mirelka.datasheet(Isc=Isc, Voc=Voc, Imp=Imp, Vmp=Vmp, cells=cells, alpha_sc=alpha * Isc, beta_voc=beta,
                              area=S * cells / 1e4, Eg=Eg, dEgdT=dEgdT)
    for key, value in (('Jo', Jo), ('Jph', Jph), ('Rs', Rs), ('Rsh', Rsh), ('n', n), ('S', S), ('alpha', alpha)):
        assert found[key] == pytest.approx(value, rel=1e-6), key
    assert found['T'] == 298.15 and found['cells'] == cells
    assert found['figures']['Pmax'] == pytest.approx(Imp * Vmp, rel=1e-9)
    assert found['figures']['Voc'] == pytest.approx(Voc, rel=1e-9)
    assert found['beta_Voc'] == pytest.approx(beta, rel=1e-9)
    assert found['notes'] == []


def test_the_dict_is_the_command_lines_json(cli):
    args = dict(Isc=9.6, Voc=38.2, Imp=9.1, Vmp=31.5, cells=60, alpha_sc=0.0048, beta_voc=-0.3)
    found = mirelka.datasheet(**args)
    line = [cli, 'datasheet', '--json'] + [f"--{k.replace('_', '-')}={v}" for k, v in args.items()]
    done = subprocess.run(line, capture_output=True, text=True, check=True)
    assert found == json.loads(done.stdout)
    assert 'where Rsh grows without bound' in found['notes'][0]


@pytest.mark.parametrize('args, says', [
    (dict(Isc=1, Voc=0.6, Imp=1.0, Vmp=0.5, cells=1), 'Imp (1 A) must be less than Isc (1 A)'),
    (dict(Isc=1, Voc=0.6, Imp=0.96, Vmp=0.564, cells=1), 'the fill factor 0.902400 is above 0.898022'),
    (dict(Isc=1, Voc=0.6, Imp=0.9, Vmp=0.5, cells=1, area=1, S=1), 'area and S cannot both be given'),
])
def test_refusals(args, says):
    with pytest.raises(ValueError, match=says.replace('(', r'\(').replace(')', r'\)')):
        mirelka.datasheet(**args)


def test_library_frame(tmp_path):
    header = ('Name,BIPV,Date,T_NOCT,A_c,N_s,I_sc_ref,V_oc_ref,I_mp_ref,V_mp_ref,alpha_sc,beta_oc,a_ref,I_L_ref,'
              'I_o_ref,R_s,R_sh_ref,Adjust,gamma_r,Version,PTC,Technology\nUnits,,,C,m2,,A,V,A,V,A/K,V/K,V,A,A,Ohm,'
              'Ohm,%,%/K,,W,\n[0],,,,,,,,,,,,,,,,,,,,,\n')
    rows = []
    for k, (device, technology) in enumerate(zip(DEVICES, ('Mono-c-Si', 'CdTe', 'Thin Film a-Si'))):
        cells, S = device[0], device[1]
        Isc, Voc, Imp, Vmp, beta = sheet_of(*device)
        rows.append(f'Module {k},N,,45,{S * cells / 1e4!r},{cells},{Isc!r},{Voc!r},{Imp!r},{Vmp!r},'
                    f'{device[7] * Isc!r},{beta!r},,,,,,,,SAM,,{technology}\n')
    rows.append('Broken,N,,45,1.6,60,9,38,9.5,31,0.004,-0.12,,,,,,,,SAM,,Multi-c-Si\n')
    path = tmp_path / 'list.csv'
    path.write_text(header + ''.join(rows))
    frame = mirelka.datasheet_library(path, jobs=2)
    assert list(frame.columns) == ['Name', 'Technology', 'N_s', 'S', 'Jo', 'Jph', 'Rs', 'Rsh', 'n', 'alpha', 'Isc',
                                   'Voc', 'Pmax', 'error']
    assert list(frame['Name']) == ['Module 0', 'Module 1', 'Module 2', 'Broken']
    for k, device in enumerate(DEVICES):
        for column, value in (('Jo', device[2]), ('Rs', device[4]), ('n', device[6])):
            assert frame[column][k] == pytest.approx(value, rel=1e-6)
    assert frame['error'][3] == 'Imp (9.5 A) must be less than Isc (9 A)'
    assert frame['n'].isna().tolist() == [False, False, False, True]
