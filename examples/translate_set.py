#!/usr/bin/env python3
"""A measured set translated to standard test conditions, drawn before and after.

Makes the curves of one 60-cell module at seven conditions with the conditions model
(mirelka.curve with G and Tcell) and 0.2 % noise, writes them with a manifest, finds the
translation coefficients from the set (mirelka.coefficients, as `mirelka-cli coefficients`
does), translates every curve to 1000 W/m² and 298.15 K by procedure 1 and draws the set before
and after.

    PYTHONPATH=build/python python3 examples/translate_set.py docs/translated.png
"""
import pathlib
import sys
import tempfile

import numpy as np
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

import mirelka

module = dict(S=243.36, Jo=4.6e-13, Jph=0.037, Rs=0.005, Rsh=300, n=1.05, T=298.15, cells=60)
conditions = [(1000, 288.15), (1000, 298.15), (1000, 318.15), (1000, 338.15),
              (800, 298.15), (600, 298.15), (400, 298.15), (800, 318.15), (600, 328.15)]
STC = (1000.0, 298.15)


def main(picture):
    rng = np.random.default_rng(7)
    folder = pathlib.Path(tempfile.mkdtemp())
    curves = []
    rows = ["file,G,T"]
    for k, (G, T) in enumerate(conditions):
        V, I = mirelka.curve(**module, G=G, Tcell=T, from_=-1.0, step=0.25, to=None)
        delivered = -I * (1 + 0.002 * rng.standard_normal(I.size))
        name = f"curve{k}.csv"
        np.savetxt(folder / name, np.column_stack([V, delivered]), delimiter=",", header="V,I", comments="")
        rows.append(f"{name},{G},{T}")
        curves.append((G, T, V, delivered))
    (folder / "manifest.csv").write_text("\n".join(rows) + "\n")
    c = mirelka.coefficients(folder / "manifest.csv", to=STC)
    true = mirelka.exact(**module, G=STC[0], Tcell=STC[1])["Pmax"]

    fig, (before, after) = plt.subplots(1, 2, figsize=(11, 4.5), sharey=True)
    for G, T, V, I in curves:
        label = f"{G:g} W/m², {T - 273.15:g} °C"
        before.plot(V, I, lw=1.2, label=label)
        V2, I2, _ = mirelka.translate(V, I, from_=(G, T), to=STC, procedure=1,
                                      alpha=c["alpha"], beta=c["beta"], Rs=c["Rs"], kappa=c["kappa"])
        keep = I2 > -1
        after.plot(V2[keep], I2[keep], lw=1.2)
        P = np.max(V2 * I2)
        print(f"{label:>20}: Pmax at STC {P:8.3f} W ({(P / true - 1) * 100:+.2f} % of the true {true:.3f} W)")
    for axis, title in ((before, "measured"), (after, "translated to 1000 W/m², 25 °C (procedure 1)")):
        axis.set_title(title)
        axis.set_xlabel("V [V]")
        axis.grid(alpha=0.3)
        axis.set_xlim(left=0)
        axis.set_ylim(bottom=0)
    before.set_ylabel("I [A]")
    before.legend(fontsize=8, loc="lower left")
    fig.tight_layout()
    fig.savefig(picture, dpi=90)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "translated.png")
