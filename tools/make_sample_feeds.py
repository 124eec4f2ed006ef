#!/usr/bin/env python3
"""Writes the bundled demo tournament: sample/calvora/calvoramatches.xml and calvorateams.xml.

Everything here is invented. The standings in the teams feed are computed from the results in
the matches feed, so the two always agree.
"""
import os
import random
from xml.sax.saxutils import escape

GROUPS = "ABCDEFGH"
TEAMS = {
    "A": ["Valdoria", "Kestrel Isles", "Marovia", "Ostrenia"],
    "B": ["Brannock", "Serevan", "Tallis Coast", "Quenmark"],
    "C": ["Lumeria", "Dravenholt", "Pellacor", "Isvaro"],
    "D": ["Norvessa", "Caldris", "Ebonreach", "Farrowmere"],
    "E": ["Gorrund", "Halvessia", "Aurenne", "Mistral Bay"],
    "F": ["Zephyria", "Corvand", "Rhunmoor", "Sable Reach"],
    "G": ["Tirhaven", "Wexland", "Orlaith", "Brightwater"],
    "H": ["Yslandia", "Ulvenar", "Jorvale", "Umbria Nova"],
}
# Match numbers of each group, in board order: rounds 1, 2 and 3, two matches each. The same
# table as the board's (core/boardlayout.cpp); a core test checks the feeds against it.
GROUP_MATCHES = {
    "A": [1, 2, 17, 18, 33, 34], "B": [3, 4, 19, 20, 35, 36],
    "C": [5, 6, 22, 23, 37, 38], "D": [7, 8, 21, 24, 39, 40],
    "E": [9, 10, 25, 26, 43, 44], "F": [11, 12, 27, 28, 41, 42],
    "G": [13, 14, 29, 30, 45, 46], "H": [15, 16, 31, 32, 47, 48],
}
PAIRINGS = [(0, 1), (2, 3), (0, 2), (3, 1), (3, 0), (1, 2)]
VENUES = [
    "Aldermoor Park, Valdstad", "Harbourside Arena, Port Kessel", "Stadion Novy Brod, Marovic",
    "Crestfield Ground, Lindholm", "Estadio del Faro, Sanvera", "Ironbridge Stadium, Coldwater",
    "Parc des Tilleuls, Beaumarais", "Northgate Bowl, Elmsworth", "Arena Solenne, Castrovia",
    "Riverside Oval, Tamsbury", "Kingsmead Stadium, Aldrecht", "Stade de la Corniche, Vallon",
]
RESULTS_UP_TO = 40
NOTES = {
    1: "Opening match of the tournament. A minute of applause before kick-off.",
    5: "Kick-off delayed by 15 minutes after a heavy rain shower.",
    18: "Dravenholt-born referee replaced at half-time through injury.",
    22: "Hat-trick for the Lumeria captain, the first of the tournament.",
    33: "Both third-round matches of the group kick off at the same time.",
    40: "Decided by a goal in the sixth minute of added time.",
    64: "The final. Extra time and penalties if level after 90 minutes.",
}
KNOCKOUT = {
    49: ("1A", "2B"), 50: ("1C", "2D"), 51: ("1B", "2A"), 52: ("1D", "2C"),
    53: ("1E", "2F"), 54: ("1G", "2H"), 55: ("1F", "2E"), 56: ("1H", "2G"),
    57: ("W49", "W50"), 58: ("W53", "W54"), 59: ("W51", "W52"), 60: ("W55", "W56"),
    61: ("W57", "W58"), 62: ("W59", "W60"), 63: ("L61", "L62"), 64: ("W61", "W62"),
}


def schedule(number):
    """(day, month, UTC time) of a match number."""
    if number <= 32:
        # Rounds 1 and 2: four matches a day from 11 June.
        day_index, slot = divmod(number - 1, 4)
        return 11 + day_index, 6, ["11.30", "14.00", "16.30", "19.00"][slot]
    if number <= 48:
        # Round 3: a group's two matches kick off together.
        group_index = [g for g in GROUPS if number in GROUP_MATCHES[g]][0]
        day_index, late = divmod(GROUPS.index(group_index), 2)
        return 19 + day_index, 6, "18.30" if late else "14.00"
    if number <= 56:
        day_index, slot = divmod(number - 49, 2)
        return 24 + day_index, 6, ["14.00", "18.30"][slot]
    if number <= 60:
        day_index, slot = divmod(number - 57, 2)
        return [(30, 6), (1, 7)][day_index] + (["14.00", "18.30"][slot],)
    return {61: (4, 7, "18.30"), 62: (5, 7, "18.30"), 63: (8, 7, "14.00"), 64: (9, 7, "18.30")}[number]


def main():
    rng = random.Random(2027)
    matches = {}
    table = {t: dict(played=0, won=0, draw=0, lost=0, gfor=0, gagaint=0, points=0)
             for g in GROUPS for t in TEAMS[g]}
    for g in GROUPS:
        for number, (i, j) in zip(GROUP_MATCHES[g], PAIRINGS):
            matches[number] = [TEAMS[g][i], TEAMS[g][j], "NA", "NA"]
    for number, (a, b) in KNOCKOUT.items():
        matches[number] = [a, b, "NA", "NA"]
    for number in range(1, RESULTS_UP_TO + 1):
        goals = (rng.choice([0, 0, 1, 1, 1, 2, 2, 3, 4]), rng.choice([0, 0, 1, 1, 2, 2, 3]))
        t1, t2 = matches[number][0], matches[number][1]
        matches[number][2:] = [str(goals[0]), str(goals[1])]
        for team, scored, conceded in ((t1, goals[0], goals[1]), (t2, goals[1], goals[0])):
            row = table[team]
            row["played"] += 1
            row["gfor"] += scored
            row["gagaint"] += conceded
            if scored > conceded:
                row["won"] += 1
                row["points"] += 3
            elif scored == conceded:
                row["draw"] += 1
                row["points"] += 1
            else:
                row["lost"] += 1

    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "sample", "calvora")
    os.makedirs(out, exist_ok=True)

    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<tournament>", "  <matches>"]
    for number in range(1, 65):
        day, month, time = schedule(number)
        t1, t2, s1, s2 = matches[number]
        venue = VENUES[(number * 5) % len(VENUES)]
        lines += [
            "    <match>",
            f"      <number>{number}</number>",
            f"      <venue>{escape(venue)}</venue>",
            f"      <date>{day:02d}-{month:02d}-2027</date>",
            f"      <time>{time}</time>",
            f"      <team1>{escape(t1)}</team1>",
            f"      <team2>{escape(t2)}</team2>",
            f"      <team1score>{s1}</team1score>",
            f"      <team2score>{s2}</team2score>",
            f"      <matchnotes>{escape(NOTES.get(number, ''))}</matchnotes>",
            "    </match>",
        ]
    lines += ["  </matches>", "</tournament>", ""]
    with open(os.path.join(out, "calvoramatches.xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))

    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<tournament>", "  <teams>"]
    team_id = 0
    for g in GROUPS:
        ordered = sorted(TEAMS[g], key=lambda t: (-table[t]["points"],
                                                  -(table[t]["gfor"] - table[t]["gagaint"]),
                                                  -table[t]["gfor"], t))
        for team in ordered:
            team_id += 1
            row = table[team]
            lines += ["    <team>", f"      <id>{team_id}</id>", f"      <name>{escape(team)}</name>",
                      f"      <group>{g}</group>"]
            lines += [f"      <{k}>{row[k]}</{k}>" for k in
                      ("played", "won", "draw", "lost", "gfor", "gagaint", "points")]
            lines += ["    </team>"]
    lines += ["  </teams>", "</tournament>", ""]
    with open(os.path.join(out, "calvorateams.xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
