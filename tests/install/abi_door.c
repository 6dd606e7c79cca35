/* A C door built against the installed kit alone, as a door author builds one: it greets the
 * caller, reads a line, keeps it in a shared file under a lock and ends with an exit code of
 * its own. kit_install_test.sh runs it as a BBS would. */
#include <door/vdoor.h>
#include <stdio.h>
#include <string.h>

static void Body(vd_door *door, void *data) {
  (void)data;
  char line[80];
  char greeting[120];
  vd_input_request request;
  vd_lock *lock = NULL;
  const vd_style yellow = {14, 0, 0};
  snprintf(greeting, sizeof greeting, "Hello, %s, on node %ld.",
           vd_call_text_of(door, VD_FIRST_NAME), vd_call_number_of(door, VD_NODE));
  vd_print_at(door, greeting, &yellow, 0, 0, VD_NEW_LINE);
  vd_input_init(&request);
  request.max_length = 40;
  request.prompt = "Say something: ";
  if (vd_input(door, &request, line, sizeof line) != VD_ENTERED) return;
  if (vd_lock_file(door, "SAID.LCK", 1, &lock) != 0) {
    vd_fail(door, "SAID.LCK could not be locked");
    return;
  }
  if (vd_replace_file(door, "SAID.TXT", line, strlen(line)) != 0) {
    vd_unlock(lock);
    vd_fail(door, "SAID.TXT could not be written");
    return;
  }
  vd_unlock(lock);
  {
    /* A node's mark: held by the first, refused to the second without a wait. */
    vd_lock *mark = NULL, *again = NULL;
    char *said = NULL;
    size_t length = 0;
    if (vd_lock_byte(door, "NODES.LCK", vd_call_number_of(door, VD_NODE), 1, 0, &mark) != 0 ||
        vd_lock_byte(door, "NODES.LCK", vd_call_number_of(door, VD_NODE), 1, 0, &again) !=
            VD_BUSY ||
        again != NULL) {
      vd_fail(door, "the node's mark was not exclusive");
      return;
    }
    vd_unlock(mark);
    if (vd_read_whole(door, "SAID.TXT", 4, &said, &length) != 6 || said != NULL ||
        vd_read_whole(door, "NONE.TXT", 100, &said, &length) != 53 ||
        strcmp(vd_error_text(53), "File not found") != 0) {
      vd_fail(door, "whole reads did not fail as they should");
      return;
    }
    if (vd_read_whole(door, "SAID.TXT", 100, &said, &length) != 0 || length != strlen(line) ||
        strcmp(said, line) != 0) {
      vd_fail(door, "SAID.TXT did not read back");
      return;
    }
    vd_free(said);
  }
  vd_set_exit_code(door, vd_setting(door, "CODE") != NULL ? 7 : 5);
  vd_exit(door, VD_QUIET);
  /* The call has ended: every call now returns at once. */
  if (vd_print(door, "never shown") != -1 || !vd_ended(door)) vd_set_exit_code(door, 99);
}

int main(int argc, char **argv) {
  const vd_program program = {"ABI Door", "1.0", "abidoor", NULL, NULL, "ABIDOOR.ERR",
                              "ABI:"};
  if (vd_abi_version() != VD_ABI_VERSION) return 98;
  return vd_run(&program, argc, (const char *const *)argv, Body, NULL);
}
