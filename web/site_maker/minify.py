"""The page's script and the calculation's module made small by Debian's
terser (node-terser): their comments, blanks and long local names cost the
first visit bytes."""
import os
import subprocess

# Debian's node-terser is a library only; it lies where Debian keeps node's
# modules.
TERSER = "/usr/share/nodejs/terser"
RUN = """
const { minify } = require(process.argv[1]);
let source = "";
process.stdin.on("data", (data) => { source += data; });
process.stdin.on("end", async () => {
    const out = await minify(source, { ecma: 2020, module: process.argv[2] === "module",
        compress: { passes: 2 }, mangle: true, format: { comments: false } });
    process.stdout.write(out.code);
});
"""


def minified(script, module=False):
    """The script, minified: the same program, as a classic script or (module)
    as an ES module, whose top-level names are its own to shorten."""
    try:
        # terser finds the modules it needs in the same folder.
        env = {**os.environ, "NODE_PATH": os.pathsep.join(filter(None, ["/usr/share/nodejs", os.environ.get("NODE_PATH")]))}
        done = subprocess.run(["node", "-e", RUN, TERSER, "module" if module else "script"], input=script, check=True,
                              capture_output=True, text=True, env=env)
    except subprocess.CalledProcessError as error:
        raise SystemExit(f"terser ({TERSER}, Debian's node-terser) failed: {error.stderr}") from None
    return done.stdout
