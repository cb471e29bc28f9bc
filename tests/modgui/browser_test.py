#!/usr/bin/env python3
"""The bundle's web face in a real browser, as a pedalboard page shows it.

A page fills the icon template and the stylesheet with Debian's mustache.js
from an `effect` object made from the bundle's Turtle (read through sordi),
calls the face's script with a "start" event and then with the "change"
events a state names, and headless Chromium takes a picture of it. The page
plays the host's part as pedalboard pages do: it steps the knobs' films and
writes each control's value with the format string of its unit, which it
reads from lv2-dev's units schema. Checks:
  - the face at its defaults matches the reference picture within a tolerance;
  - every control element carries the symbol of a port the Turtle has, and
    every class in the template and stylesheet carries the class suffix;
  - each knob's value reads in its own port's unit, at the defaults and after
    a change;
  - "change" events for hubl, levell, count1 and tape change the pixels where
    the reels, the meter, the counter and the plate are, and nothing far away;
  - the two states the README shows (face-defaults.png, face-playing.png)
    differ over a good part of the face.

  browser_test.py BUNDLE REFERENCE OUTDIR [--schemas DIR] [--update]
DIR holds LV2's schema bundles (default /usr/lib/lv2, where lv2-dev installs
them). With --update the reference picture is rewritten from this run.
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

MUSTACHE = "/usr/share/javascript/mustache/mustache.js"
CNS = "_ferrowind_1_2"
NS = "?uri=urn%3Aquenmoor%3Aferrowind&v=test"
LV2 = "http://lv2plug.in/ns/lv2core#"
RDFS = "http://www.w3.org/2000/01/rdf-schema#"
RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
UNITS = "http://lv2plug.in/ns/extensions/units#"
PLUGIN = "urn:quenmoor:ferrowind"
# Classes that belong to the host's page rather than to this face.
HOST_CLASSES = {"mod-pedal-input", "mod-pedal-output", "mod-input", "mod-input-disconnected", "mod-output",
                "mod-output-disconnected", "mod-pedal-input-image", "mod-pedal-output-image", "on", "off"}
MARGIN = 20  # px of page around the pedal, where its jacks hang


# ---- The Turtle, as the page's host parses it ----

def triples(path):
    """Every triple of a Turtle file, as (subject, predicate, object) strings."""
    text = subprocess.run(["sordi", "file://" + os.path.abspath(path)], check=True, capture_output=True,
                          text=True).stdout
    term = r'(<[^>]*>|_:\S+|"(?:[^"\\]|\\.)*"(?:\^\^<[^>]*>|@\S+)?)'
    found = []
    for line in text.splitlines():
        m = re.match(r"\s*" + term + r"\s+" + term + r"\s+" + term + r"\s*\.\s*$", line)
        if m:
            found.append(tuple(value(t) for t in m.groups()))
    return found


def value(t):
    if t.startswith("<"):
        return t[1:-1]
    if t.startswith('"'):
        literal = re.match(r'"((?:[^"\\]|\\.)*)"', t).group(1)
        return json.loads('"' + literal + '"')
    return t


def described(path):
    """subject -> predicate -> [objects] of a Turtle file."""
    about = {}
    for s, p, o in triples(path):
        about.setdefault(s, {}).setdefault(p, []).append(o)
    return about


def unit_definitions(schemas):
    """Each unit of LV2's units schema as the pedalboard host hands it to a page: label, render, symbol."""
    about = described(os.path.join(schemas, "units.lv2", "units.ttl"))
    return {node: {"label": facts.get(RDFS + "label", [""])[0], "render": facts.get(UNITS + "render", [""])[0],
                   "symbol": facts.get(UNITS + "symbol", [""])[0]}
            for node, facts in about.items() if UNITS + "render" in facts}


def effect_object(bundle, units):
    about = described(os.path.join(bundle, "ferrowind.ttl"))

    def one(node, predicate, default=None):
        return about.get(node, {}).get(predicate, [default])[0]

    plugin = about[PLUGIN]
    ports = {"audio": {"input": [], "output": []}, "control": {"input": [], "output": []}}
    for node in plugin[LV2 + "port"]:
        kinds = about[node][RDF + "type"]
        kind = "audio" if LV2 + "AudioPort" in kinds else ("control" if LV2 + "ControlPort" in kinds else None)
        if kind is None:
            continue
        port = {"index": int(one(node, LV2 + "index")), "symbol": one(node, LV2 + "symbol"),
                "name": one(node, LV2 + "name"), "properties": [], "scalePoints": []}
        if kind == "control":
            port["ranges"] = {k: float(one(node, LV2 + k, 0)) for k in ("default", "minimum", "maximum")}
            port["units"] = units.get(one(node, UNITS + "unit", ""), {})
            port["properties"] = [p.split("#")[-1] for p in about[node].get(LV2 + "portProperty", [])]
            for point in about[node].get(LV2 + "scalePoint", []):
                port["scalePoints"].append({"label": one(point, RDFS + "label"), "value": float(one(point, RDF + "value"))})
        direction = "output" if LV2 + "OutputPort" in kinds else "input"
        ports[kind][direction].append(port)
    for group in ports.values():
        for direction in group.values():
            direction.sort(key=lambda port: port["index"])
    mod = "http://moddevices.com/ns/mod#"
    return {"uri": PLUGIN, "name": one(PLUGIN, "http://usefulinc.com/ns/doap#name"), "brand": one(PLUGIN, mod + "brand"),
            "label": one(PLUGIN, mod + "label"), "ports": ports}


# ---- The page ----

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; background: #202020; } #pedal { position: absolute; left: %(margin)dpx; top: %(margin)dpx; }</style>
<script src="file://%(mustache)s"></script>
</head><body><div id="pedal"></div><pre id="report" style="display:none"></pre>
<script>
var effect = %(effect)s, template = %(template)s, stylesheet = %(stylesheet)s, script = %(script)s;
var resources = %(resources)s, ns = %(ns)s, cns = %(cns)s;
function resolve(text) { return text.split('/resources/').join(resources); }
var style = document.createElement('style');
style.textContent = resolve(Mustache.render(stylesheet, {ns: ns, cns: cns}));
document.head.appendChild(style);
var pedal = document.getElementById('pedal');
pedal.innerHTML = resolve(Mustache.render(template, {effect: effect, ns: ns, cns: cns}));
var icon = pedal.firstElementChild;
var values = {}, inputs = {};
effect.ports.control.input.concat(effect.ports.control.output).forEach(function (port) {
    values[port.symbol] = port.ranges['default'];
});
effect.ports.control.input.forEach(function (port) { inputs[port.symbol] = port; });
var report = {symbols: [], displays: {}, texts: {}};
Array.prototype.forEach.call(icon.querySelectorAll('[mod-port-symbol]'), function (element) {
    report.symbols.push([element.getAttribute('mod-role'), element.getAttribute('mod-port-symbol')]);
});

// The host writes a control's value with the format string of the port's
// unit: two decimals for a bare %%f, a whole number for an integer port.
function formatOf(port) {
    var format = port.units && port.units.render ? port.units.render.replace('%%f', '%%.2f') : '%%.2f';
    return port.properties.indexOf('integer') >= 0 ? format.replace(/%%\.\d+f/, '%%d') : format;
}
function printed(format, value) {
    return format.replace(/%%(\+?)(?:\.(\d+))?([df%%])/g, function (all, plus, digits, kind) {
        if (kind === '%%') return '%%';
        var text = kind === 'd' ? String(parseInt(value, 10)) : value.toFixed(digits === undefined ? 6 : parseInt(digits, 10));
        return (plus && value >= 0 ? '+' : '') + text;
    });
}
function showValue(symbol) {
    Array.prototype.forEach.call(icon.querySelectorAll('[mod-role=input-control-value][mod-port-symbol=' + symbol + ']'),
                                 function (element) { element.textContent = printed(formatOf(inputs[symbol]), values[symbol]); });
}
Object.keys(inputs).forEach(showValue);

// The host's widgets: a film shows the frame of its value (frames as wide as
// the film is high), and the bypass light is on while the plug-in runs.
var films = [];
function placeFilm(film) {
    if (!film.frames) return;
    var port = film.port;
    var step = Math.round((values[port.symbol] - port.ranges.minimum) / (port.ranges.maximum - port.ranges.minimum) * (film.frames - 1));
    film.element.style.backgroundPosition = (-step * film.element.clientHeight) + 'px 0px';
}
Array.prototype.forEach.call(icon.querySelectorAll('[mod-role=input-control-port]:not([mod-widget])'), function (element) {
    var film = {element: element, port: inputs[element.getAttribute('mod-port-symbol')], frames: 0};
    films.push(film);
    var picture = new Image();
    picture.onload = function () {
        film.frames = Math.round(picture.width / picture.height);
        placeFilm(film);
    };
    picture.src = getComputedStyle(element).backgroundImage.replace(/^url\("?/, '').replace(/"?\)$/, '');
});
Array.prototype.forEach.call(icon.querySelectorAll('[mod-role=bypass-light]'), function (light) {
    light.classList.add('on');
});
var face = eval('(' + script + ')');
var data = {};
var ports = Object.keys(values).map(function (symbol) { return {symbol: symbol, value: values[symbol]}; });
face({type: 'start', ports: ports, icon: icon, data: data}, {});
// A change of a control moves the host's widgets as well as reaching the face.
location.hash.slice(1).split('&').filter(Boolean).forEach(function (change) {
    var parts = change.split('='), symbol = parts[0], value = parseFloat(parts[1]);
    values[symbol] = value;
    if (inputs[symbol]) {
        showValue(symbol);
        films.filter(function (film) { return film.port.symbol === symbol; }).forEach(placeFilm);
    }
    face({type: 'change', symbol: symbol, value: value, icon: icon, data: data}, {});
});
Array.prototype.forEach.call(icon.querySelectorAll('[mod-role=input-control-value]'), function (element) {
    report.texts[element.getAttribute('mod-port-symbol')] = element.textContent;
});
Array.prototype.forEach.call(icon.querySelectorAll('[data-ferrowind]'), function (element) {
    var r = element.getBoundingClientRect();
    report.displays[element.getAttribute('data-ferrowind')] = [r.left, r.top, r.width, r.height];
});
var pedalBox = icon.getBoundingClientRect();
report.pedal = [pedalBox.left, pedalBox.top, pedalBox.width, pedalBox.height];
document.getElementById('report').textContent = JSON.stringify(report);
</script></body></html>
"""


def chromium(args, profile):
    command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--hide-scrollbars", "--force-device-scale-factor=1",
               "--virtual-time-budget=3000"] + args
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=120).stdout


# ---- Pictures ----

def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6) and chunk[12] == 0, "8-bit RGB(A), not interlaced"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def changed_pixels(a, b, box):
    x0, y0, w, h = (int(round(v)) for v in box)
    count = 0
    for y in range(max(y0, 0), min(y0 + h, len(a))):
        for x in range(max(x0, 0), min(x0 + w, len(a[0]))):
            if sum(abs(p - q) for p, q in zip(a[y][x], b[y][x])) > 24:
                count += 1
    return count


def mean_difference(a, b, box):
    x0, y0, w, h = (int(round(v)) for v in box)
    total = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            total += sum(abs(p - q) for p, q in zip(a[y][x], b[y][x]))
    return total / (3.0 * w * h)


def main():
    bundle, reference, outdir = sys.argv[1:4]
    options = sys.argv[4:]
    update = "--update" in options
    schemas = options[options.index("--schemas") + 1] if "--schemas" in options else "/usr/lib/lv2"
    modgui = os.path.join(bundle, "modgui")
    os.makedirs(outdir, exist_ok=True)
    problems = []

    def check(ok, message):
        if not ok:
            problems.append(message)

    effect = effect_object(bundle, unit_definitions(schemas))
    read = lambda name: open(os.path.join(modgui, name), encoding="utf-8").read()
    template, stylesheet, script = read("icon.html"), read("stylesheet.css"), read("script.js")

    # Every class of the face's own carries the suffix that keeps it apart from other plug-ins'.
    for name, text in (("icon.html", template), ("stylesheet.css", stylesheet)):
        for attribute in re.findall(r'class="([^"]*)"', text):
            for cls in attribute.split():
                check(cls.endswith("{{{cns}}}") or cls in HOST_CLASSES, "%s: class %s lacks {{{cns}}}" % (name, cls))
        for url in re.findall(r"url\(([^)]*)\)", text):
            check(url.startswith("/resources/") and url.endswith("{{{ns}}}"), "%s: url(%s) is not a resource" % (name, url))
            check(os.path.exists(os.path.join(modgui, url[len("/resources/"):-len("{{{ns}}}")])), "missing " + url)
    for selector in re.findall(r"^\s*([^{}\n][^{}]*?)\s*\{\s*$", stylesheet, re.M):
        for cls in re.findall(r"\.([A-Za-z][\w-]*(?:\{\{\{cns\}\}\})?)", selector):
            check(cls.endswith("{{{cns}}}") or cls in HOST_CLASSES, "stylesheet.css: selector .%s lacks {{{cns}}}" % cls)

    # A Duo's browser draws many pedals: the face runs on the host's events only.
    for timer in ("setTimeout", "setInterval", "requestAnimationFrame"):
        check(timer not in script, "script.js keeps a timer of its own (%s)" % timer)

    page = os.path.join(outdir, "page.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write(PAGE % {"margin": MARGIN, "mustache": MUSTACHE, "effect": json.dumps(effect),
                        "template": json.dumps(template), "stylesheet": json.dumps(stylesheet),
                        "script": json.dumps(script), "resources": json.dumps("file://" + os.path.abspath(modgui) + "/"),
                        "ns": json.dumps(NS), "cns": json.dumps(CNS)})
    url = "file://" + os.path.abspath(page)

    # The states pictured: each change on its own, and the two the README
    # shows, as a pedalboard loads the face and while it plays.
    playing = ("tape=2&drive=9&volume=-3&mix=50&hiss=60&flutter=150&hubl=12&hubr=30&levell=-6&levelr=-4&count1=3"
               "&count10=2&count100=1")
    states = {"defaults": "", "hubl": "hubl=12", "levell": "levell=0", "count1": "count1=7", "tape": "tape=2",
              "playing": playing}
    # Each knob's value in its port's unit (lv2-dev's render strings: "%f dB", "%f%%").
    texts = {"defaults": {"volume": "0.00 dB", "drive": "0.00 dB", "mix": "100.00%", "hiss": "0.00%", "flutter": "100.00%"},
             "playing": {"volume": "-3.00 dB", "drive": "9.00 dB", "mix": "50.00%", "hiss": "60.00%",
                         "flutter": "150.00%"}}

    profile = tempfile.mkdtemp(prefix="ferrowind-chromium-")
    try:
        reports = {}
        for name in texts:
            dom = chromium(["--dump-dom", url + "#" + states[name]], profile)
            m = re.search(r'<pre id="report"[^>]*>(.*?)</pre>', dom, re.S)
            check(m is not None, "the page did not finish its script")
            if m is None:
                raise SystemExit("\n".join(problems))
            reports[name] = json.loads(m.group(1).replace("&quot;", '"').replace("&amp;", "&"))
            check(reports[name]["texts"] == texts[name],
                  "the knobs read %s in state %s, not %s" % (reports[name]["texts"], name, texts[name]))
        report = reports["defaults"]

        # Each control element names a port of the Turtle, in the role its kind asks for.
        inputs = {p["symbol"]: p for p in effect["ports"]["control"]["input"]}
        roles = {"input-audio-port": [p["symbol"] for p in effect["ports"]["audio"]["input"]],
                 "output-audio-port": [p["symbol"] for p in effect["ports"]["audio"]["output"]]}
        seen = {}
        for role, symbol in report["symbols"]:
            seen.setdefault(role, []).append(symbol)
        for role, symbols in roles.items():
            check(seen.get(role) == symbols, "%s elements are %s, not %s" % (role, seen.get(role), symbols))
        for symbol in seen.get("input-control-port", []):
            check(symbol in inputs, "control element for unknown port " + symbol)
        shown = set(seen.get("input-control-port", []))
        for symbol, port in inputs.items():
            # The footswitch is the host's bypass; every other input is on the face.
            if "enabled" not in json.dumps(port) and symbol != "power":
                check(symbol in shown, "no control element for " + symbol)
        check("power" not in shown, "the bypass port has its own control element")
        check(sorted(seen.get("input-control-value", [])) == sorted(s for s in shown if s != "tape"),
              "every knob writes its value")
        check("tape" in shown, "the machine selector")

        width, height = int(report["pedal"][2]) + 2 * MARGIN, int(report["pedal"][3]) + 2 * MARGIN
        pictures = {}
        for name, hash_ in states.items():
            path = os.path.join(outdir, "face-%s.png" % name)
            chromium(["--window-size=%d,%d" % (width, height), "--screenshot=" + path, url + "#" + hash_], profile)
            pictures[name] = read_png(path)[2]
    finally:
        shutil.rmtree(profile, ignore_errors=True)

    base = pictures["defaults"]
    pedal = report["pedal"]
    if update:
        shutil.copyfile(os.path.join(outdir, "face-defaults.png"), reference)
    elif not os.path.exists(reference):
        problems.append("no reference picture " + reference)
    else:
        difference = mean_difference(read_png(reference)[2], base, pedal)
        check(difference < 4.0, "the face differs from the reference picture by %.2f on average; if the face "
              "was meant to change, look at %s and rerun with --update" % (difference, os.path.join(outdir, "face-defaults.png")))

    displays = report["displays"]
    for name, where, quiet in (("hubl", "hubl", "count1"), ("levell", "levell", "hubl"), ("count1", "count1", "levell"),
                               ("tape", "hubl", "levell"), ("tape", "plate", "count1")):
        moved = changed_pixels(base, pictures[name], displays[where])
        check(moved > 20, "a change of %s does not show where %s is (%d pixels)" % (name, where, moved))
        still = changed_pixels(base, pictures[name], displays[quiet])
        check(still == 0, "a change of %s also changes %s (%d pixels)" % (name, quiet, still))

    # A reader tells the README's two pictures apart at a glance.
    changed = changed_pixels(base, pictures["playing"], pedal)
    check(changed > 0.1 * pedal[2] * pedal[3], "the README's two states differ in only %d pixels" % changed)

    if problems:
        print("\n".join(problems))
        return 1
    print("the web face draws, names its ports and lives (pictures in %s)" % outdir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
