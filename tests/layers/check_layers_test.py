#!/usr/bin/env python3
"""Cases of the layer check on small trees written for each case."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers  # noqa: E402

RULES = os.path.join(os.path.dirname(check_layers.__file__), "layers.txt")

# (file, its include, the header it reaches, the complaint or None when the edge is allowed)
CASES = [
    ("src/content/Scene.cpp", "economy/Wallet.h", "src/economy/Wallet.h", None),
    ("src/showroom/Picker.cpp", "plugin/core/Facade.h", "src/plugin/core/Facade.h", None),
    ("src/plugin/ads/Handler.cpp", "platform/services/ads/Ad.h", "src/platform/services/ads/Ad.h", None),
    ("src/platform/ui/Button.cpp", "platform/render/Mesh.h", "src/platform/render/Mesh.h", None),
    ("src/platform/ui/Button.cpp", "Button.h", "src/platform/ui/Button.h", None),
    ("src/economy/Wallet.cpp", "platform/storage/Prefs.h", "src/platform/storage/Prefs.h", None),
    ("src/plugin/core/Access.cpp", "economy/Record.h", "src/economy/Record.h", "framework may not include game"),
    ("src/platform/core/Engine.cpp", "plugin/core/Facade.h", "src/plugin/core/Facade.h",
     "platform may not include framework"),
    ("src/showroom/Picker.cpp", "content/Menu.h", "src/content/Menu.h", "game may not include content"),
    ("server/Main.cpp", "platform/core/Log.h", "src/platform/core/Log.h", "server may not include platform"),
    ("src/platform/core/Engine.cpp", "platform/ui/Text.h", "src/platform/ui/Text.h",
     "src/platform/core may include only lower ranks of platform"),
    ("src/platform/render/Mesh.cpp", "platform/physics/Body.h", "src/platform/physics/Body.h",
     "src/platform/render may include only lower ranks of platform"),
    ("src/economy/Timers.h", "platform/ui/Text.h", "src/platform/ui/Text.h",
     "src/economy may include only src/platform/core src/platform/storage src/plugin"),
    ("src/platform/physics/Mover.cpp", "platform/input/Input.h", "src/platform/input/Input.h",
     "src/platform/physics may include only src/platform/core"),
    ("src/content/Start.cpp", "platform/services/ads/DesktopAdNetwork.h",
     "src/platform/services/ads/DesktopAdNetwork.h", "is internal to platform"),
    ("src/gadgets/Thing.cpp", "platform/core/Log.h", "src/platform/core/Log.h", "belongs to no layer"),
]


def write(root, rel, text=""):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        self.rules = check_layers.parse_rules(RULES)

    def test_each_edge(self):
        for source, include, header, complaint in CASES:
            with self.subTest(source=source, include=include), tempfile.TemporaryDirectory() as root:
                write(root, header, "#pragma once\n")
                write(root, source, f'#include <vector>\n  #  include "{include}"\n')
                problems, _ = check_layers.check(root, self.rules)
                if complaint is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(complaint, problems[0])
                    self.assertTrue(problems[0].startswith(source), problems[0])

    def test_headers_outside_the_project_are_not_edges(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "src/platform/core/Log.cpp", '#include "nlohmann/json.hpp"\n#include "Missing.h"\n')
            problems, edges = check_layers.check(root, self.rules)
            self.assertEqual((problems, dict(edges)), ([], {}))


if __name__ == "__main__":
    unittest.main()
