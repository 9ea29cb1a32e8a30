#!/usr/bin/env python3
"""Works out the check figures of the upgrade price tables from the design text.

Usage: tools/upgrade_table_sums.py DESIGN_TEXT

DESIGN_TEXT is the plain-text (Markdown) design of the basic and elite upgrades. The script
reads the basic tables written as

    - GemValue prices (levels 0 to 100):
      - 0–9: 0, 10, 50, ...

and the elite cost bands written as

    - "basic_income" (101 entries): level 1: 1 × 10^12; 3 and 4: 1, 5 × 10^14; ...

and prints, per table, its number of rows and the sum of its rows. The unit tests of the
upgrades compare the game's copied tables against these figures. Only the standard library is
used; numbers are exact (Decimal with enough precision).
"""
import decimal
import re
import sys

decimal.getcontext().prec = 200
D = decimal.Decimal


def basic_tables(text):
    tables = {}
    current = None
    for line in text.splitlines():
        head = re.match(r"^- (\w+ (?:prices|values|drain steps)) \((?:levels|rows|the share|gem value)[^:]*:\s*(.*)$", line)
        if head and re.match(r"^[\d., ]*$", head.group(2)):
            current = head.group(1)
            tables[current] = []
            rest = head.group(2).strip()
            if rest:
                tables[current] += [D(x.strip().rstrip(".")) for x in rest.split(",")]
            continue
        row = re.match(r"^  - (\d+)[–-](\d+|\d+): (.*)$", line) or re.match(r"^  - (\d+)(): (.*)$", line)
        if row and current:
            body = row.group(3)
            same = re.match(r"the same as (\w+)'s rows (\d+) to (\d+)", body)
            if same:
                src = tables[same.group(1) + " prices"]
                tables[current] += src[int(same.group(2)): int(same.group(3)) + 1]
            else:
                tables[current] += [D(x.strip()) for x in body.split(",")]
        elif not line.startswith("  "):
            current = None
    return tables


def expand(mantissas):
    """'1, 1.5, 2', '1 to 9', '1 to 9 in steps of 0.5', '1 to 3 in steps of 0.2, then 3.3, 4'."""
    out = []
    for part in re.split(r",\s*(?:then\s+)?", mantissas):
        part = part.strip()
        if not part:
            continue
        run = re.match(r"^([\d.]+) to ([\d.]+)(?: in steps of ([\d.]+))?$", part)
        if run:
            first, last = D(run.group(1)), D(run.group(2))
            step = D(run.group(3)) if run.group(3) else D(1)
            v = first
            while v <= last:
                out.append(v)
                v += step
        else:
            out.append(D(part))
    return out


def elite_tables(text):
    tables = {}
    for line in text.splitlines():
        head = re.match(r'^- "(\w+)" \((\d+) entries\): (.*)$', line)
        if not head:
            continue
        key, entries, body = head.group(1), int(head.group(2)), head.group(3)
        values = {0: D(0)}
        body = body.rstrip(".")
        if key == "shop_level":
            m = re.match(r"^(.*) for levels 1 to (\d+)$", body)
            prices = [p.strip() for p in m.group(1).split(",")]
            for i, p in enumerate(prices, start=1):
                mant, exp = re.match(r"^([\d.]+) × 10\^(\d+)$", p).groups()
                values[i] = D(mant) * D(10) ** int(exp)
        else:
            for segment in body.split("; "):
                seg = re.match(r"^(?:level )?(\d+)(?: (?:and|to) (\d+))?: (.*)$", segment)
                first = int(seg.group(1))
                last = int(seg.group(2)) if seg.group(2) else first
                rest = seg.group(3)
                digits = re.match(r"^the digits (\d+) followed by (\d+) zeros", rest)
                if digits:
                    mants = [D(digits.group(1)) * D(10) ** int(digits.group(2))]
                    exp = 0
                else:
                    rest = re.sub(r"\s*\(no [^)]*\)$", "", rest)
                    m = re.match(r"^(.*?)(?: in steps of ([\d.]+))? × 10\^(\d+)$", rest)
                    mant_text, step, exp = m.group(1), m.group(2), int(m.group(3))
                    if step:
                        mant_text += " in steps of " + step
                    mants = expand(mant_text)
                if len(mants) != last - first + 1:
                    raise SystemExit(f"{key}: levels {first}-{last} have {len(mants)} prices")
                for i, mant in enumerate(mants):
                    values[first + i] = mant * D(10) ** exp
        if sorted(values) != list(range(entries)):
            raise SystemExit(f"{key}: {len(values)} entries where {entries} are named")
        tables[key] = [values[i] for i in range(entries)]
    return tables


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    for name, rows in basic_tables(text).items():
        print(f"{name}: {len(rows)} rows, sum {sum(rows):,}")
    for name, rows in elite_tables(text).items():
        total = sum(rows)
        if total != total.to_integral_value():
            raise SystemExit(f"{name}: a price is not whole")
        print(f"{name}: {len(rows)} entries, sum {int(total)}")


if __name__ == "__main__":
    main()
