#!/usr/bin/env python3
"""Sends Audacity scripting commands through mod-script-pipe: audacity_pipe.py COMMAND...

Prints each command with Audacity's answer, and exits non-zero at the first
answer that does not end in "BatchCommand finished: OK". It waits for the
answers as long as Audacity takes: the caller bounds it (timeout)."""
import os
import sys
import time


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.splitlines()[0])
    uid = os.getuid()
    # Audacity may open its answers' end first, and opening a pipe waits for
    # the other end: open ours for reading before writing to it, without
    # waiting, or each side waits for the other for ever.
    answers = os.open(f"/tmp/audacity_script_pipe.from.{uid}", os.O_RDONLY | os.O_NONBLOCK)
    with open(f"/tmp/audacity_script_pipe.to.{uid}", "w") as to_audacity, \
            os.fdopen(answers) as from_audacity:
        os.set_blocking(answers, True)
        for command in sys.argv[1:]:
            to_audacity.write(command + "\n")
            to_audacity.flush()
            # An answer ends with its "BatchCommand finished" line and an
            # empty line; some commands put empty lines before it too.
            answer = []
            while True:
                line = from_audacity.readline()
                if not line:
                    # Audacity has not opened its end yet.
                    time.sleep(0.1)
                    continue
                if line.strip():
                    answer.append(line.rstrip("\n"))
                if answer and answer[-1].startswith("BatchCommand finished"):
                    from_audacity.readline()
                    break
            print(f"{command} -> {' | '.join(answer)}")
            if not answer or not answer[-1].endswith("finished: OK"):
                sys.exit(f"audacity_pipe.py: Audacity did not do '{command}'")


if __name__ == "__main__":
    main()
