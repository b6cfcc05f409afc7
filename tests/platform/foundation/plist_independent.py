"""Property lists through the layer, checked by an independent reader (Python's plistlib): values at every
extreme written by plistlib in both forms are read, looked into and written back by plist_roundtrip, and
plistlib must read back the very same values; values built in code must read in plistlib as they were made."""
import datetime
import math
import os
import plistlib
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]


def extremes(binary):
    values = {
        "z first": "keys keep the file's order",
        "a second": 1,
        "int min": -(2**63),
        "int max": 2**63 - 1,
        "unsigned 2^63": 2**63,
        "unsigned max": 2**64 - 1,
        "minus one": -1,
        "byte edges": [0, 255, 256, 65535, 65536, 2**32 - 1, 2**32],
        "nan": float("nan"),
        "infinity": float("inf"),
        "minus infinity": float("-inf"),
        "minus zero": -0.0,
        "smallest": 5e-324,
        "largest": 1.7976931348623157e308,
        "third": 1 / 3,
        "tenth": 0.1,
        "year 1": datetime.datetime(1, 1, 1),
        "year 9999": datetime.datetime(9999, 12, 31, 23, 59, 59),
        "1900": datetime.datetime(1900, 6, 1),
        "4001": datetime.datetime(4001, 1, 1),
        "1932": datetime.datetime(1932, 12, 13, 20, 45, 51),
        "2038": datetime.datetime(2038, 1, 19, 3, 14, 8),
        "1969": datetime.datetime(1969, 12, 31, 23, 59, 59),
        "beyond BMP \U0001F600": "a\U0001F600z \u00e9 <&> \U0010FFFF",
        "BMP edges": "\u007f\u0080\u07ff\u0800\uffef",
        "long text": "x" * 100000,
        "empty": "",
        "data": [b"", b"\x00", bytes(range(14)), bytes(range(15)), bytes(256), os.urandom(70000)],
        "true": True,
        "false": False,
        "nested": [[], {}, {"z": 1, "a": [{"deep": [[[1.5]]]}]}],
    }
    if binary:
        values["fractions"] = [
            datetime.datetime(2001, 1, 1, 0, 0, 0, 500000),
            datetime.datetime(1969, 12, 31, 23, 59, 59, 999999),
            datetime.datetime(1, 1, 1, 0, 0, 0, 1),
            datetime.datetime(9999, 12, 31, 23, 59, 59, 500000),
        ]
        values["uids"] = [plistlib.UID(0), plistlib.UID(255), plistlib.UID(256), plistlib.UID(2**32),
                          plistlib.UID(2**64 - 1)]
    return values


def floored(value):
    """What XML keeps of a value: dates to the whole second below."""
    if isinstance(value, datetime.datetime):
        return value.replace(microsecond=0)
    if isinstance(value, list):
        return [floored(v) for v in value]
    if isinstance(value, dict):
        return {k: floored(v) for k, v in value.items()}
    return value


def same(a, b, where="top"):
    if type(a) is not type(b):
        raise AssertionError(f"{where}: {type(a).__name__} {a!r:.80} became {type(b).__name__} {b!r:.80}")
    if isinstance(a, float):
        equal = (math.isnan(a) and math.isnan(b)) or (a == b and math.copysign(1, a) == math.copysign(1, b))
    elif isinstance(a, list):
        if len(a) != len(b):
            raise AssertionError(f"{where}: {len(a)} elements became {len(b)}")
        for i, (x, y) in enumerate(zip(a, b)):
            same(x, y, f"{where}[{i}]")
        return
    elif isinstance(a, dict):
        if list(a) != list(b):
            raise AssertionError(f"{where}: keys {list(a)} became {list(b)}")
        for k in a:
            same(a[k], b[k], f"{where}.{k}")
        return
    else:
        equal = a == b
    if not equal:
        raise AssertionError(f"{where}: {a!r:.80} became {b!r:.80}")


def run(*args):
    done = subprocess.run([PROGRAM, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"{PROGRAM} {' '.join(args)} failed: {done.stderr}")


def load(path):
    with open(path, "rb") as f:
        return plistlib.load(f, dict_type=dict)


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        out_xml, out_binary = os.path.join(folder, "out.xml"), os.path.join(folder, "out.bplist")
        for name, fmt, binary in (("xml", plistlib.FMT_XML, False), ("binary", plistlib.FMT_BINARY, True)):
            values = extremes(binary)
            source = os.path.join(folder, "in." + name)
            with open(source, "wb") as f:
                plistlib.dump(values, f, fmt=fmt, sort_keys=False)
            try:
                run(source, out_xml, out_binary)
                # Against what plistlib reads from its own file: a date's double may hold less than its
                # microseconds.
                expected = load(source)
                same(expected, load(out_binary), f"{name} read, binary written")
                if not binary:
                    same(expected, load(out_xml), f"{name} read, XML written")
                print(f"ok: {name} in, both forms out")
            except AssertionError as e:
                failures += 1
                print(f"FAIL: {e}")
        # XML writes a uid as {"CF$UID": n}, which plistlib keeps as a dictionary: the binary file's other
        # values are checked through XML without them.
        source = os.path.join(folder, "nouid.bplist")
        values = {k: v for k, v in extremes(True).items() if k != "uids"}
        with open(source, "wb") as f:
            plistlib.dump(values, f, fmt=plistlib.FMT_BINARY, sort_keys=False)
        try:
            run(source, out_xml, out_binary)
            same(floored(load(source)), load(out_xml), "binary read, XML written")
            print("ok: binary in, XML out")
        except AssertionError as e:
            failures += 1
            print(f"FAIL: {e}")
        try:
            run("--built", out_xml, out_binary)
            for path in (out_xml, out_binary):
                built = load(path)
                same(-(2**63), built["int min"], "built int min")
                same(2**63 - 1, built["int max"], "built int max")
                same(2**63, built["unsigned 2^63"], "built unsigned 2^63")
                same(2**64 - 1, built["unsigned max"], "built unsigned max")
                same(-1, built["minus one"], "built minus one")
                assert math.isnan(built["nan"]), "built nan"
                same(float("inf"), built["infinity"], "built infinity")
                same(float("-inf"), built["minus infinity"], "built minus infinity")
                same(-0.0, built["minus zero"], "built minus zero")
                same(5e-324, built["smallest"], "built smallest")
                same(1.7976931348623157e308, built["largest"], "built largest")
                same(1 / 3, built["third"], "built third")
                same(datetime.datetime(1, 1, 1), built["year 1"], "built year 1")
                same(datetime.datetime(9999, 12, 31, 23, 59, 59), built["year 9999"], "built year 9999")
                same(datetime.datetime(1900, 6, 1), built["1900"], "built 1900")
                same(datetime.datetime(4001, 1, 1), built["4001"], "built 4001")
                same("a\U0001F600z \u00e9 <&>", built["beyond BMP \U0001F600"], "built text")
                same("", built["empty"], "built empty")
                same(b"\xa5" * 70000, built["data"], "built data")
                same(b"", built["no data"], "built no data")
                same([[], {}, {"z": 1, "a": 2}], built["nested"], "built nested")
            print("ok: built in code, read by plistlib")
        except AssertionError as e:
            failures += 1
            print(f"FAIL: {e}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
