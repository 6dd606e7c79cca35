#!/usr/bin/env python3
"""A number-guessing door in Python, over the door kit's C library through ctypes.

Run by the BBS as any door is: guess.py CONFIG [/FD]  (or DOOR32.SYS's socket without /FD).
"""
import ctypes
import random
import sys

kit = ctypes.CDLL("libvirelanthorne-door.so.1")


class Program(ctypes.Structure):
    _fields_ = [(name, ctypes.c_char_p) for name in
                ("name", "version", "command", "description", "more_help", "error_log",
                 "log_prefix")]


class Style(ctypes.Structure):
    _fields_ = [("foreground", ctypes.c_int), ("background", ctypes.c_int),
                ("blink", ctypes.c_int)]


class InputRequest(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_uint), ("max_length", ctypes.c_int),
                ("time_out_seconds", ctypes.c_int), ("style", Style),
                ("auto_enter", ctypes.c_int), ("prompt", ctypes.c_char_p),
                ("prompt_style", Style), ("row", ctypes.c_int), ("column", ctypes.c_int),
                ("hidden", ctypes.c_int)]


Body = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
kit.vd_run.argtypes = [ctypes.POINTER(Program), ctypes.c_int,
                       ctypes.POINTER(ctypes.c_char_p), Body, ctypes.c_void_p]
kit.vd_call_text_of.restype = ctypes.c_char_p
kit.vd_call_text_of.argtypes = [ctypes.c_void_p, ctypes.c_int]
kit.vd_print_at.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(Style),
                            ctypes.c_int, ctypes.c_int, ctypes.c_uint]
kit.vd_input.argtypes = [ctypes.c_void_p, ctypes.POINTER(InputRequest), ctypes.c_char_p,
                         ctypes.c_size_t]
for name in ("vd_clear_screen", "vd_detect_ansi", "vd_press_enter", "vd_ended"):
    getattr(kit, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_int]
                                                       if name == "vd_clear_screen" else [])
kit.vd_input_init.argtypes = [ctypes.POINTER(InputRequest)]
VD_FIRST_NAME, VD_NEW_LINE, VD_CENTRE, VD_ENTERED = 1, 2, 4, 0


def say(door, text, colour=7, row=0, column=0, options=VD_NEW_LINE):
    kit.vd_print_at(door, text.encode("cp437", "replace"), Style(colour, 0, 0), row, column,
                    options)


def guess(door, data):
    kit.vd_detect_ansi(door)
    kit.vd_clear_screen(door, 0)
    name = kit.vd_call_text_of(door, VD_FIRST_NAME).decode("cp437")
    say(door, "Guess the Number", 14, 1, 1, VD_NEW_LINE | VD_CENTRE)
    say(door, f"I am thinking of a number from 1 to 100, {name}.", 11, 3, 3)
    number = random.randint(1, 100)
    for tries in range(1, 8):
        request = InputRequest()
        kit.vd_input_init(ctypes.byref(request))
        request.max_length, request.time_out_seconds = 3, 120
        request.prompt = f"Guess {tries} of 7: ".encode()
        answer = ctypes.create_string_buffer(8)
        if kit.vd_input(door, ctypes.byref(request), answer, len(answer)) != VD_ENTERED:
            return  # the call has ended (or the caller went quiet): the kit finishes it
        said = answer.value.decode()
        if not said.isdigit():
            say(door, "A number, please.", 12)
        elif int(said) == number:
            say(door, f"Right, in {tries}!", 10)
            break
        else:
            say(door, "Higher." if int(said) < number else "Lower.", 15)
    else:
        say(door, f"It was {number}.", 12)
    kit.vd_press_enter(door)


body = Body(guess)  # kept alive while the kit holds it
program = Program(b"Guess the Number", b"1.0", b"guess.py", b"A guessing game in Python.\n",
                  None, b"GUESS.ERR", b"Guess:")
arguments = (ctypes.c_char_p * len(sys.argv))(*[a.encode() for a in sys.argv])
sys.exit(kit.vd_run(ctypes.byref(program), len(sys.argv), arguments, body, None))
