#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quillmarch developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Benchmarks on loopback against the system simulator, with a 25 MB image:
(a) the image upload through Quillmarch's link against `curl -T` of the same bytes;
(b) peak memory of a whole quiet run; (c) wall time of a whole quiet run at a tiny time scale;
(d) a plain update (--no-verify: the restarts watched, nothing checked) against a verified one
(the default), side by side, for simulated restarts of R = 15, 60 and 180 seconds (sample
image): each against its floor 2R + the transfer + the people's 10 s (goal within 1.10), and
verified / plain;
(e) a fleet of N simulated systems updated with -j N against one system alone: wall-time ratio
(goal within 1.2 x), peak memory against one copy of the image plus 5 MB per system, CPU time
per system;
(f) the image pack's integrity check: reading and hashing the 25 MB image
(`quillmarch-cli --check-images`, one image listed) against the same process on a pack with a
tiny image, and against `sha256sum` of the file; the check's share of a run is the difference.

Usage: bench/bench.py [--build DIR] [--no-build] [--only verify|fleet|hash]
(builds the bench target in DIR first unless --no-build; --only runs (d), (e) or (f) alone)
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "system-sim"))
import simctl  # noqa: E402

IMAGE_BYTES = 25 * 1000 * 1000
ROUNDS = 5


def timed(argv, **kwargs):
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.PIPE, **kwargs)
    return time.perf_counter() - start


def upload_ratio(build, sim, image, work):
    """Upload-only time inside the link, and whole processes (start, logon, upload) of both."""
    link_times, link_process, curl_times = [], [], []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        out = subprocess.run([os.path.join(build, "quillmarch_bench_upload"),
                              f"127.0.0.1:{sim.ftp_port}", "secret", image, "BRAMBLE_link", work],
                             check=True, capture_output=True, text=True).stdout
        link_process.append(time.perf_counter() - start)
        link_times.append(float(out.split('"seconds": ')[1].rstrip("}\n")))
        curl_times.append(timed(["curl", "-s", "-T", image,
                                 f"ftp://admin:secret@127.0.0.1:{sim.ftp_port}/BRAMBLE_curl"]))
    return (statistics.median(link_times), statistics.median(link_process),
            statistics.median(curl_times))


def quiet_run(build, sim, pack, work):
    env = dict(os.environ, QUILLMARCH_PAYLOADS=pack, QUILLMARCH_TIME_SCALE="0.001")
    argv = [os.path.join(build, "quillmarch"), "-q", "-p:secret", f"-f:{work}/bench.log",
            f"127.0.0.1:{sim.ftp_port}"]
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=work, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, wall, usage.ru_maxrss  # kilobytes on Linux


# Of every wait, the program's and the simulator's alike. The simulator's loop looks at its
# timers every 50 ms of real time, so a restart may come back up to 0.05 / scale s late.
VERIFY_SCALE = 0.05
VERIFY_RESTARTS = (15, 60, 180)
VERIFY_ROUNDS = 3


def timed_update(build, pack, work, restart, verify):
    """One quiet update against a fresh simulator whose restarts take `restart` s (scaled):
    wall seconds as the run experienced them (unscaled back), exit code, transfer seconds."""
    with simctl.start(password="secret", model=9, time_scale=str(VERIFY_SCALE),
                      restart_delay=str(restart)) as sim:
        env = dict(os.environ, QUILLMARCH_PAYLOADS=pack,
                   QUILLMARCH_TIME_SCALE=str(VERIFY_SCALE))
        argv = [os.path.join(build, "quillmarch"), "-q", "-p:secret", f"-f:{work}/verify.log",
                *([] if verify else ["--no-verify"]), f"127.0.0.1:{sim.ftp_port}"]
        start = time.perf_counter()
        code = subprocess.run(argv, cwd=work, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode
        wall = time.perf_counter() - start
        crc = [e["t"] for e in sim.events("crc")]
        upload = [e["t"] for e in sim.events("upload") if e["name"] == "BRAMBLE"]
        transfer = upload[0] - crc[0] if crc and upload else float("nan")
    return wall / VERIFY_SCALE, code, transfer


def verify_comparison(build, work):
    """A plain run and a verified run in turn, round by round, for each restart time. On a
    loaded machine every figure grows; compare them on a quiet one."""
    pack = os.path.join(work, "small-pack")
    subprocess.run([sys.executable, os.path.join(ROOT, "payloads", "make_payloads.py"),
                    "--out", pack], check=True)
    print(f"(d) plain (--no-verify) against verified (the default), time scale {VERIFY_SCALE}, "
          f"median of {VERIFY_ROUNDS} paired rounds, seconds as the run sees them (wall / "
          f"scale); a quiet machine is assumed")
    for restart in VERIFY_RESTARTS:
        plain, verified, ratios, codes, transfers = [], [], [], [], []
        for _ in range(VERIFY_ROUNDS):
            t_plain, c_plain, transfer = timed_update(build, pack, work, restart, False)
            t_verified, c_verified, _ = timed_update(build, pack, work, restart, True)
            plain.append(t_plain)
            verified.append(t_verified)
            ratios.append(t_verified / t_plain)
            codes.append((c_plain, c_verified))
            transfers.append(transfer)
        floor = 2 * restart + 10 + statistics.median(transfers)
        # An unchecked success exits 8; only pairs where both runs succeeded compare.
        both = [i for i, pair in enumerate(codes) if pair == (8, 0)]
        print(f"    R = {restart:>3} s: exit codes (plain, verified) per round {codes}; "
              f"floor 2R + transfer + 10 s = {floor:.1f} s")
        if not both:
            print("        no round where both runs succeeded")
            continue
        pick = lambda values: statistics.median(values[i] for i in both)  # noqa: E731
        print(f"        rounds both succeeded: {len(both)}; plain {pick(plain):6.1f} s "
              f"({pick(plain) / floor:.2f} x floor), verified {pick(verified):6.1f} s "
              f"({pick(verified) / floor:.2f} x floor; goal 1.10); verified / plain "
              f"{pick(ratios):.2f} (min {min(ratios[i] for i in both):.2f}, max "
              f"{max(ratios[i] for i in both):.2f})")


FLEET_SIZE = 50
# At 0.05 a single run takes about a second, and the 50 uploads side by side (about one
# second more on two cores, simulators included) would be all the ratio measures.
FLEET_SCALE = 0.5
FLEET_IMAGE_BYTES = 5 * 1000 * 1000


def fleet_run(build, pack, work, sims, name):
    """One verified fleet run over `sims`: exit code, wall s, peak RSS kB, CPU s (user + sys)."""
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    inventory = os.path.join(folder, "systems.csv")
    with open(inventory, "w", encoding="utf-8") as fh:
        fh.write("name,address,password\n")
        for i, sim in enumerate(sims):
            fh.write(f"room-{i},127.0.0.1:{sim.ftp_port},secret\n")
    os.chmod(inventory, 0o600)
    env = dict(os.environ, QUILLMARCH_PAYLOADS=pack, QUILLMARCH_TIME_SCALE=str(FLEET_SCALE))
    argv = [os.path.join(build, "quillmarch"), "--fleet", inventory, "-j", str(len(sims)),
            "--log-dir", os.path.join(folder, "logs")]
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=folder, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    return (os.waitstatus_to_exitcode(status), wall, usage.ru_maxrss,
            usage.ru_utime + usage.ru_stime)


def fleet_comparison(build, work):
    pack = os.path.join(work, "fleet-pack")
    subprocess.run([sys.executable, os.path.join(ROOT, "payloads", "make_payloads.py"),
                    "--out", pack, "--image-size", str(FLEET_IMAGE_BYTES)], check=True)
    image_mb = os.path.getsize(os.path.join(pack, "156.bin")) / 2**20
    options = dict(password="secret", model=9, time_scale=str(FLEET_SCALE))
    print(f"(e) fleet of {FLEET_SIZE} simulated systems (one simulator process each) with "
          f"-j {FLEET_SIZE} against one system alone; verified updates, time scale "
          f"{FLEET_SCALE}, image {image_mb:.1f} MiB")
    started = time.perf_counter()
    sims = simctl.start_many([options] * FLEET_SIZE, timeout=120)
    print(f"    {FLEET_SIZE} simulators started in {time.perf_counter() - started:.1f} s")
    try:
        one = fleet_run(build, pack, work, sims[:1], "one")
        for sim in sims[:1]:
            sim.close()
        sims[:1] = simctl.start_many([options])
        many = fleet_run(build, pack, work, sims, "many")
    finally:
        for sim in sims:
            sim.close()
    goal_mb = image_mb + 5 * FLEET_SIZE
    print(f"    one system: exit {one[0]}, {one[1]:.2f} s, peak {one[2] / 1024:.1f} MiB, "
          f"CPU {one[3]:.2f} s")
    print(f"    {FLEET_SIZE} systems: exit {many[0]}, {many[1]:.2f} s, peak "
          f"{many[2] / 1024:.1f} MiB, CPU {many[3]:.2f} s ({many[3] / FLEET_SIZE:.3f} s per "
          f"system)")
    print(f"    wall-time ratio {FLEET_SIZE} / 1: {many[1] / one[1]:.2f} (goal 1.20)")
    print(f"    peak memory {many[2] / 1024:.1f} MiB against one image + 5 MB per system = "
          f"{goal_mb:.1f} MiB; above one system alone: {(many[2] - one[2]) / 1024:.1f} MiB "
          f"({(many[2] - one[2]) / 1024 / (FLEET_SIZE - 1):.2f} MiB per further system)")


def hash_cost(build, work):
    """(f): seconds the integrity check adds for a 25 MB image, median of ROUNDS."""
    cli = os.path.join(build, "quillmarch-cli")
    packs = {}
    for name, size in (("big", IMAGE_BYTES), ("tiny", 1024)):
        folder = os.path.join(work, f"hash-{name}")
        subprocess.run([sys.executable, os.path.join(ROOT, "payloads", "make_payloads.py"),
                        "--out", folder, "--image-size", str(size)], check=True)
        packs[name] = folder
    image = os.path.join(packs["big"], "156.bin")
    big = statistics.median(timed([cli, "--check-images", packs["big"]]) for _ in range(ROUNDS))
    tiny = statistics.median(timed([cli, "--check-images", packs["tiny"]])
                             for _ in range(ROUNDS))
    tool = statistics.median(timed(["sha256sum", image]) for _ in range(ROUNDS))
    # The big pack holds six such images; a run checks one of them.
    per_image = (big - tiny) / 6
    print(f"(f) integrity check: {per_image:.3f} s per {os.path.getsize(image) / 1e6:.1f} MB "
          f"image (read + SHA-256, median of {ROUNDS}); sha256sum of the file: {tool:.3f} s; "
          f"ratio {per_image / tool:.2f}")


def main():
    global VERIFY_SCALE, VERIFY_ROUNDS, VERIFY_RESTARTS, FLEET_SCALE, FLEET_IMAGE_BYTES
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-release"))
    parser.add_argument("--no-build", action="store_true", help="use the build folder as it is")
    parser.add_argument("--only", choices=("verify", "fleet", "hash"), help="run one part alone")
    parser.add_argument("--verify-scale", type=float, default=VERIFY_SCALE)
    parser.add_argument("--verify-rounds", type=int, default=VERIFY_ROUNDS)
    parser.add_argument("--restarts", type=int, nargs="+", default=list(VERIFY_RESTARTS),
                        help="simulated restart times R in seconds for (d)")
    parser.add_argument("--fleet-scale", type=float, default=FLEET_SCALE,
                        help="time scale of the fleet runs and their simulators (e)")
    parser.add_argument("--fleet-image-bytes", type=int, default=FLEET_IMAGE_BYTES,
                        help="uncompressed bytes of each sample image for (e)")
    args = parser.parse_args()
    FLEET_SCALE, FLEET_IMAGE_BYTES = args.fleet_scale, args.fleet_image_bytes
    VERIFY_SCALE, VERIFY_ROUNDS = args.verify_scale, args.verify_rounds
    VERIFY_RESTARTS = tuple(args.restarts)
    args.build = os.path.abspath(args.build)  # the runs start in a work folder
    if not args.no_build:
        subprocess.run(["cmake", "-S", ROOT, "-B", args.build, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DQUILLMARCH_TESTS=OFF"], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", args.build, "--target", "quillmarch",
                        "quillmarch-cli", "quillmarch_bench_upload"], check=True, stdout=subprocess.DEVNULL)
    work = tempfile.mkdtemp(prefix="qm-bench-")
    if args.only:
        try:
            parts = {"verify": verify_comparison, "fleet": fleet_comparison, "hash": hash_cost}
            parts[args.only](args.build, work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return
    try:
        pack = os.path.join(work, "pack")
        subprocess.run([sys.executable, os.path.join(ROOT, "payloads", "make_payloads.py"),
                        "--out", pack, "--image-size", str(IMAGE_BYTES)], check=True)
        image = os.path.join(pack, "156.bin")
        with simctl.start(password="secret", model=9, time_scale="0.01") as sim:
            link, process, curl = upload_ratio(args.build, sim, image, work)
        with simctl.start(password="secret", model=9, time_scale="0.01") as sim:
            code, wall, peak_kb = quiet_run(args.build, sim, pack, work)
        size_mb = os.path.getsize(image) / 1e6
        print(f"image: {size_mb:.1f} MB, median of {ROUNDS} rounds")
        print(f"(a) upload inside the link: {link:.3f} s; whole process (start, logon, "
              f"upload): {process:.3f} s; curl -T process: {curl:.3f} s; "
              f"ratio process/curl: {process / curl:.2f}")
        print(f"(b) peak memory of a quiet run: {peak_kb / 1024:.1f} MiB (exit code {code})")
        print(f"(c) wall time of a quiet run at QUILLMARCH_TIME_SCALE=0.001: {wall:.2f} s")
        verify_comparison(args.build, work)
        fleet_comparison(args.build, work)
        hash_cost(args.build, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
