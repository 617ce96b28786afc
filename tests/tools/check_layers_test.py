#!/usr/bin/env python3
"""The layer check on a small tree of its own: clean, then with each kind of violation planted."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers")

CLEAN_TREE = {
    "libs/kgfx/include/kgfx/kgfx.h": "#include <SDL.h>\n",
    "s3e/zest/h/s3eDevice.h": "#include <kgfx/kgfx.h>\n",
    "s3e/zest/source/generic/s3eDevice.cpp": '#include "s3eDevice.h"\n#include <SDL.h>\n',
    "hwudid/h/hwudid.h": '#include "s3eDevice.h"\n',
    "libs/kskel/src/Extension.cpp": '#include "s3eDevice.h"\n',
    "Kiln/Kiln/KilnLog.h": '#include "hwudid.h"\n',
    "Kiln/Kiln/KilnLog.cpp": '#include "Kiln/KilnLog.h"\n#include <vector>\n',
    "TEV/TEV/TEVGame.h": '#include "Kiln/KilnLog.h"\n',
    "source/KQGame.h": '#include "TEV/TEVGame.h"\n',
    "tests/support/OnlyGoogleTest.h": "#include <gtest/gtest.h>\n",
    "tests/support/PlatformFixture.h": '#include "s3eDevice.h"\n#include <SDL.h>\n',
    "tests/kgfx/kgfxTest.cpp": '#include "OnlyGoogleTest.h"\n#include <kgfx/kgfx.h>\n',
    "tests/Kiln/KilnTest.cpp": '#include "PlatformFixture.h"\n#include "Kiln/KilnLog.h"\n#include <SDL.h>\n',
    "Kiln/CMakeLists.txt": "skeldon_layer(Kiln DIRS Kiln)\ntarget_link_libraries(Kiln PUBLIC s3e hwudid)\n",
    "TEV/CMakeLists.txt": "skeldon_layer(TEV DIRS TEV)\ntarget_link_libraries(TEV PUBLIC Kiln)\n",
    "s3e/CMakeLists.txt": "skeldon_layer(s3e DIRS zest)\ntarget_link_libraries(s3e PUBLIC kgfx SDL2::SDL2)\n",
    "libs/kgfx/CMakeLists.txt": "skeldon_layer(kgfx DIRS src)\n",
    "hwudid/CMakeLists.txt": "skeldon_layer(hwudid DIRS source)\ntarget_link_libraries(hwudid PUBLIC s3e)\n",
    "tests/CMakeLists.txt": "skeldon_tests(Kiln_tests DIRS Kiln LIBS Kiln)\n",
}


def run_check(tree):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return result.returncode, result.stdout


class LayerCheckTest(unittest.TestCase):
    def test_a_tree_in_order_passes(self):
        status, out = run_check(CLEAN_TREE)
        self.assertEqual(status, 0, out)

    def test_each_planted_violation_fails_naming_file_and_line(self):
        cases = [
            # (file, text, the line the report must carry)
            ("Kiln/Kiln/KilnBaseApp.cpp", '#include "Kiln/KilnLog.h"\n#include "TEV/TEVGame.h"\n',
             "Kiln/Kiln/KilnBaseApp.cpp:2:"),
            ("s3e/zest/source/generic/s3eUp.cpp", '#include "hwudid.h"\n', "s3e/zest/source/generic/s3eUp.cpp:1:"),
            ("TEV/TEV/TEVUp.cpp", "\n\n#include \"KQGame.h\"\n", "TEV/TEV/TEVUp.cpp:3:"),
            ("Kiln/Kiln/KilnScreen.cpp", "#include <SDL.h>\n", "Kiln/Kiln/KilnScreen.cpp:1:"),
            ("source/KQWindow.cpp", "#include <SDL2/SDL_video.h>\n", "source/KQWindow.cpp:1:"),
            ("libs/kskel/src/Up.cpp", '#include "Kiln/KilnLog.h"\n', "libs/kskel/src/Up.cpp:1:"),
            ("tests/kgfx/kgfxUp.cpp", '#include "PlatformFixture.h"\n', "tests/kgfx/kgfxUp.cpp:1:"),
            ("tests/Kiln/KilnUp.cpp", '#include "TEV/TEVGame.h"\n', "tests/Kiln/KilnUp.cpp:1:"),
            ("Kiln/CMakeLists.txt", "skeldon_layer(Kiln DIRS Kiln)\ntarget_link_libraries(Kiln PUBLIC s3e TEV)\n",
             "Kiln/CMakeLists.txt:2:"),
            ("TEV/CMakeLists.txt", "skeldon_layer(TEV DIRS TEV)\n\ntarget_link_libraries(TEV PRIVATE SDL2::SDL2)\n",
             "TEV/CMakeLists.txt:3:"),
            ("tests/CMakeLists.txt", "skeldon_tests(Kiln_tests DIRS Kiln LIBS Kiln TEV)\n", "tests/CMakeLists.txt:1:"),
            # The small runtimes under libs/ stand with the modules, below the engine.
            ("libs/kpfx/src/Effect.cpp", '#include "hwudid.h"\n#include "Kiln/KilnLog.h"\n', "libs/kpfx/src/Effect.cpp:2:"),
            ("libs/kpfx/CMakeLists.txt", "skeldon_layer(kpfx DIRS src)\ntarget_link_libraries(kpfx PUBLIC Kiln)\n",
             "libs/kpfx/CMakeLists.txt:2:"),
        ]
        for rel, text, where in cases:
            with self.subTest(planted=rel):
                tree = dict(CLEAN_TREE)
                tree[rel] = text
                status, out = run_check(tree)
                self.assertEqual(status, 1, out)
                self.assertIn(where, out)

    def test_a_comment_does_not_count_as_a_link(self):
        tree = dict(CLEAN_TREE)
        tree["Kiln/CMakeLists.txt"] = "skeldon_layer(Kiln DIRS Kiln)\n# target_link_libraries(Kiln PUBLIC TEV)\n"
        status, out = run_check(tree)
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main()
