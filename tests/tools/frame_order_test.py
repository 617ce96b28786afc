#!/usr/bin/env python3
"""The frame order's reading of callgrind files: each function's own instructions, the
program's functions only, and the names the link can place."""

import importlib.machinery
import importlib.util
import os
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "frame-order")
loader = importlib.machinery.SourceFileLoader("frame_order", TOOL)
spec = importlib.util.spec_from_loader("frame_order", loader)
frame_order = importlib.util.module_from_spec(spec)
loader.exec_module(frame_order)

# Two objects, names compressed after their first use, calls whose inclusive cost must not
# count as the caller's own, position lines in callgrind's relative forms.
CALLGRIND = """\
# callgrind format
version: 1
creator: callgrind-3.19.0
positions: line
events: Ir
summary: 1000

ob=(1) {program}
fl=(1) a.cpp
fn=(1) _ZN4Kiln7BaseApp3runEPNS_8BaseGameE
10 5
+2 7
cfn=(2) _ZN3TEV5Scene4drawEv
calls=3 20
* 400
-1 3
fn=(2)
20 100
cob=(2) /usr/lib/libc.so.6
cfn=(3) memcpy
calls=1 0
+1 50
fn=(4) _ZN3TEV9Component12DrawChildrenENS0_10DrawParamsE'2
30 8
fn=(5) _ZN4kgfx5frameEv.cold
40 9
fn=(6) _ZN3TEV9Component12DrawChildrenENS0_10DrawParamsE
31 2

ob=(2)
fl=(2) memcpy.S
fn=(3)
0 50
ob=(1)
fn=(1)
12 1
"""


class SelfCosts(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.program = os.path.join(self.folder.name, "skeldon")
        open(self.program, "w").close()
        self.path = os.path.join(self.folder.name, "cg.out")
        with open(self.path, "w") as f:
            f.write(CALLGRIND.format(program=self.program))

    def tearDown(self):
        self.folder.cleanup()

    def test_own_instructions_of_the_programs_functions_most_first(self):
        costs = frame_order.self_costs(self.path, self.program)
        self.assertEqual(costs, [
            (100, "_ZN3TEV5Scene4drawEv"),
            (16, "_ZN4Kiln7BaseApp3runEPNS_8BaseGameE"),  # 5 + 7 + 3 + 1, not the calls' 400
            (9, "_ZN4kgfx5frameEv.cold"),
            (8, "_ZN3TEV9Component12DrawChildrenENS0_10DrawParamsE'2"),
            (2, "_ZN3TEV9Component12DrawChildrenENS0_10DrawParamsE"),
        ])

    def test_another_programs_file_gives_nothing(self):
        self.assertEqual(frame_order.self_costs(self.path, self.program + "2"), [])


class Symbols(unittest.TestCase):
    def test_names_the_link_can_place(self):
        cases = [
            ("_ZN3TEV5Scene4drawEv", "_ZN3TEV5Scene4drawEv"),
            ("_ZN3TEV9Component12DrawChildrenENS0_10DrawParamsE'2", "_ZN3TEV9Component12DrawChildrenENS0_10DrawParamsE"),
            ("_ZL7composePKfS0_Pf.constprop.0", "_ZL7composePKfS0_Pf.constprop.0"),
            ("s3eMain", "s3eMain"),
            # The compiler keeps cold parts in sections of their own, out of the frame's.
            ("_ZN4kgfx5frameEv.cold", None),
            # Not a symbol: nothing the linker script could be handed.
            ("0x0000000000401000", None),
            ("foo) } /DISCARD/ : { *(*", None),
            (None, None),
        ]
        for name, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(frame_order.symbol(name), expected)


class Sections(unittest.TestCase):
    def test_constructors_and_destructors_also_under_their_base_names(self):
        cases = [
            ("_ZN3TEV9ComponentC1Ev", ["_ZN3TEV9ComponentC1Ev", "_ZN3TEV9ComponentC2Ev"]),
            ("_ZN4Kiln4Vec3D1Ev", ["_ZN4Kiln4Vec3D1Ev", "_ZN4Kiln4Vec3D2Ev"]),
            ("_ZN3FooC1IiEET_", ["_ZN3FooC1IiEET_", "_ZN3FooC2IiEET_"]),
            ("_ZN3TEV9ComponentC2Ev", ["_ZN3TEV9ComponentC2Ev"]),
            ("_ZN3TEV9ComponentD0Ev", ["_ZN3TEV9ComponentD0Ev"]),
            ("_ZN3TEV5Scene4drawEv", ["_ZN3TEV5Scene4drawEv"]),
        ]
        for name, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(frame_order.sections(name), expected)


class Order(unittest.TestCase):
    def test_each_group_after_the_ones_before_it_each_function_once(self):
        frames = [(900, "_ZN3TEV5Scene4drawEv"), (40, "_ZN4kgfx5frameEv")]
        flight = [(500, "_ZN2KQ11FlightScene6updateEf"), (30, "_ZN3TEV5Scene4drawEv")]
        # A start's functions cost more than a frame's, but only run once: they come after.
        start = [(99999, "_ZN2KQ4Game4initEv"), (7000, "_ZN4kgfx5frameEv"), (5, "_ZN3TEV9ComponentC1Ev"),
                 (4, "_ZN4kgfx5frameEv.cold"), (3, "0x0000000000401000")]
        later = [(8000, "_ZN2KQ7Profile4loadEv"), (60, "_ZN2KQ4Game4initEv")]
        self.assertEqual(frame_order.order([frames, flight, start, later]), [
            "_ZN3TEV5Scene4drawEv", "_ZN4kgfx5frameEv",
            "_ZN2KQ11FlightScene6updateEf",
            "_ZN2KQ4Game4initEv", "_ZN3TEV9ComponentC1Ev", "_ZN3TEV9ComponentC2Ev",
            "_ZN2KQ7Profile4loadEv",
        ])
        self.assertEqual(frame_order.order([]), [])


if __name__ == "__main__":
    unittest.main()
