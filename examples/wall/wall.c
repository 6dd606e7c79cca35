/* The one-liner wall in C: the C++ wall's twin over the kit's C face. Any number of nodes run
 * it at once on one WALL.TXT: a change is made under WALL.LCK's exclusive lock and put in
 * place whole, so no node reads half a change or loses another's line. */
#include <door/vdoor.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Shows a shared wall of lines and lets the caller add one. Wall is the body vd_run calls: it
   draws the wall, asks, reads a line, hands it to AddToWall and draws again from the file, so
   lines other nodes added meanwhile show too. Failures go to vd_fail, which ends the call but
   returns, so the code after it still has to release what it holds and return. */
enum { kMostBytes = 1 << 20 };

/* WALL.TXT's lines, one a row from row 3. */
static void ShowLines(vd_door *door, const char *text) {
  const vd_style cyan = {11, 0, 0};
  int row = 3;
  char line[200];
  while (text != NULL && *text != '\0') {
    const char *end = strchr(text, '\n');
    size_t length = end != NULL ? (size_t)(end - text) : strlen(text);
    /* A longer line shows its first 199 bytes; the rest is skipped, since text moves on from end
       and not from the cut. */
    if (length >= sizeof line) length = sizeof line - 1;
    memcpy(line, text, length);
    line[length] = '\0';
    vd_print_at(door, line, &cyan, row++, 3, 0);
    text = end != NULL ? end + 1 : "";
  }
}

static void ShowWall(vd_door *door, const char *title) {
  const vd_style yellow = {14, 0, 0};
  vd_lock *lock = NULL;
  char *text = NULL;
  size_t length = 0;
  int code;
  vd_clear_screen(door, 0);
  vd_print_at(door, title, &yellow, 1, 1, VD_NEW_LINE | VD_CENTRE);
  if (vd_lock_file(door, "WALL.LCK", 0, &lock) != 0) {
    vd_fail(door, "WALL.LCK could not be locked");
    return;
  }
  code = vd_read_whole(door, "WALL.TXT", kMostBytes, &text, &length);
  /* text is the door's own copy by now, so writers need not wait while the lines go out to the
     caller. */
  vd_unlock(lock);
  if (code != 0 && code != 53) { /* 53: no wall yet */
    vd_fail(door, "WALL.TXT could not be read");
    return;
  }
  ShowLines(door, text);
  vd_free(text);
}

/* Adds a line, keeping the last `keep`: read, changed and replaced under one lock. */
static void AddToWall(vd_door *door, const char *line, int keep) {
  vd_lock *lock = NULL;
  char *text = NULL;
  size_t length = 0, start = 0, at;
  int lines = 1, code;
  char *wall;
  if (vd_lock_file(door, "WALL.LCK", 1, &lock) != 0) {
    vd_fail(door, "WALL.LCK could not be locked");
    return;
  }
  code = vd_read_whole(door, "WALL.TXT", kMostBytes, &text, &length);
  if (code != 0 && code != 53) {
    vd_unlock(lock);
    vd_fail(door, "WALL.TXT could not be read");
    return;
  }
  /* lines began at 1 for the line to be added. With 15 stored and keep 15 it reaches 16, so the
     next loop drops one and start lands just past the first newline. */
  for (at = 0; at < length; ++at) lines += text[at] == '\n';
  for (at = 0; at < length && lines > keep; ++at) {
    if (text[at] == '\n') {
      start = at + 1;
      --lines;
    }
  }
  /* The two extra bytes are the newline and the closing NUL. */
  wall = malloc(length - start + strlen(line) + 2);
  if (wall != NULL) {
    memcpy(wall, text != NULL ? text + start : "", length - start);
    strcpy(wall + (length - start), line);
    strcat(wall, "\n");
    if (vd_replace_file(door, "WALL.TXT", wall, strlen(wall)) != 0) {
      vd_fail(door, "WALL.TXT could not be written");
    }
  }
  free(wall);
  vd_free(text);
  vd_unlock(lock);
}

static void Wall(vd_door *door, void *data) {
  const char *title = vd_setting(door, "TITLE");
  const char *keep = vd_setting(door, "LINES");
  /* said holds the 60 characters asked for below and the NUL. */
  char prompt[120], answer[4], said[61], line[160];
  vd_input_request request;
  (void)data;
  if (title == NULL) title = "The Wall";
  vd_detect_ansi(door);
  ShowWall(door, title);
  snprintf(prompt, sizeof prompt, "Write on the wall, %s? (Y/N) ",
           vd_call_text_of(door, VD_FIRST_NAME));
  vd_input_init(&request);
  request.max_length = 1;
  request.time_out_seconds = 60;
  request.auto_enter = 1;
  request.prompt = prompt;
  request.row = 20;
  request.column = 3;
  /* A time-out leaves here too; vd_run then ends the call with the farewell. */
  if (vd_input(door, &request, answer, sizeof answer) != VD_ENTERED) return;
  if (answer[0] == 'Y' || answer[0] == 'y') {
    /* Starts afresh, so the question's time limit and auto_enter do not carry over. */
    vd_input_init(&request);
    request.max_length = 60;
    request.style.foreground = 15;
    request.prompt = "> ";
    request.row = 21;
    request.column = 3;
    if (vd_input(door, &request, said, sizeof said) != VD_ENTERED) return;
    if (said[0] != '\0') {
      snprintf(line, sizeof line, "%s: %s", vd_call_text_of(door, VD_USER_NAME), said);
      /* A LINES that is not a number gives 0 from atoi: the old lines all go and the new one
         stays. */
      AddToWall(door, line, keep != NULL ? atoi(keep) : 15);
      /* A failure in AddToWall has ended the call, so nothing more can be drawn. */
      if (vd_ended(door)) return;
    }
    ShowWall(door, title);
  }
  vd_press_enter(door);
}

int main(int argc, char **argv) {
  const vd_program program = {"The Wall", "1.0", "wall-c", "A one-liner wall for BBS callers.\n",
                              "Settings (CONFIG's NAME=VALUE lines): TITLE, LINES\n", NULL, NULL};
  return vd_run(&program, argc, (const char *const *)argv, Wall, NULL);
}
