# SPDX-FileCopyrightText: 2026 The Quillmarch developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows installer under wine: a silent per-machine install into a fresh prefix, the
installed programs run from there (version, a quiet update against the simulator, the GUI
starting), then a silent uninstall that leaves nothing of the program and every file of the
operator's. scripts/windows-build runs it with QUILLMARCH_MSI set."""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = os.environ.get(
    "QUILLMARCH_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools", "system-sim"))
import simctl  # noqa: E402

MSI = os.environ.get("QUILLMARCH_MSI", "")
VERSION = os.environ.get("QUILLMARCH_VERSION", "")
WINE64 = "/usr/lib/wine/wine64"
INSTALL_DIR = r"C:\Program Files\Quillmarch"
# Files of the operator's, made before the uninstall: they must outlive it.
LOG = r"C:\QuillmarchLogs\update.log"
OPERATOR_IMAGE = r"C:\ProgramData\Quillmarch\images\operator-kept.bin"


def end_group(process):
    """Kills a process started in a session of its own, with everything it started."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass  # gone already


@unittest.skipUnless(MSI and os.path.isfile(MSI), "QUILLMARCH_MSI names no installer")
class WindowsInstallerTest(unittest.TestCase):
    def setUp(self):
        self.prefix = tempfile.mkdtemp(prefix="qm-msi-prefix-")
        self.addCleanup(shutil.rmtree, self.prefix, True)
        # Wine links the user's Documents to $HOME: a home of the test's own.
        self.home = tempfile.mkdtemp(prefix="qm-msi-home-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all", HOME=self.home,
                        WINEDLLOVERRIDES="mscoree,mshtml=", LC_ALL="C.UTF-8")
        self.env.pop("TZ", None)  # msvcrt misreads the IANA form
        self.addCleanup(subprocess.run, ["wineserver", "-k"], env=self.env, timeout=60,
                        capture_output=True)
        self.wine("wineboot", timeout=300)

    def wine(self, *argv, timeout=120, extra_env=None, cwd=None):
        env = dict(self.env, **(extra_env or {}))
        return subprocess.run([WINE64, *argv], env=env, cwd=cwd, capture_output=True,
                              text=True, errors="replace", timeout=timeout,
                              stdin=subprocess.DEVNULL)

    def unix(self, windows_path):
        """Where a C: path of the prefix lies on this machine."""
        assert windows_path[:3].upper() == "C:\\"
        return os.path.join(self.prefix, "drive_c", *windows_path[3:].split("\\"))

    def start_menu_entries(self):
        return sorted(os.path.basename(p) for p in glob.glob(
            os.path.join(self.prefix, "drive_c", "**", "Start Menu", "Programs", "Quillmarch",
                         "*.lnk"), recursive=True))

    def msiexec(self, action):
        done = self.wine("msiexec", action, os.path.basename(MSI), "/qn", timeout=600,
                         cwd=os.path.dirname(os.path.abspath(MSI)))
        self.assertEqual(done.returncode, 0, f"msiexec {action}: {done.stdout}{done.stderr}")

    def test_silent_install_run_and_uninstall(self):
        self.msiexec("/i")
        self.check_installed_files()
        self.check_cli_version()
        self.check_quiet_update()
        self.check_gui_starts()
        self.check_start_menu_run_logs_into_documents()
        os.makedirs(os.path.dirname(self.unix(OPERATOR_IMAGE)), exist_ok=True)
        with open(self.unix(OPERATOR_IMAGE), "wb") as fh:
            fh.write(b"an operator's image")
        self.msiexec("/x")
        self.check_nothing_left()

    def check_installed_files(self):
        for path in (r"bin\quillmarch.exe", r"bin\quillmarch-cli.exe", "COPYING.txt",
                     r"share\doc\quillmarch\help\index.html",
                     r"share\quillmarch\sample-images\155.bin"):
            self.assertTrue(os.path.isfile(self.unix(INSTALL_DIR + "\\" + path)), path)
        self.assertEqual(self.start_menu_entries(), ["Quillmarch Help.lnk", "Quillmarch.lnk"])

    def check_cli_version(self):
        done = self.wine(INSTALL_DIR + r"\bin\quillmarch-cli.exe", "--version")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(VERSION, done.stdout)

    def check_quiet_update(self):
        sim = simctl.start(model="9", password="admin", time_scale="0.05", restart_delay="1")
        self.addCleanup(sim.close)
        done = self.wine(INSTALL_DIR + r"\bin\quillmarch-cli.exe", "-q", f"-f:{LOG}",
                         "--images", INSTALL_DIR + r"\share\quillmarch\sample-images",
                         f"127.0.0.1:{sim.ftp_port}", timeout=300,
                         extra_env={"QUILLMARCH_PASSWORD": "admin",
                                    "QUILLMARCH_TIME_SCALE": "0.01"})
        with open(self.unix(LOG), encoding="utf-8", errors="replace") as fh:
            log = fh.read()
        self.assertEqual(done.returncode, 0, log[-2000:])
        self.assertIn("#### DONE : success", log)
        self.assertIn("Put Image Success", log)
        self.assertTrue(sim.events("upload"), "nothing went to the system")

    def check_gui_starts(self):
        """The wizard starts on its desktop (wine's, on a virtual X display) and waits for the
        operator; a missing platform plugin or a crash would end it at once."""
        gui = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", WINE64,
                                INSTALL_DIR + r"\bin\quillmarch.exe"], env=self.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, errors="replace",
                               start_new_session=True)
        try:
            ended = gui.wait(timeout=20)
        except subprocess.TimeoutExpired:
            ended = None
        finally:
            end_group(gui)  # xvfb-run, its X server and wine's program
            output = gui.communicate(timeout=60)[0]
        self.assertIsNone(ended, f"the GUI ended with {ended}: {output}")
        self.assertNotIn("qt.qpa", output)

    def check_start_menu_run_logs_into_documents(self):
        """Started as Explorer starts it (no console, no redirection), the wizard works in
        Documents\\Quillmarch, not in the program's folder."""
        documents = [os.path.join(self.unix(r"C:\users"), user, "Documents", "Quillmarch")
                     for user in os.listdir(self.unix(r"C:\users")) if user != "Public"]
        gui = subprocess.Popen(["xvfb-run", "-a", WINE64, "cmd", "/c", "start", "",
                                INSTALL_DIR + r"\bin\quillmarch.exe"], env=self.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and not any(map(os.path.isdir, documents)):
                time.sleep(0.5)
        finally:
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=60, capture_output=True)
            end_group(gui)
            gui.wait(timeout=60)
        self.assertTrue(any(map(os.path.isdir, documents)), documents)
        self.assertEqual(sorted(os.listdir(self.unix(INSTALL_DIR + r"\bin"))),
                         ["quillmarch-cli.exe", "quillmarch.exe"], "something was written there")

    def check_nothing_left(self):
        self.assertFalse(os.path.exists(self.unix(INSTALL_DIR)),
                         "the uninstaller left the program's folder behind")
        self.assertEqual(self.start_menu_entries(), [])
        self.assertEqual(glob.glob(os.path.join(self.prefix, "drive_c", "**", "Start Menu",
                                                "Programs", "Quillmarch"), recursive=True), [])
        registry = self.wine("reg", "query", r"HKLM\Software\Quillmarch")
        self.assertNotEqual(registry.returncode, 0, registry.stdout)
        self.assertTrue(os.path.isfile(self.unix(LOG)), "the operator's log went")
        self.assertTrue(os.path.isfile(self.unix(OPERATOR_IMAGE)), "the operator's image went")


if __name__ == "__main__":
    unittest.main()
