#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/: real state chunks of every
format version, and short scripts in each target's input language (see the
target's source for the byte layout). Run from anywhere; rewrites the seeds."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# id, minimum, maximum, default plain value (continuous parameters are linear)
PARAMS = [("volume", -24.0, 12.0, 0.0), ("drive", -12.0, 18.0, 0.0), ("tape", 0.0, 2.0, 1.0),
          ("power", 0.0, 1.0, 1.0), ("levell", -40.0, 12.0, -40.0), ("levelr", -40.0, 12.0, -40.0),
          ("hubl", 0.0, 1.0, 0.0), ("hubr", 0.0, 1.0, 0.0), ("count1", 0.0, 1.0, 0.0),
          ("count10", 0.0, 1.0, 0.0), ("count100", 0.0, 1.0, 0.0)]


def chunk(version, values=None, order=None, extra=b"", with_normalised=None, magic=b"KEST"):
    values = dict(values or {})
    order = order or [p[0] for p in PARAMS]
    entries = b""
    for name in order:
        low, high, default = next(((p[1], p[2], p[3]) for p in PARAMS if p[0] == name), (0.0, 1.0, 0.0))
        plain = values.get(name, default)
        entries += bytes([len(name)]) + name.encode() + struct.pack("<f", plain)
        if version >= 2 if with_normalised is None else with_normalised:
            norm = (plain - low) / (high - low) if high != low else 0.0
            entries += struct.pack("<f", norm)
    return magic + struct.pack("<II", version, len(order)) + entries + struct.pack("<I", len(extra)) + extra


class Script:
    """Bytes with run lengths still to encode: a run's two length bytes depend
    on whether the input is short or long (see fuzz/FrameBudget.h)."""

    def __init__(self, *parts):
        self.parts = [p for p in parts if not isinstance(p, bytes) or p]

    def __add__(self, other):
        return Script(*self.parts, *(other.parts if isinstance(other, Script) else [other]))

    def __radd__(self, other):
        return Script(other, *self.parts)

    def __mul__(self, count):
        return Script(*(self.parts * count))

    def runs(self):
        return [p for p in self.parts if isinstance(p, int)]

    def encode(self, longest):
        return b"".join(p if isinstance(p, bytes) else struct.pack("<H", raw_length(p, longest)) for p in self.parts)


def raw_length(length, longest):
    """The least two-byte value whose cubic length (FrameBudget.h) is `length`."""
    low, high = 0, 0xFFFF
    while low < high:
        middle = (low + high) // 2
        if (middle ** 3 * (longest + 1)) >> 48 < length:
            low = middle + 1
        else:
            high = middle
    assert (low ** 3 * (longest + 1)) >> 48 == length, (length, longest)
    return low


LONG_HEAD = 0xFC


def with_head(head, script, short, long, offset=0):
    """The input: a head byte marking it long when its runs need that, then the
    script. short and long are (longest run, frames in all) as the target has
    them; a run's stored length is its frames less offset. Keep a seed's runs
    short unless what it shows needs the frames (falling asleep, long blocks):
    mutants of a long seed are long too, and a corpus grown from long seeds
    runs a fraction of the inputs a second."""
    if not isinstance(script, Script):
        script = Script(script)
    runs = [r + offset for r in script.runs()]
    is_long = sum(runs) > short[1] or max(runs, default=0) > short[0] + offset
    if is_long:
        assert sum(runs) <= long[1], "a seed runs more frames than a long input may"
        head = LONG_HEAD | (head & 3)
    return bytes([head]) + script.encode(long[0] if is_long else short[0])


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


nan = float("nan")
chunks = {
    "v2-default": chunk(2),
    "v2-settings": chunk(2, {"volume": -6.0, "drive": 12.0, "tape": 0.0, "power": 0.0}),
    "v1-settings": chunk(1, {"volume": 3.0, "drive": -3.0, "tape": 2.0}),
    "v0-partial-reordered": chunk(0, {"tape": 2.0}, order=["power", "tape", "unknown", "volume"]),
    "v2-extra-block": chunk(2, {"drive": 18.0}, extra=b"\x01\x02\x03\x04"),
    "v2-nan-and-huge": chunk(2, {"volume": nan, "drive": 1e30, "tape": -7.0, "power": nan}),
    "v3-future": chunk(3, {"volume": -24.0}),
}
for name, data in chunks.items():
    write("state_chunk", name, data)
write("state_chunk", "short-11-bytes", chunks["v2-default"][:11])
write("state_chunk", "wrong-magic", chunk(2, magic=b"KESX"))
write("state_chunk", "cut-in-entry", chunks["v2-settings"][:60])
write("state_chunk", "huge-count", b"KEST" + struct.pack("<II", 2, 0xFFFFFFFF) + b"\xff" * 16)


# ---- host_script: one op byte (value % 10) and its arguments ----
def set_param(index, table_entry):  # kValues: 0, 1, .5, .25, .75, -.2, 1.5, nan, inf, 1e-40
    return bytes([0, index + 1, 0, table_entry])


def load_chunk(data):
    data = data + b"\0" * (len(data) % 2)
    return bytes([1, len(data) // 2]) + data


def rate(entry):  # kRates index
    return bytes([2, 0, entry])


def block_size(entry):  # kBlockSizes index
    return bytes([3, 0, entry])


def raw_rate(value):
    return bytes([2, 255]) + struct.pack("<f", value)


def raw_block_size(value):
    return bytes([3, 255]) + struct.pack("<i", value)


def mains(on):
    return bytes([4, on])


# SignalKind: 0 silence, 1 -0, 2 sine, 3 noise, 4 dc, 5 square, 6 loud, 7 denormal,
# 8 nan, 9 +inf, 10 -inf, 11 sprinkled, 12 huge
def process(frames, kind, seed=5, in_place=False):
    return Script(bytes([5, int(in_place)]), frames - 1, bytes([kind, seed]))


def get_chunk():
    return bytes([8])


def display(index):
    return bytes([9, index + 1])


# A short run of each signal kind.
every_signal = sum((process(39, k) for k in range(13)), Script())

# An input makes at most two rate or block-size changes and runs at most 16384
# frames (see the target), so the tours of rates and block sizes are pairs.
scripts = {
    "awake-crossfade-power": mains(1) + process(512, 2) * 4 + set_param(2, 0) + process(512, 2) * 6
    + set_param(3, 0) + process(512, 3) * 2 + process(256, 8) + process(512, 2) + set_param(3, 1)
    + process(512, 2) * 2 + display(4) + get_chunk(),
    "long-blocks": block_size(3) + mains(1) + process(4096, 2) + process(8192, 3, in_place=True)
    + block_size(13) + process(1000, 2),
    # At 8000 Hz the engine falls asleep after 8192 idle frames. A tail after
    # signal takes about another second to count as idle, more than a long
    # input may run with a wake after it, so these start silent.
    "sleep-wake-on-control": rate(0) + process(2048, 0) * 4 + process(512, 0) + set_param(0, 3)
    + process(512, 0) + process(512, 2),
    "sleep-wake-on-signal": rate(0) + process(2048, 0) * 4 + process(512, 0) + process(512, 2),
    "chunk-mid-stream": process(200, 2) + load_chunk(chunks["v2-settings"]) + process(200, 2)
    + load_chunk(chunks["v1-settings"]) + process(100, 6) + get_chunk(),
    "hostile-signals": every_signal,
    "hostile-signals-power-off": set_param(3, 0) + every_signal,
    "absurd-block-size": raw_block_size(-(2 ** 31)) + mains(1) + process(300, 3),
    # The mix (parameter 11) at 50 %, a glide to 0 % and the power switched off under it.
    "mix-half-zero-power-off": mains(1) + set_param(11, 2) + process(512, 2) * 3 + set_param(11, 0)
    + process(512, 3) * 3 + set_param(3, 0) + process(512, 2) * 2 + get_chunk(),
    # Hiss (parameter 12) to 200 % and wow and flutter (13) to 0 %, gliding; then
    # the hiss off and wow and flutter at 200 % while the model changes under them.
    "character-glides": mains(1) + set_param(12, 1) + set_param(13, 0) + process(512, 2) * 3
    + set_param(2, 1) + set_param(12, 0) + set_param(13, 1) + process(512, 3) * 3 + get_chunk(),
}
for i in range(0, 17, 2):
    scripts["rates-%d" % i] = sum((rate(j) + process(250, 3) + display(0) for j in (i, (i + 1) % 17)), Script())
for i in range(0, 14, 2):
    scripts["block-sizes-%d" % i] = sum((block_size(j) + process(1 + 18 * j, 3) for j in (i, i + 1)), Script())
for i, pair in enumerate(((1e30, 3.4e38), (1e-30, 1000.001), (2e9, -1e30))):
    scripts["absurd-rates-%d" % i] = sum((raw_rate(r) + process(150, 2) for r in pair), Script()) + mains(1) + process(150, 3)
for name, data in scripts.items():
    write("host_script", name, with_head(1, data, (511, 512), (8191, 16384), offset=1))


# ---- dispatcher: selector, index, shape, then the opcode's arguments ----
def op(opcode, index=0, extra=b"", value=0, opt=None):
    """value 0..3 takes one byte; larger values take a pointer-sized (here 8-byte) field."""
    shape = (0 if value < 4 else 1) | (0 if opt is None else 2)
    head = bytes([opcode, index + 1, shape]) + (bytes([value]) if value < 4 else struct.pack("<q", value))
    return head + (b"" if opt is None else struct.pack("<f", opt)) + extra


def dispatch_text(opcode, index, text):
    t = text.encode()
    return op(opcode, index, bytes([len(t)]) + t)


def dispatch_block(frames, kind):
    return bytes([0xF0, kind, 3]) + struct.pack("<H", raw_length(frames - 1, 1023))


everything = b"".join(op(o, 1) for o in range(2, 80) if o not in (24, 25, 27, 51))
write("dispatcher", "every-opcode", b"\x01" + everything + dispatch_block(256, 2))
write("dispatcher", "texts", b"\x01" + dispatch_text(27, 0, "-6") + dispatch_text(27, 2, "Reel-to-Reel")
      + dispatch_text(51, 0, "receiveVstTimeInfo") + dispatch_text(51, 0, "bypass") + op(7, 0))
c = chunks["v2-settings"]
write("dispatcher", "chunks", b"\x01" + op(23) + op(24, 0, struct.pack("<H", len(c)) + c)
      + dispatch_block(512, 2) + op(23, 1))
write("dispatcher", "events", b"\x01" + op(25, 0, bytes([3]) + bytes([1]) + struct.pack("<i", 5) + b"\x90\x40\x7f\x00"
      + bytes([1]) + struct.pack("<i", -3) + b"\x80\x40\x00\x00" + bytes([6]) + struct.pack("<i", 0) + b"\xf0\0\0\0")
      + dispatch_block(64, 3))
write("dispatcher", "rate-block-mains", b"\x01" + op(10, 0, opt=96000.0)
      + op(11, 0, value=64) + op(12, 0, value=1)
      + dispatch_block(1000, 3) + op(1) + dispatch_block(10, 2))


# ---- text_entry: index + 1, length, text ----
def entry(index, text):
    t = text.encode()
    return bytes([index + 1, len(t)]) + t


texts = ["-6", "12", "-24.0 dB", "nan", "inf", "-inf", "1e39", "-1e39", "0x1p3", "1e-45", "", "  3.5",
         "Reel-to-Reel", "Consumer Cassette Deck", "On", "Off", "1", "0", "0.5"]
write("text_entry", "every-parameter", b"".join(entry(i, t) for i in range(-1, 12) for t in texts[:6]))
write("text_entry", "specials", b"".join(entry(i % 4, t) for i, t in enumerate(texts)))


# ---- midi_intake: lists and blocks ----
def event(delta, status, d1=0x40, d2=0x7f, kind=None):
    shape = 0x40 if kind is None else 0xC0 | kind
    return bytes([shape]) + struct.pack("<i", delta) + bytes([status, d1, d2, 0])


def events(evts, count=None):
    return bytes([0]) + struct.pack("<H", count if count is not None else len(evts)) + b"".join(evts) + b"\x01"


def midi_block(frames):
    return bytes([0xC0]) + struct.pack("<H", frames - 1)


write("midi_intake", "sorted-clamped", events([event(10, 0x90), event(3, 0x80), event(10, 0xC0), event(3, 0xF2),
                                               event(-5, 0xF1), event(600, 0xFE), event(0, 0xF0, kind=6)])
      + midi_block(512))
write("midi_intake", "overflow", events([event(i % 700, 0x90 + i % 16) for i in range(1100)]) + midi_block(256)
      + events([event(1, 0xB0)]) + events([event(2, 0xE0)]) + midi_block(1))


# ---- lv2: setup, then a script of control values, activations and runs ----
# The fuzz host's URIDs (kKnownUris in Lv2Fuzz.cpp).
U = {name: i + 1 for i, name in enumerate([
    "Sequence", "Object", "Blank", "Int", "Long", "Float", "Double", "Position", "frame", "speed", "bar",
    "barBeat", "beatsPerBar", "beatUnit", "beatsPerMinute", "maxBlockLength", "nominalBlockLength",
    "frameTime"])}


def pad8(data):
    return data + b"\0" * (-len(data) % 8)


def atom(type_name, body):
    return struct.pack("<II", len(body), U[type_name]) + body


def prop(key, type_name, value):
    body = {"Long": "<q", "Int": "<i", "Float": "<f", "Double": "<d"}[type_name]
    return pad8(struct.pack("<II", U[key], 0) + atom(type_name, struct.pack(body, value)))


def position(props, object_id=0, kind="Object"):
    return atom(kind, struct.pack("<II", object_id, U["Position"]) + b"".join(props))


def event(frames, body):
    return pad8(struct.pack("<q", frames) + body)


def sequence_body(events, unit=0):
    return struct.pack("<II", unit, 0) + b"".join(events)


def ardour_position(frame, bar, bar_beat, bpm=120.0, rolling=True, kind="Object"):
    """Ardour's order: frame, speed, barBeat, bar, beatUnit, beatsPerBar, beatsPerMinute."""
    return position([prop("frame", "Long", frame), prop("speed", "Float", 1.0 if rolling else 0.0),
                     prop("barBeat", "Float", bar_beat), prop("bar", "Long", bar), prop("beatUnit", "Int", 4),
                     prop("beatsPerBar", "Float", 4.0), prop("beatsPerMinute", "Float", bpm)], 1, kind)


def jalv_position(frame, rolling, bbt=None):
    """jalv: frame and speed, then the bar, beat and tempo when JACK knows them."""
    props = [prop("frame", "Long", frame), prop("speed", "Float", 1.0 if rolling else 0.0)]
    if bbt:
        bar, bar_beat, bpm = bbt
        props += [prop("barBeat", "Float", bar_beat), prop("bar", "Long", bar), prop("beatUnit", "Int", 4),
                  prop("beatsPerBar", "Float", 4.0), prop("beatsPerMinute", "Float", bpm)]
    return position(props)


def lv2_setup(rate_index=0, offer_map=True, max_block=None, nominal=None):
    flags = int(offer_map) | (2 if max_block is not None else 0) | (4 if nominal is not None else 0)
    raw = max_block not in (None, 512) or nominal not in (None, 256)
    tail = b""
    if raw:
        flags |= 8
        tail = (struct.pack("<i", max_block) if max_block is not None else b"") + \
            (struct.pack("<i", nominal) if nominal is not None else b"")
    return bytes([flags, rate_index]) + tail


def lv2_control(index, table_entry):  # kValues: 0 1 2 .5 1.5 .49 -24 12 18 -12 -1 3 1e-40 nan inf
    return bytes([0, index, 0, table_entry])


def lv2_raw_control(index, value):
    return bytes([0, index, 255]) + struct.pack("<f", value)


def lv2_run(frames, kind=2, in_place=False, body=None, seed=7):
    shape = int(in_place) | (2 if body is not None else 0)
    out = Script(bytes([4, shape]), frames, bytes([kind, seed]))
    if body is not None:
        out += bytes([0]) + struct.pack("<H", len(body)) + body
    return out


def lv2_input(script):
    return with_head(0, script, (512, 512), (8192, 8192))


LV2_ACTIVATE, LV2_DEACTIVATE = bytes([2]), bytes([3])

playing = [ardour_position(44100 * i, i // 4, float(i % 4)) for i in range(3)]
lv2_scripts = {
    "ardour-rolling": lv2_setup(0, max_block=1024, nominal=1024) + LV2_ACTIVATE
    + lv2_run(128, body=sequence_body([event(0, playing[0])], U["frameTime"]))
    + lv2_run(128, body=sequence_body([])) + lv2_run(128, body=sequence_body([event(100, playing[1])]))
    + lv2_run(64, in_place=True),
    "ardour-blank-relocate": lv2_setup(1, max_block=8192) + LV2_ACTIVATE
    + lv2_run(256, body=sequence_body([event(0, ardour_position(0, 0, 0.0, 90.0, True, "Blank"))]))
    + lv2_run(256, body=sequence_body([event(0, ardour_position(480000, 40, 2.5, 90.0, False, "Blank")),
                                      event(150, ardour_position(96000, 8, 0.0, 140.0, True, "Blank"))])),
    "jalv-transport": lv2_setup(1) + LV2_ACTIVATE
    + lv2_run(128, body=sequence_body([event(0, jalv_position(0, False))]))
    + lv2_run(128, body=sequence_body([event(0, jalv_position(128, True, (0, 0.5, 128.0)))]))
    + lv2_run(128) + lv2_run(128, body=sequence_body([event(0, jalv_position(0, False, (0, 0.0, 128.0)))])),
    "controls-between-steps": lv2_setup(0) + lv2_control(3, 5) + lv2_control(2, 3) + lv2_run(150)
    + lv2_control(2, 4) + lv2_control(3, 12) + lv2_run(150) + lv2_control(2, 13) + lv2_control(0, 14)
    + lv2_raw_control(1, -3.4e38) + lv2_run(150, in_place=True),
    "no-map-no-options": lv2_setup(2, offer_map=False) + lv2_run(400, body=sequence_body([event(0, playing[0])])),
    "odd-rates-and-lengths": lv2_setup(9, max_block=-1, nominal=0) + LV2_ACTIVATE + lv2_run(0) + lv2_run(1)
    + LV2_DEACTIVATE + LV2_ACTIVATE + lv2_run(8000, kind=3) + lv2_run(5, kind=8),
    "run-before-activate": lv2_setup(7) + lv2_run(64) + LV2_ACTIVATE + lv2_run(64) + LV2_DEACTIVATE + lv2_run(64),
    # The mix (the fifth control the host sets) at 50 %, then gliding to 0 % over silence.
    "mix-glide": lv2_setup(0) + LV2_ACTIVATE + lv2_raw_control(4, 50.0) + lv2_run(512, kind=2)
    + lv2_raw_control(4, 0.0) + lv2_run(512, kind=3) + lv2_run(512, kind=0),
    # Hiss and wow and flutter (the sixth and seventh controls) at 200 %, then
    # out of range both ways.
    "character-glide": lv2_setup(0) + LV2_ACTIVATE + lv2_raw_control(5, 200.0) + lv2_raw_control(6, 200.0)
    + lv2_run(512, kind=2) + lv2_raw_control(5, -1.0) + lv2_raw_control(6, 1e9) + lv2_run(512, kind=3),
}
for name, data in lv2_scripts.items():
    write("lv2", name, lv2_input(data))


# ---- lv2 regressions: time sequences that were read past their sizes ----
# A Position cut to speed 1 and 120 beats per minute: a 56-byte object in a
# 72-byte event. Each case runs the sequence in an activated instance.
def float_property(key, value, value_size=4):
    return struct.pack("<IIII", U[key], 0, value_size, U["Float"]) + struct.pack("<fI", value, 0)


def position_event(object_size=56, bpm_value_size=4):
    head = struct.pack("<qIIII", 0, object_size, U["Object"], 0, U["Position"])
    return head + float_property("speed", 1.0) + float_property("beatsPerMinute", 120.0, bpm_value_size)


def regression(body):
    return lv2_setup(0) + LV2_ACTIVATE + lv2_run(256, body=sequence_body([body])) + lv2_run(256)


regressions = {
    "property-value-size-fffffff0": regression(position_event(bpm_value_size=0xFFFFFFF0)),
    "event-body-size-fffffff0": regression(position_event(object_size=0xFFFFFFF0)),
    "event-body-size-ffffffff": regression(position_event(object_size=0xFFFFFFFF)),
    "event-body-size-4096": regression(position_event(object_size=4096)),
    "ends-8-bytes-into-an-event-header": regression(position_event() + struct.pack("<q", 0)),
}
folder = os.path.join(HERE, "regressions", "lv2")
os.makedirs(folder, exist_ok=True)
for name, data in regressions.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(lv2_input(data))
