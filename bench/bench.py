#!/usr/bin/env python3
"""Benchmarks on loopback against the system simulator, with a 25 MB image:
(a) the image upload through Quillmarch's link against `curl -T` of the same bytes;
(b) peak memory of a whole quiet run; (c) wall time of a whole quiet run at a tiny time scale.

Usage: bench/bench.py [--build DIR]   (builds the bench target in DIR first)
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-release"))
    args = parser.parse_args()
    subprocess.run(["cmake", "-S", ROOT, "-B", args.build, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DQUILLMARCH_TESTS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", args.build, "--target", "quillmarch",
                    "quillmarch_bench_upload"], check=True, stdout=subprocess.DEVNULL)
    work = tempfile.mkdtemp(prefix="qm-bench-")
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
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
