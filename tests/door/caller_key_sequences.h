#pragma once

// The bytes real terminals send for their cursor, editing and function keys.

#include <string>
#include <vector>

namespace door {

struct KeySequence {
  std::string terminal;
  std::string name;
  std::string bytes;
};

inline const std::vector<KeySequence> kTerminalKeySequences = {
    // xterm (and most of today's emulators): normal and application cursor keys, the
    // editing keys, F1-F12, with and without modifiers.
    {"xterm", "Up", "\x1b[A"}, {"xterm", "Down", "\x1b[B"}, {"xterm", "Right", "\x1b[C"},
    {"xterm", "Left", "\x1b[D"}, {"xterm", "Home", "\x1b[H"}, {"xterm", "End", "\x1b[F"},
    {"xterm", "Up (application)", "\x1bOA"}, {"xterm", "Left (application)", "\x1bOD"},
    {"xterm", "Home (application)", "\x1bOH"}, {"xterm", "End (application)", "\x1bOF"},
    {"xterm", "Insert", "\x1b[2~"}, {"xterm", "Delete", "\x1b[3~"},
    {"xterm", "Page Up", "\x1b[5~"}, {"xterm", "Page Down", "\x1b[6~"},
    {"xterm", "F1", "\x1bOP"}, {"xterm", "F2", "\x1bOQ"}, {"xterm", "F3", "\x1bOR"},
    {"xterm", "F4", "\x1bOS"}, {"xterm", "F5", "\x1b[15~"}, {"xterm", "F6", "\x1b[17~"},
    {"xterm", "F7", "\x1b[18~"}, {"xterm", "F8", "\x1b[19~"}, {"xterm", "F9", "\x1b[20~"},
    {"xterm", "F10", "\x1b[21~"}, {"xterm", "F11", "\x1b[23~"}, {"xterm", "F12", "\x1b[24~"},
    {"xterm", "Ctrl-Up", "\x1b[1;5A"}, {"xterm", "Shift-F1", "\x1b[1;2P"},
    {"xterm", "Ctrl-F5", "\x1b[15;5~"}, {"xterm", "Shift-F1 (old)", "\x1bO2P"},
    {"xterm", "Ctrl-F1 (application, with a \";\")", "\x1bO1;5P"},
    // VT100 and VT220: cursor keys, PF1-PF4, the keypad in application mode, the editing
    // keypad (Find, Insert, Remove, Select, Prev, Next) and F6-F20.
    {"VT100", "Up", "\x1b[A"}, {"VT100", "Down (application)", "\x1bOB"},
    {"VT100", "PF1", "\x1bOP"}, {"VT100", "PF4", "\x1bOS"}, {"VT100", "Keypad Enter", "\x1bOM"},
    {"VT100", "Keypad 0", "\x1bOp"}, {"VT100", "Keypad comma", "\x1bOl"},
    {"VT220", "Find", "\x1b[1~"}, {"VT220", "Insert Here", "\x1b[2~"},
    {"VT220", "Remove", "\x1b[3~"}, {"VT220", "Select", "\x1b[4~"},
    {"VT220", "Prev Screen", "\x1b[5~"}, {"VT220", "Next Screen", "\x1b[6~"},
    {"VT220", "F6", "\x1b[17~"}, {"VT220", "F14", "\x1b[26~"}, {"VT220", "Help", "\x1b[28~"},
    {"VT220", "Do", "\x1b[29~"}, {"VT220", "F20", "\x1b[34~"},
    // PuTTY: its default ESC [n~ function keys, its Linux and SCO modes.
    {"PuTTY", "Home", "\x1b[1~"}, {"PuTTY", "End", "\x1b[4~"}, {"PuTTY", "F1", "\x1b[11~"},
    {"PuTTY", "F4", "\x1b[14~"}, {"PuTTY", "F12", "\x1b[24~"},
    {"PuTTY", "F1 (Linux)", "\x1b[[A"}, {"PuTTY", "F5 (Linux)", "\x1b[[E"},
    {"PuTTY", "F1 (SCO)", "\x1b[M"}, {"PuTTY", "F12 (SCO)", "\x1b[X"},
    {"PuTTY", "Ctrl-Left", "\x1bOD"},
    // rxvt: Home and End, shifted and control keys.
    {"rxvt", "Home", "\x1b[7~"}, {"rxvt", "End", "\x1b[8~"}, {"rxvt", "Shift-Up", "\x1b[a"},
    {"rxvt", "Ctrl-Up", "\x1bOa"}, {"rxvt", "Shift-Insert", "\x1b[2$"},
    {"rxvt", "Ctrl-Delete", "\x1b[3^"}, {"rxvt", "Shift-F11", "\x1b[23$"},
    {"rxvt", "Ctrl-F1", "\x1b[11^"}, {"rxvt", "Ctrl-Shift-F1", "\x1b[11@"},
    // The Linux console.
    {"Linux console", "F1", "\x1b[[A"}, {"Linux console", "F3", "\x1b[[C"},
    {"Linux console", "Home", "\x1b[1~"},
    // ANSI-BBS terminals: End as ESC [ K, Insert as ESC [ @, Page Up/Down as ESC [ V / U.
    {"ANSI-BBS", "Home", "\x1b[H"}, {"ANSI-BBS", "End", "\x1b[K"},
    {"ANSI-BBS", "Insert", "\x1b[@"}, {"ANSI-BBS", "Page Up", "\x1b[V"},
    {"ANSI-BBS", "Page Down", "\x1b[U"}, {"ANSI-BBS", "F1", "\x1bOP"},
    {"ANSI-BBS", "Keypad 5", "\x1b[G"},
};

}  // namespace door
