"""A sound server of the test's own session, as a user's desktop has one, so
that Orca speaks through speech-dispatcher and espeak-ng as it does there:
PipeWire, the sound server of Debian 13's desktops, with its session manager
(WirePlumber) and its PulseAudio server (pipewire-pulse), where
speech-dispatcher's modules play, and one null sink to play into, since the
test has no sound device. Without a sink that takes its sound,
speech-dispatcher's espeak-ng module blocks, and Orca with it after its first
words.

The three start one after another, each once the one before answers, as a
desktop session's service manager orders them: WirePlumber and
pipewire-pulse are PipeWire's clients, and one that comes before PipeWire's
socket ends at once ("Failed to connect to PipeWire"). One that ends before
the server is up anyway is started again, a few times, before the test gives
up and says which did not come up and what each wrote.
"""
import os
import subprocess
import time

NULL_SINK = """context.objects = [
    { factory = adapter
      args = { factory.name = support.null-audio-sink
               node.name = "test-null-sink"
               media.class = Audio/Sink
               audio.position = [ FL FR ] } }
]
"""

PROGRAMS = ("pipewire", "wireplumber", "pipewire-pulse")
STARTS = 3  # times each is started before the test gives up on it


class Server:
    """The three programs, each with a log of its own in WORK."""

    def __init__(self, env, work):
        self.env, self.work = env, work
        self.processes = {}
        self.starts = dict.fromkeys(PROGRAMS, 0)

    def log(self, program):
        return os.path.join(self.work, f"sound-server-{program}.log")

    def start(self, program):
        self.starts[program] += 1
        with open(self.log(program), "a") as log:
            log.write(f"--- start {self.starts[program]}\n")
            log.flush()
            self.processes[program] = subprocess.Popen([program], stdout=log, stderr=subprocess.STDOUT,
                                                       env=self.env)

    def keep_running(self, program):
        """Starts PROGRAM again if it has ended; False once it has been
        started as often as it may be."""
        if self.processes[program].poll() is None:
            return True
        if self.starts[program] >= STARTS:
            return False
        time.sleep(0.5)
        self.start(program)
        return True

    def wait(self, programs, ready, deadline):
        """Waits until READY() holds, keeping PROGRAMS running; returns
        whether it came before DEADLINE."""
        while time.monotonic() < deadline:
            if ready():
                return True
            if not all(self.keep_running(program) for program in programs):
                return False
            time.sleep(0.1)
        return ready()

    def why(self, waiting_for):
        lines = [f"the sound server did not come up with its null sink: {waiting_for}"]
        for program in self.processes:
            process = self.processes[program]
            state = "running" if process.poll() is None else f"ended with {process.returncode}"
            with open(self.log(program)) as log:
                written = log.read().strip()
            lines.append(f"{program} ({state}, started {self.starts[program]} times) wrote: {written}")
        return "\n".join(lines)


def start(env, work, seconds=60):
    """Starts the sound server in the session of ENV (its XDG folders in
    WORK); returns its processes once its PulseAudio server answers with
    the null sink as the default. Raises RuntimeError, saying what did not
    come up, if it does not within SECONDS."""
    conf = os.path.join(env["XDG_CONFIG_HOME"], "pipewire", "pipewire.conf.d")
    os.makedirs(conf)
    with open(os.path.join(conf, "null-sink.conf"), "w") as out:
        out.write(NULL_SINK)
    runtime = env["XDG_RUNTIME_DIR"]
    server = Server(env, work)
    deadline = time.monotonic() + seconds

    def sink_is_default():
        default = subprocess.run(["wpctl", "inspect", "@DEFAULT_AUDIO_SINK@"], capture_output=True, text=True,
                                 env=env)
        return "test-null-sink" in default.stdout

    steps = (
        ("pipewire", lambda: os.path.exists(os.path.join(runtime, "pipewire-0")),
         "PipeWire's socket"),
        ("wireplumber", sink_is_default, "the null sink as the default, which WirePlumber chooses"),
        ("pipewire-pulse", lambda: os.path.exists(os.path.join(runtime, "pulse", "native")),
         "pipewire-pulse's socket"),
    )
    started = []
    try:
        for program, ready, what in steps:
            server.start(program)
            started.append(program)
            if not server.wait(started, ready, deadline):
                raise RuntimeError(server.why(what))
    except BaseException:
        for process in server.processes.values():
            if process.poll() is None:
                process.kill()
                process.wait()
        raise
    return [server.processes[program] for program in PROGRAMS]
