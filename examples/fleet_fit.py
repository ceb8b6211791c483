#!/usr/bin/env python3
"""Fits every curve of a fleet on a Dask cluster and writes one CSV row per curve to standard
output, the rows `mirelka-cli fit --each` writes, in the manifest's order.

The manifest is a CSV table `file,G,T` (an optional header line, '#' comment lines): the
curve's file, relative to the manifest's folder or absolute, the irradiance (W/m²) and the cell
temperature (K) it was measured at. Each curve is fitted at its own T with the area --S, its
Eff taken at its own G over --cells cells of that area in series; a file that cannot be read or
fitted keeps its row with its message in the `error` column.

Without --scheduler the cluster is a local one of --workers processes. On a real cluster every
worker must import mirelka and see the curve files at the paths the manifest gives them."""

import argparse
import sys


def fit_row(path, name, G, T, S, cells):
    import mirelka
    return mirelka.fit_row(path, G, T, S=S, name=name, cells=cells)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('manifest', metavar='MANIFEST', help='the fleet: a CSV table file,G,T')
    parser.add_argument('--S', type=float, required=True, help='cell area, cm^2')
    parser.add_argument('--cells', type=int, default=1, help='cells in series, each of area S (default 1)')
    where = parser.add_mutually_exclusive_group()
    where.add_argument('--workers', type=int, default=2, help='processes of the local cluster (default 2)')
    where.add_argument('--scheduler', metavar='ADDRESS', help="a running cluster's scheduler, e.g. tcp://host:8786")
    args = parser.parse_args()
    if args.workers < 1:
        parser.error('--workers must be 1 or more')
    import mirelka
    try:
        mirelka.exact(cells=args.cells)  # refuses a number of cells the model does not take
        entries = mirelka.read_manifest(args.manifest)  # read as `mirelka-cli fit --each` reads it
    except ValueError as e:
        print(f'fleet_fit.py: {e}', file=sys.stderr)
        return 1

    import logging

    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, processes=True, threads_per_worker=1,
                               dashboard_address=None, silence_logs=logging.ERROR)
        client = Client(cluster)
    try:
        futures = [client.submit(fit_row, e['path'], e['file'], e['G'], e['T'], args.S, args.cells, pure=False)
                   for e in entries]
        rows = client.gather(futures)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    sys.stdout.write(mirelka.fit_row_header() + ''.join(rows))
    return 0


if __name__ == '__main__':
    sys.exit(main())
