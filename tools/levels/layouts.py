"""The ten levels, one compact layout each; tools/levels/generate.py turns them into scene files.

A layout gives:
  name, theme      the level's title and colour theme (THEMES in generate.py)
  teaches          what the level adds to the ones before it
  course           leg lengths in metres with {"turn": degrees} between them (course.py)
  width            path width in metres
  things           (kind, s, x[, overrides]) with s metres along the path and x to its right;
                   kinds are the template kinds of generate.py (chaser, crate, blade, ...)
  holes            rows of 3 m tiles across the path, (s, pattern): in the pattern "x" is a
                   platform that falls once touched, "." solid floor, lanes from left to right
  seed             the decor's random seed

Lengths are chosen for 30-90 seconds of play at the player's running speed with the fights.
"""

LEVELS = [
    dict(
        name="First Steps",
        theme="meadow",
        teaches="Steering and cutting: a few chasers, one at a time, on a straight path.",
        course=[210],
        width=7,
        things=[
            ("chaser", 30, 0),
            ("chaser", 60, -1.5),
            ("chaser", 90, 1.5),
            ("chaser", 120, 0),
            ("chaser", 150, -1.0),
            ("chaser", 180, 1.0),
        ],
    ),
    dict(
        name="Woodcutter",
        theme="autumn",
        teaches="Crates and barrels stand in the way; the sword cuts them in two.",
        course=[160],
        width=7,
        things=[
            ("crate", 18, -1.5), ("crate", 18, 1.5), ("barrel", 26, 0),
            ("chaser", 38, 0),
            ("crate", 50, -2.2), ("barrel", 52, 0.5), ("crate", 54, 2.4),
            ("chaser", 66, 1.5),
            ("fence", 78, -2.2), ("fence", 78, 2.2),
            ("chaser", 92, -1.5),
            ("barrel", 104, -2), ("barrel", 106, 0), ("barrel", 108, 2),
            ("chaser", 120, 0), ("chaser", 124, 2),
            ("crate", 138, 0),
        ],
    ),
    dict(
        name="Arrows",
        theme="desert",
        teaches="The first archer: it stands and shoots; cut its arrows or run it down.",
        course=[175],
        width=8,
        things=[
            ("chaser", 28, 0),
            ("crate", 44, -2.5), ("crate", 44, 2.5),
            ("archer", 62, 0),
            ("chaser", 80, -2), ("chaser", 84, 2),
            ("pillar", 96, -2.8), ("pillar", 96, 2.8),
            ("archer", 112, 2.5),
            ("chaser", 128, -1.5),
            ("crate", 140, 2), ("chaser", 156, 0),
        ],
    ),
    dict(
        name="Heavy Hammer",
        theme="snow",
        teaches="The first basher: red rings warn where its hammer falls; strike between blows.",
        course=[160],
        width=8,
        things=[
            ("chaser", 26, 0),
            ("basher", 48, 0),
            ("chaser", 68, -2), ("chaser", 72, 2),
            ("tree", 86, -3), ("tree", 88, 3),
            ("basher", 104, -1.5),
            ("chaser", 122, 1.5), ("chaser", 126, -1.5),
            ("basher", 142, 1.5),
        ],
    ),
    dict(
        name="Powder Keg",
        theme="dusk",
        teaches="Explosive barrels among a group: one cut clears the crowd around it.",
        course=[160],
        width=9,
        things=[
            ("chaser", 24, 0),
            ("explosive", 48, 0),
            ("chaser", 46, -2.5), ("chaser", 50, 2.5), ("chaser", 52, -1), ("chaser", 46, 1.5),
            ("crate", 70, -3), ("crate", 72, 3),
            ("chaser", 90, 0),
            ("explosive", 112, -1.5), ("explosive", 112, 2),
            ("chaser", 110, -3), ("chaser", 114, 0), ("chaser", 116, 3), ("archer", 122, 0),
            ("chaser", 140, 0),
        ],
    ),
    dict(
        name="Whirling Blades",
        theme="embers",
        teaches="The path turns, and blades spin across it: time the way past them.",
        course=[44, {"turn": 90}, 50, {"turn": -90}, 46, {"turn": -90}, 50],
        width=8,
        things=[
            ("chaser", 22, 0),
            ("blade", 68, 0),
            ("chaser", 84, 1.5),
            ("spikes", 104, -2),
            ("blade", 118, 0),
            ("chaser", 132, -1.5), ("chaser", 136, 1.5),
            ("blade", 160, 0),
            ("chaser", 176, 0),
        ],
    ),
    dict(
        name="Falling Floor",
        theme="lagoon",
        teaches="Rows of tiles, some of them falling away once touched: pick the solid ones.",
        course=[170],
        width=9,
        holes=[(40, "xx."), (50, ".xx"), (60, "x.x"), (96, "x.."), (104, ".x."), (112, "..x"),
               (120, "x.x")],
        groundDepth=-14,
        things=[
            ("chaser", 26, 0),
            ("chaser", 74, -2), ("archer", 80, 0), ("chaser", 84, 2),
            ("chaser", 134, 0), ("chaser", 138, -2),
            ("crate", 146, 2),
            ("chaser", 154, 1.5),
        ],
    ),
    dict(
        name="Gauntlet",
        theme="forest",
        teaches="A shield pickup, then a gauntlet of archers: run through while it lasts.",
        course=[190],
        width=9,
        things=[
            ("chaser", 22, 0),
            ("shield", 40, 0, [{"type": "PowerupShield", "time": 11}]),
            ("archer", 54, -3.5), ("archer", 62, 3.5), ("archer", 70, -3.5),
            ("archer", 78, 3.5), ("archer", 86, -3.5),
            ("chaser", 104, 0),
            ("shield", 118, 0, [{"type": "PowerupShield", "time": 8}]),
            ("archer", 130, 3.5), ("archer", 138, -3.5),
            ("chaser", 160, 0), ("chaser", 168, 2),
        ],
    ),
    dict(
        name="The Crowd",
        theme="beach",
        teaches="The power-attack pickup: one strike takes down a whole crowd.",
        course=[160],
        width=10,
        things=[
            ("chaser", 22, 0),
            ("power", 55, 0),
            ("chaser", 58, -3), ("chaser", 58, 0), ("chaser", 58, 3),
            ("chaser", 62, -1.5), ("chaser", 62, 1.5), ("chaser", 66, -3), ("chaser", 66, 3),
            ("crate", 84, -3), ("crate", 84, 3),
            ("power", 115, 0),
            ("chaser", 118, -3), ("chaser", 118, 0), ("chaser", 118, 3),
            ("chaser", 122, -1.5), ("chaser", 122, 1.5), ("basher", 128, 0),
        ],
    ),
    dict(
        name="Everything at Once",
        theme="ruins",
        teaches="Everything together: turns, traps, falling floor, archers, bashers and barrels.",
        course=[50, {"turn": -90}, 56, {"turn": 90}, 60, {"turn": 90}, 60],
        width=9,
        holes=[(148, ".xx"), (156, "x.x"), (164, "xx.")],
        groundDepth=-10,
        things=[
            ("chaser", 20, 0), ("crate", 30, -3), ("barrel", 32, 3),
            ("archer", 44, 0),
            ("blade", 70, 0),
            ("basher", 90, 0),
            ("explosive", 118, 0),
            ("chaser", 116, -3), ("chaser", 120, 3), ("chaser", 122, -1),
            ("shield", 170, 0, [{"type": "PowerupShield", "time": 8}]),
            ("archer", 176, -3), ("archer", 184, 3),
            ("power", 205, 0),
            ("chaser", 208, -3), ("chaser", 208, 0), ("chaser", 208, 3), ("chaser", 212, 0),
        ],
    ),
]
