#!/usr/bin/env python3
"""Build time of pixcore's library and of one station source, for the working
tree and for any revisions given (each exported to a scratch folder).

Every source is compiled once with the flags the build uses (from
compile_commands.json), without ccache, into /dev/null. The library's time is
the compiler CPU time summed over its sources; the station source also shows
how many lines it parses. The last tree is compared with the first.

  bench/build/buildTime.py --build build [--rev main] [--jobs 2] [--station-only]
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile

STATION = 'src/pixcore/functors/cMinMaxFunctor.cpp'
LIBRARY_OBJECTS = '/pixcore.dir/'


def compile_flags(build, root):
    entries = json.load(open(os.path.join(build, 'compile_commands.json')))
    for entry in entries:
        if LIBRARY_OBJECTS in entry['command'] and entry['file'].startswith(os.path.join(root, 'src/pixcore/')):
            break
    else:
        sys.exit('no pixcore compile command in ' + build)
    flags, skip = [], False
    for arg in shlex.split(entry['command']):
        if skip:
            skip = False
        elif arg in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
        elif arg == '-c' or arg == entry['file'] or arg.startswith('-M') or arg.endswith('ccache'):
            pass
        else:
            flags.append(arg)
    return flags, entry['directory']


def flags_for_tree(flags, build, root, tree):
    """The same flags with the headers and private folders of another tree. An
    include root of the build holds links into the sources; the tree gets its
    own copy of it, linking into the tree."""
    out = []
    for arg in flags:
        if arg.startswith('-I'):
            path = arg[2:]
            if os.path.isdir(path) and any(os.path.islink(os.path.join(path, e)) for e in os.listdir(path)):
                own = os.path.join(tree, '.include-roots', os.path.basename(path))
                os.makedirs(own, exist_ok=True)
                for entry in os.listdir(path):
                    target = os.path.realpath(os.path.join(path, entry))
                    if target.startswith(root + '/'):
                        target = tree + target[len(root):]
                    if not os.path.lexists(os.path.join(own, entry)):
                        os.symlink(target, os.path.join(own, entry))
                path = own
            elif path.startswith(root + '/') and not path.startswith(os.path.realpath(build)):
                path = tree + path[len(root):]
            arg = '-I' + path
        out.append(arg)
    return out


def timed(command, cwd):
    # The compiler's own CPU time, whatever else runs beside it.
    proc = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit('compile failed: ' + command[-1] + '\n' + proc.stderr.read().decode()[-2000:])
    return usage.ru_utime + usage.ru_stime


def measure(tree, flags, cwd, jobs, station_only):
    env_flags = flags + ['-c', '-o', '/dev/null']
    station = os.path.join(tree, STATION)
    result = {'station': timed(env_flags + [station], cwd)}
    pre = subprocess.run(flags + ['-E', station], cwd=cwd, capture_output=True, text=True)
    result['lines'] = pre.stdout.count('\n')
    if not station_only:
        sources = []
        for folder, _, files in os.walk(os.path.join(tree, 'src/pixcore')):
            sources += [os.path.join(folder, f) for f in files if f.endswith('.cpp')]
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            times = list(pool.map(lambda s: timed(env_flags + [s], cwd), sorted(sources)))
        result['library'] = sum(times)
        result['sources'] = len(sources)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', default='build')
    parser.add_argument('--rev', action='append', default=[], help='revision measured before the working tree')
    parser.add_argument('--jobs', type=int, default=1)
    parser.add_argument('--station-only', action='store_true')
    args = parser.parse_args()
    root = subprocess.run(['git', 'rev-parse', '--show-toplevel'], capture_output=True, text=True).stdout.strip()
    build = os.path.abspath(args.build)
    flags, cwd = compile_flags(build, root)
    os.environ['CCACHE_DISABLE'] = '1'
    rows = []
    with tempfile.TemporaryDirectory() as scratch:
        for rev in args.rev:
            tree = os.path.join(scratch, rev.replace('/', '_'))
            os.makedirs(tree)
            archive = subprocess.run(['git', 'archive', rev], cwd=root, capture_output=True, check=True).stdout
            subprocess.run(['tar', '-x', '-C', tree], input=archive, check=True)
            rows.append((rev, measure(tree, flags_for_tree(flags, build, root, tree), cwd, args.jobs,
                                      args.station_only)))
        rows.append(('working tree', measure(root, flags, cwd, args.jobs, args.station_only)))
    for name, r in rows:
        line = '%-14s station %s: %6.1f s CPU, %7d lines' % (name, STATION, r['station'], r['lines'])
        if 'library' in r:
            line += '; pixcore library (%d sources): %7.1f s CPU' % (r['sources'], r['library'])
        print(line)
    if len(rows) > 1:
        first, last = rows[0][1], rows[-1][1]
        line = 'after/before   station %.2f, lines %.2f' % (last['station'] / first['station'],
                                                            last['lines'] / first['lines'])
        if 'library' in first:
            line += ', library %.2f' % (last['library'] / first['library'])
        print(line)


if __name__ == '__main__':
    main()
