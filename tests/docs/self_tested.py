"""The run shared by the documents' checks that first show, on a small
faulty tree, that they catch each fault they look for."""
import sys
import tempfile
from pathlib import Path


def run(self_test, problems, passed):
    """self_test(scratch) -> bool; problems(root) -> the lines that are
    wrong; passed: what is printed when none is. Returns the exit status."""
    root = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as scratch:
        if not self_test(Path(scratch)):
            return 1
    wrong = problems(root)
    for line in wrong:
        print(line)
    if not wrong:
        print(passed)
    return 1 if wrong else 0
