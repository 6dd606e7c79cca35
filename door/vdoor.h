/* The door kit's C face: the same kit as door/face.h, for C99 and for any language that calls
 * C (Python's ctypes, say).
 *
 * A door hands vd_run a body; the kit starts the call and calls it with the door's handle. No
 * C++ exception ever leaves the kit: when the call ends inside a call of the face (the caller
 * hung up, the time ran out, a failure, vd_exit), that call returns, every later one returns
 * at once (vd_ended says so), and the body should return. vd_run then finishes the ending:
 * the drop file goes back to the BBS and the terminal and the line are given back. A body
 * that returns with the call still going ends it as vd_exit(door, VD_FAREWELL) does.
 *
 * Texts are the caller's bytes (CP437). Every function takes the handle vd_run gave; none may
 * be called after vd_run returns, nor from another thread. */
#ifndef VIRELANTHORNE_DOOR_VDOOR_H
#define VIRELANTHORNE_DOOR_VDOOR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this face; vd_abi_version() is the library's. */
#define VD_ABI_VERSION 1
int vd_abi_version(void);

typedef struct vd_door vd_door;

/* What a door says of itself; NULL or "" leaves a field to the kit (see door/kit.h). */
typedef struct vd_program {
  const char *name;        /* "One-Liners" */
  const char *version;     /* "1.0" */
  const char *command;     /* the program's name in the usage */
  const char *description; /* --help's lines above the kit's usage */
  const char *more_help;   /* and below it */
  const char *error_log;   /* the door's error log ("WALL.ERR") */
  const char *log_prefix;  /* its lines' prefix ("Wall:") */
} vd_program;

/* Runs one call; returns the program's exit code. `data` is passed to the body as it is. */
typedef void (*vd_body)(vd_door *door, void *data);
int vd_run(const vd_program *program, int argc, const char *const *argv, vd_body body,
           void *data);

/* --- The call's facts (door/call_info.h). A text is "" when the drop file gave none; it stays
 * valid until the run ends. */
typedef enum vd_call_text {
  VD_USER_NAME, VD_FIRST_NAME, VD_LAST_NAME, VD_ALIAS, VD_CITY, VD_BBS_NAME,
  VD_BBS_PROGRAM, VD_SYSOP_NAME, VD_DROP_FILE_PATH, VD_SPEED
} vd_call_text;
typedef enum vd_call_number {
  VD_NODE, VD_SECURITY_LEVEL, VD_TIMES_ON, VD_MINUTES_LEFT, VD_SECONDS_LEFT, VD_PAGE_LENGTH,
  VD_ANSI, VD_COLOUR, VD_LOCAL, VD_USER_RECORD
} vd_call_number;
const char *vd_call_text_of(const vd_door *door, vd_call_text which);
long vd_call_number_of(const vd_door *door, vd_call_number which);
/* A NAME=VALUE setting of the configuration file, or NULL. */
const char *vd_setting(vd_door *door, const char *name);

/* --- Output. */
typedef struct vd_style {
  int foreground; /* 0-15 */
  int background; /* 0-7 */
  int blink;
} vd_style;
#define VD_STYLE(fg, bg) ((vd_style){(fg), (bg), 0})
enum {
  VD_BEEP = 1, VD_NEW_LINE = 2, VD_CENTRE = 4, VD_UPPER = 8, VD_LOWER = 16, VD_MARKUP = 32,
  VD_PIPE_CODES = 64 /* |00-|23, |[yellow], |[on blue], || for "|" */
};
/* Colour codes in every print and prompt of the door's from now on. */
int vd_set_pipe_codes(vd_door *door, int on);
/* Text in grey on black where the cursor is. */
int vd_print(vd_door *door, const char *text);
/* Text in a style (NULL: grey on black) at a row 1-23 and column 1-80 (0 keeps the cursor's),
 * with VD_ options or'ed together. 0, or -1 when the call has ended. */
int vd_print_at(vd_door *door, const char *text, const vd_style *style, int row, int column,
                unsigned options);
int vd_clear_screen(vd_door *door, int colour);
/* Asks the caller's terminal whether it knows ANSI; then vd_call_number_of(door, VD_ANSI). */
int vd_detect_ansi(vd_door *door);
int vd_set_colour(vd_door *door, int on);

/* --- The caller's screen size. The kit writes in rows 1-23 and columns 1-80 unless the door
 * sets its own size (door/face.h, SetScreenSize). 0 is a side not known. */
typedef struct vd_size {
  int rows;
  int columns;
} vd_size;
/* The rows from the drop file's page length, or both from the terminal once asked. */
vd_size vd_caller_screen_size(const vd_door *door);
/* Asks an ANSI caller's terminal for its size; gives vd_caller_screen_size. */
vd_size vd_detect_screen_size(vd_door *door);
/* The door writes in rows 1-rows, columns 1-columns from now on (0: the caller's). */
int vd_set_screen_size(vd_door *door, int rows, int columns);
vd_size vd_screen_size(const vd_door *door);

/* --- Keys one at a time (door/keys_face.h): a named key or a CP437 character. */
typedef enum vd_key_name {
  VD_KEY_CHARACTER, VD_KEY_UP, VD_KEY_DOWN, VD_KEY_LEFT, VD_KEY_RIGHT, VD_KEY_HOME, VD_KEY_END,
  VD_KEY_INSERT, VD_KEY_DELETE, VD_KEY_PAGE_UP, VD_KEY_PAGE_DOWN, VD_KEY_F1, VD_KEY_F2,
  VD_KEY_F3, VD_KEY_F4, VD_KEY_F5, VD_KEY_F6, VD_KEY_F7, VD_KEY_F8, VD_KEY_F9, VD_KEY_F10,
  VD_KEY_F11, VD_KEY_F12, VD_KEY_ESC, VD_KEY_ENTER, VD_KEY_BACKSPACE, VD_KEY_TAB
} vd_key_name;
typedef struct vd_key {
  vd_key_name name;
  int character;  /* the CP437 byte for VD_KEY_CHARACTER (13, 8, 9, 27 for the others) */
  int from_sysop;
} vd_key;
/* Waits up to time_out_ms (0: no limit) for a key: VD_KEY_READ with *key set, VD_TIMED_OUT
 * (see vd_input_end), or VD_CALL_ENDED. */
#define VD_KEY_READ VD_ENTERED
int vd_read_key(vd_door *door, long time_out_ms, vd_key *key);
/* 1 when a key is waiting; never waits. */
int vd_key_waiting(vd_door *door);

/* --- Display files: NAME.ANS to an ANSI caller, NAME.ASC otherwise, or a named file; a
 * "more" prompt after each page unless VD_NO_PAGING. more_prompt NULL: the kit's. */
enum { VD_SHOWN, VD_STOPPED, VD_NOT_FOUND, VD_SHOW_CALL_ENDED };
#define VD_NO_PAGING 1
int vd_show_file(vd_door *door, const char *name, unsigned options, const char *more_prompt);

/* --- Boxes, windows, the cursor and the line's end (door/window_face.h). */
enum { VD_BOX_SINGLE, VD_BOX_DOUBLE, VD_BOX_DOUBLE_HORIZONTAL, VD_BOX_DOUBLE_VERTICAL, VD_BOX_BLOCK };
int vd_draw_box(vd_door *door, int top, int left, int bottom, int right, int lines,
                const vd_style *style, const char *title);
typedef struct vd_window vd_window;
/* NULL on a failure; vd_free_window frees it. */
vd_window *vd_save_window(vd_door *door, int top, int left, int bottom, int right);
int vd_restore_window(vd_door *door, const vd_window *window);
void vd_free_window(vd_window *window);
/* From row, column (0: the cursor's) to the end of the line. */
int vd_clear_to_end_of_line(vd_door *door, int row, int column, int background);
int vd_cursor_position(const vd_door *door, int *row, int *column);
int vd_set_plain_places(vd_door *door, int on);

/* --- Menus and editors (door/editors.h). */
/* One key of `keys` (either case); Enter and the time-out give default_key (0: none). The
 * key as `keys` holds it, 0 on a time-out without a default, -1 when the call has ended. */
int vd_choose_key(vd_door *door, const char *keys, char default_key, long time_out_ms,
                  const char *prompt);
enum { VD_FIELD_ANY, VD_FIELD_DIGITS, VD_FIELD_LETTERS, VD_FIELD_SET };
/* Edits `text` (NUL-ended, `size` bytes) in a field of `length` at row, column (0: the
 * cursor's). 0 entered, 1 cancelled (Esc: the start text stays), VD_TIMED_OUT, -1 ended. */
int vd_edit_field(vd_door *door, int row, int column, int length, int filter,
                  const char *allowed, long time_out_ms, char *text, size_t size);
/* Edits a message of lines ended by "\n" in `text` (`size` bytes), shown on `rows` rows from
 * row `top`. 1 saved (Ctrl-Z), 0 aborted (Esc), -1 when the call has ended. */
int vd_edit_message(vd_door *door, int max_lines, int width, int top, int rows, char *text,
                    size_t size);

/* --- The sysop. */
/* Pages the sysop for up to `seconds`: 1 when the sysop answered, 0 when not, -1 ended. */
int vd_page_sysop(vd_door *door, const char *reason, int seconds);
/* A chat with the sysop, as F10 starts one; the sysop's Esc ends it. */
int vd_chat(vd_door *door);
/* The door's own sysop key (scan code x 256: F1 0x3B00 ... ); NULL gives it back to the kit.
 * The action runs inside the face's call that was waiting (an input, a key read). */
typedef void (*vd_sysop_action)(vd_door *door, void *data);
int vd_set_sysop_key(vd_door *door, int key_code, vd_sysop_action action, void *data);
/* The activity log's file; then each vd_log_activity appends a line with the time, the node
 * and the caller's name. */
int vd_set_activity_log(vd_door *door, const char *path);
int vd_log_activity(vd_door *door, const char *text);

/* --- Input and pauses. */
typedef enum vd_input_end {
  VD_ENTERED, VD_TIMED_OUT, VD_CHAT_ENDED, VD_CALL_ENDED
} vd_input_end;
typedef struct vd_input_request {
  unsigned struct_size;    /* vd_input_init sets it: the kit reads only what the door knows */
  int max_length;          /* 0: no limit but the kit's */
  int time_out_seconds;    /* 0: none */
  vd_style style;          /* of the typed characters */
  int auto_enter;          /* a full field ends the input */
  const char *prompt;      /* shown first, with markup */
  vd_style prompt_style;
  int row, column;         /* of the prompt; 0 keeps the cursor's */
  int hidden;              /* what is typed is not shown */
} vd_input_request;
void vd_input_init(vd_input_request *request);
/* Reads a line into `text` (NUL-ended, cut to size - 1 bytes); "" unless entered. */
vd_input_end vd_input(vd_door *door, const vd_input_request *request, char *text, size_t size);
vd_input_end vd_press_enter(vd_door *door);
/* *leave is 1 when the caller chose to leave (E). */
vd_input_end vd_press_enter_or_exit(vd_door *door, int *leave);
enum { VD_FLUSH_BOTH, VD_FLUSH_CALLER, VD_FLUSH_LOCAL };
int vd_flush_input(vd_door *door, int source);
/* A wait of `units` of about 0.989 s each; a hang-up ends it early. */
int vd_pause(vd_door *door, int units);

/* --- The kit's texts (set them any time after the start). */
typedef enum vd_text {
  VD_TEXT_PRESS_ENTER, VD_TEXT_PRESS_ENTER_PLAIN, VD_TEXT_PRESS_ENTER_OR_EXIT,
  VD_TEXT_PRESS_ENTER_OR_EXIT_PLAIN, VD_TEXT_KEYBOARD_TIMEOUT, VD_TEXT_TIME_EXPIRED
} vd_text;
int vd_set_text(vd_door *door, vd_text which, const char *text);
int vd_set_inactivity_limit(vd_door *door, int seconds);

/* --- The end of the call. Each returns at once with the call ended; the body then returns. */
enum { VD_FAREWELL, VD_QUIET };
void vd_exit(vd_door *door, int ending);
/* The door's own failure, in words: the caller is told "NAME could not go on: TEXT. The sysop
 * has been told.", the error log gets the line and TEXT, the standard error stream one line. */
void vd_fail(vd_door *door, const char *text);
void vd_set_exit_code(vd_door *door, int code);
/* Nonzero once the call has ended. */
int vd_ended(const vd_door *door);
/* Names the door's own start-up step ("WALL.TXT", "could not be read") until vd_startup_done:
 * a failure then tells the caller that step failed. */
int vd_startup_step(vd_door *door, const char *subject, const char *failed);
int vd_startup_done(vd_door *door);
/* Logs a failure that does not end the call (the error log's "AT LINE" form, at the end). */
int vd_log_failure(vd_door *door, int code, int location);

/* --- Files shared between nodes. Each returns 0 or the kit's error code (53 "File not found",
 * 61 "Disk Full", 70 "Permission denied", 6 "Overflow": more than the limit...); none ends the
 * call. vd_error_text names a code. */
const char *vd_error_text(int code);
/* The whole file into a buffer the door frees with vd_free; *bytes gets NULL on a failure. */
int vd_read_whole(vd_door *door, const char *path, size_t limit, char **bytes, size_t *length);
void vd_free(void *bytes);
/* Puts the whole file in place so that no reader ever sees it half written. */
int vd_replace_file(vd_door *door, const char *path, const char *bytes, size_t length);
typedef struct vd_lock vd_lock;
/* A whole-file lock (shared for readers, exclusive for writers), waited for; the lock file is
 * made when missing. *lock is NULL on a failure. */
int vd_lock_file(vd_door *door, const char *path, int exclusive, vd_lock **lock);
/* One byte's lock; without `wait`, a byte another holds gives VD_BUSY. */
#define VD_BUSY (-1)
int vd_lock_byte(vd_door *door, const char *path, int64_t offset, int exclusive, int wait,
                 vd_lock **lock);
void vd_unlock(vd_lock *lock);

#ifdef __cplusplus
}
#endif

#endif /* VIRELANTHORNE_DOOR_VDOOR_H */
