"""A sound server of the test's own session, as a user's desktop has one, so
that Orca speaks through speech-dispatcher and espeak-ng as it does there:
PipeWire, the sound server of Debian 13's desktops, with its session manager
(WirePlumber) and its PulseAudio server (pipewire-pulse), where
speech-dispatcher's modules play, and one null sink to play into, since the
test has no sound device. Without a sink that takes its sound,
speech-dispatcher's espeak-ng module blocks, and Orca with it after its first
words.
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


def start(env, work, seconds=30):
    """Starts the sound server in the session of ENV (its XDG folders in
    WORK); returns its processes once its PulseAudio server answers with
    the null sink as the default. Raises RuntimeError, saying what is
    missing, if it does not come up."""
    conf = os.path.join(env["XDG_CONFIG_HOME"], "pipewire", "pipewire.conf.d")
    os.makedirs(conf)
    with open(os.path.join(conf, "null-sink.conf"), "w") as out:
        out.write(NULL_SINK)
    processes = []
    with open(os.path.join(work, "sound-server.log"), "a") as log:
        for program in ("pipewire", "wireplumber", "pipewire-pulse"):
            processes.append(subprocess.Popen([program], stdout=log, stderr=subprocess.STDOUT, env=env))
    socket = os.path.join(env["XDG_RUNTIME_DIR"], "pulse", "native")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        default = subprocess.run(["wpctl", "inspect", "@DEFAULT_AUDIO_SINK@"], capture_output=True, text=True,
                                 env=env)
        if os.path.exists(socket) and "test-null-sink" in default.stdout:
            return processes
        if any(process.poll() is not None for process in processes):
            break
        time.sleep(0.2)
    with open(os.path.join(work, "sound-server.log")) as log:
        raise RuntimeError(f"the sound server did not come up with its null sink; it wrote: {log.read().strip()}")
