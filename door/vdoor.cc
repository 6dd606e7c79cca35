// The C face (door/vdoor.h) over the C++ one. Every function is a C frame: whatever the kit
// throws in it (the run's end, a failure, no memory) is caught here and kept, the door's
// handle marked ended, and vd_run throws it again once the door's body has returned, where the
// kit's Run finishes the ending as it does for a C++ door.
#include "door/vdoor.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "door/editors.h"
#include "door/error_codes.h"
#include "door/face.h"
#include "door/kit.h"
#include "door/platform/file_system.h"

// Lets a C door drive the kit through a handle that lives on the stack of vd_run's callback while
// the body runs. Operations on the call go through Guarded, which refuses a null or ended handle
// and stores whatever is thrown; plain queries and the file functions bypass it, so they do not
// depend on the ended mark. C arguments become C++ values on the way in, and results become codes,
// buffers cut to fit or pointers on the way out. Windows, locks and file bytes belong to the C
// door until it passes them to vd_free_window, vd_unlock or vd_free.
struct vd_door {
  explicit vd_door(door::Face& kit_face) : face(kit_face) {}
  door::Face& face;
  bool ended = false;
  std::exception_ptr pending;     // what ended the call inside a C frame
  std::deque<std::string> kept;   // texts handed to the door, valid until the run ends
};

// A saved piece of screen, made by vd_save_window and owned by the C door. Restoring only reads
// it, so one window can be put back several times before vd_free_window.
struct vd_window {
  door::SavedWindow saved;
};

// An open file together with the kind of lock taken on it. `whole` tells vd_unlock which release
// to use; `offset` has a meaning only while `whole` is false.
struct vd_lock {
  std::unique_ptr<door::OpenFile> file;
  bool whole = false;
  int64_t offset = 0;
};

namespace {

// The C face's key names are the C++ face's, in the same order.
static_assert(static_cast<int>(door::KeyName::kCharacter) == VD_KEY_CHARACTER &&
              static_cast<int>(door::KeyName::kF1) == VD_KEY_F1 &&
              static_cast<int>(door::KeyName::kTab) == VD_KEY_TAB);

// Runs one operation of the face; an exception ends the call here, never crossing into C.
template <typename Operation>
int Guarded(vd_door* door, Operation&& operation) {
  // Once the call has ended, each later operation is turned away here without touching the face,
  // so a C body that ignores a return code does no harm on its way out.
  if (door == nullptr || door->ended) return -1;
  try {
    operation();
    return 0;
  } catch (...) {
    // The exception is stored rather than handled, because only vd_run, with no C frame left above
    // the kit, can throw it on. A failed allocation inside the operation ends the call in the same
    // way.
    door->ended = true;
    door->pending = std::current_exception();
    return -1;
  }
}

// Only a null pointer gets the replacement text; an empty string stays empty. The copy also spares
// the callers from building a std::string from null, which is undefined.
std::string TextOr(const char* text, const char* otherwise = "") {
  return text != nullptr ? text : otherwise;
}

// A null style gives the face's default Style. The colours pass through unchecked, and any nonzero
// blink counts as on.
door::Style StyleOf(const vd_style* style) {
  if (style == nullptr) return {};
  return {.foreground = style->foreground, .background = style->background,
          .blink = style->blink != 0};
}

vd_input_end EndOf(door::InputEnd end) {
  switch (end) {
    case door::InputEnd::kEntered: return VD_ENTERED;
    case door::InputEnd::kTimedOut: return VD_TIMED_OUT;
    case door::InputEnd::kChatEnded: return VD_CHAT_ENDED;
    case door::InputEnd::kCallEnded: break;
  }
  // The end of the call shares this return with any value outside the enum, so an unexpected
  // result tells the door to stop rather than to go on.
  return VD_CALL_ENDED;
}

// Copies a text into a C buffer of `size` bytes, cut to fit.
void CopyOut(const std::string& from, char* to, size_t size) {
  // With size 0 there is no room even for the closing NUL, and size - 1 below would wrap round to
  // a huge number.
  if (to == nullptr || size == 0) return;
  // One byte is kept for the NUL: a text of 10 characters in a buffer of 8 comes out as its first
  // 7. The door gets no sign that the text was cut.
  const size_t length = std::min(from.size(), size - 1);
  std::memcpy(to, from.data(), length);
  to[length] = '\0';
}

// A file operation's status as the C face returns it.
int CodeOf(const door::FileStatus& status) { return status.Busy() ? VD_BUSY : status.code; }

// Shared by both lock functions: opens the file, creating it if needed, and lets `take` put the
// wanted lock on it. Returns 0 with *lock set, or an error code with *lock null whenever `lock`
// itself was given. Exceptions become an error code here and do not end the call.
int OpenLockFile(vd_door* door, const char* path, vd_lock** lock,
                 const std::function<door::FileStatus(door::OpenFile&)>& take) {
  if (lock == nullptr) return door::kErrIllegalFunctionCall;
  *lock = nullptr;
  if (door == nullptr || path == nullptr) return door::kErrIllegalFunctionCall;
  try {
    // Held by a unique_ptr until everything has worked, so each early return below, and an
    // exception, also closes the file.
    auto held = std::make_unique<vd_lock>();
    door::OpenOptions options;
    options.access = door::OpenFor::kReadingAndWriting;
    options.create = true;
    options.permissions = 0666;
    if (const door::FileStatus opened = door->face.Files().Open(path, options, &held->file);
        opened.Failed()) {
      return CodeOf(opened);
    }
    // `take` runs on the open file before the handle is given out, so a C door never holds a
    // vd_lock whose lock was refused. A busy lock comes back as VD_BUSY.
    if (const door::FileStatus taken = take(*held->file); taken.Failed()) return CodeOf(taken);
    *lock = held.release();
    return 0;
  } catch (...) {
    return door::kErrOutOfMemory;
  }
}

}  // namespace

extern "C" {

int vd_abi_version(void) { return VD_ABI_VERSION; }

// Runs the whole door and returns its exit code. The handle exists only inside the callback, so
// the door must not keep it, or texts from vd_setting, after this returns.
int vd_run(const vd_program* program, int argc, const char* const* argv, vd_body body,
           void* data) {
  try {
    door::DoorProgram described;
    // With no program the description stays at DoorProgram's defaults; the replacements below
    // apply only to null fields of a given program.
    if (program != nullptr) {
      described = {.name = TextOr(program->name, "The door"),
                   .version = TextOr(program->version),
                   .command = TextOr(program->command, argc > 0 ? argv[0] : "door"),
                   .description = TextOr(program->description),
                   .more_help = TextOr(program->more_help),
                   .error_log = TextOr(program->error_log),
                   .log_prefix = TextOr(program->log_prefix)};
    }
    return door::RunDoor(described, argc, argv, [&](door::Face& face) {
      vd_door handle(face);
      if (body != nullptr) body(&handle, data);
      // Reached only after the C body has returned by itself. Without this rethrow RunDoor would
      // take a call that ended early for a door that finished normally.
      if (handle.pending) std::rethrow_exception(handle.pending);
    });
  } catch (...) {
    return 1;  // the kit could not even be made (no memory)
  }
}

// Hands out pointers into the call's own strings, not copies, so the door must neither free nor
// change them. An unknown selector gives an empty text, not null.
const char* vd_call_text_of(const vd_door* door, vd_call_text which) {
  if (door == nullptr) return "";
  const door::CallInfo& call = door->face.Call();
  switch (which) {
    case VD_USER_NAME: return call.UserName.c_str();
    case VD_FIRST_NAME: return call.FirstName.c_str();
    case VD_LAST_NAME: return call.LastName.c_str();
    case VD_ALIAS: return call.Alias.c_str();
    case VD_CITY: return call.City.c_str();
    case VD_BBS_NAME: return call.BbsName.c_str();
    case VD_BBS_PROGRAM: return call.BbsProgramName.c_str();
    case VD_SYSOP_NAME: return call.SysopName.c_str();
    case VD_DROP_FILE_PATH: return call.DropFilePath.c_str();
    case VD_SPEED: return call.SpeedText.c_str();
  }
  return "";
}

// Flags come back as 1 or 0. A null handle and an unknown selector also give 0, which cannot be
// told from a real 0.
long vd_call_number_of(const vd_door* door, vd_call_number which) {
  if (door == nullptr) return 0;
  const door::CallInfo& call = door->face.Call();
  switch (which) {
    case VD_NODE: return call.NodeNumber;
    case VD_SECURITY_LEVEL: return call.SecurityLevel;
    case VD_TIMES_ON: return call.TimesOn;
    case VD_MINUTES_LEFT: return call.MinutesLeft;
    case VD_SECONDS_LEFT: return call.SecondsLeft;
    case VD_PAGE_LENGTH: return call.PageLength;
    case VD_ANSI: return call.AnsiGraphics ? 1 : 0;
    case VD_COLOUR: return call.ColourOn ? 1 : 0;
    case VD_LOCAL: return call.LocalMode ? 1 : 0;
    case VD_USER_RECORD: return call.UserRecord;
  }
  return 0;
}

// Null means that the setting is absent, that the name was null or that the call has ended;
// vd_ended tells the last case from the others.
const char* vd_setting(vd_door* door, const char* name) {
  const char* found = nullptr;
  if (name == nullptr) return nullptr;
  Guarded(door, [&] {
    if (std::optional<std::string> value = door->face.Setting(name)) {
      // The deque matters: adding at its end leaves the earlier strings where they are, so
      // pointers given out before stay good. A vector could move them. Each successful lookup
      // keeps one more text until the run ends, so a door should look a setting up once rather
      // than in a loop.
      found = door->kept.emplace_back(std::move(*value)).c_str();
    }
  });
  return found;
}

int vd_print(vd_door* door, const char* text) {
  return vd_print_at(door, text, nullptr, 0, 0, 0);
}

// Each option bit becomes its own flag, so they can be combined freely with |. A null text prints
// as an empty one, which still lets the place and the options take effect.
int vd_print_at(vd_door* door, const char* text, const vd_style* style, int row, int column,
                unsigned options) {
  return Guarded(door, [&] {
    door->face.Print(TextOr(text), StyleOf(style), {.row = row, .column = column},
                     {.beep = (options & VD_BEEP) != 0,
                      .new_line = (options & VD_NEW_LINE) != 0,
                      .centre = (options & VD_CENTRE) != 0,
                      .upper_case = (options & VD_UPPER) != 0,
                      .lower_case = (options & VD_LOWER) != 0,
                      .markup = (options & VD_MARKUP) != 0,
                      .pipe_codes = (options & VD_PIPE_CODES) != 0});
  });
}

int vd_set_pipe_codes(vd_door* door, int on) {
  return Guarded(door, [&] { door->face.SetPipeCodes(on != 0); });
}

int vd_clear_screen(vd_door* door, int colour) {
  return Guarded(door, [&] { door->face.ClearScreen(colour); });
}

int vd_detect_ansi(vd_door* door) {
  return Guarded(door, [&] { door->face.DetectAnsi(); });
}

int vd_set_colour(vd_door* door, int on) {
  return Guarded(door, [&] { door->face.SetColour(on != 0); });
}

vd_size vd_caller_screen_size(const vd_door* door) {
  if (door == nullptr) return {0, 0};
  const door::ScreenSize size = door->face.CallerScreenSize();
  return {size.rows, size.columns};
}

// Starts from a default ScreenSize, which is what the door gets back if the handle is unusable or
// the detection ends the call.
vd_size vd_detect_screen_size(vd_door* door) {
  door::ScreenSize size;
  Guarded(door, [&] { size = door->face.DetectScreenSize(); });
  return {size.rows, size.columns};
}

int vd_set_screen_size(vd_door* door, int rows, int columns) {
  return Guarded(door, [&] { door->face.SetScreenSize({rows, columns}); });
}

vd_size vd_screen_size(const vd_door* door) {
  if (door == nullptr) return {0, 0};
  const door::ScreenSize size = door->face.ScreenSizeInUse();
  return {size.rows, size.columns};
}

int vd_read_key(vd_door* door, long time_out_ms, vd_key* key) {
  // Filled in before anything can fail, so the door reads a blank key, not old memory, after a
  // timeout or the end of the call.
  if (key != nullptr) *key = vd_key{VD_KEY_CHARACTER, 0, 0};
  int end = VD_CALL_ENDED;
  Guarded(door, [&] {
    // A negative timeout is raised to 0.
    const door::KeyRead read = door->face.ReadKey(std::chrono::milliseconds(std::max(0L, time_out_ms)));
    if (read.end == door::KeyEnd::kTimedOut) end = VD_TIMED_OUT;
    if (read.end != door::KeyEnd::kKey) return;
    end = VD_KEY_READ;
    // The cast relies on both enums having the same order. The static_assert above checks it at
    // three names only, so a key added to one list must go into the same place in the other.
    if (key != nullptr) {
      *key = vd_key{static_cast<vd_key_name>(read.key.name), read.key.character,
                    read.key.from_sysop ? 1 : 0};
    }
  });
  return end;
}

int vd_key_waiting(vd_door* door) {
  int waiting = 0;
  Guarded(door, [&] { waiting = door->face.KeyWaiting() ? 1 : 0; });
  return waiting;
}

// Returns VD_SHOW_CALL_ENDED unless the face reports one of the other three ends, so a refused or
// thrown operation needs no case of its own.
int vd_show_file(vd_door* door, const char* name, unsigned options, const char* more_prompt) {
  int end = VD_SHOW_CALL_ENDED;
  Guarded(door, [&] {
    door::DisplayOptions display;
    display.paging = (options & VD_NO_PAGING) == 0;
    const std::string prompt = TextOr(more_prompt);
    // A null prompt leaves the kit's own in place, while an empty string replaces it with nothing.
    // The text sits in a named local so that it lives until ShowFile returns.
    if (more_prompt != nullptr) display.more_prompt = prompt;
    switch (door->face.ShowFile(TextOr(name), display)) {
      case door::DisplayEnd::kShown: end = VD_SHOWN; break;
      case door::DisplayEnd::kStopped: end = VD_STOPPED; break;
      case door::DisplayEnd::kNotFound: end = VD_NOT_FOUND; break;
      case door::DisplayEnd::kCallEnded: break;
    }
  });
  return end;
}

int vd_draw_box(vd_door* door, int top, int left, int bottom, int right, int lines,
                const vd_style* style, const char* title) {
  return Guarded(door, [&] {
    // The number of the line style is clamped before the cast, so a value below 0 or above
    // VD_BOX_BLOCK draws with the nearest valid style.
    door->face.DrawBox({top, left, bottom, right},
                       static_cast<door::BoxLines>(std::clamp(lines, 0, static_cast<int>(VD_BOX_BLOCK))),
                       StyleOf(style), TextOr(title));
  });
}

// Returns null if the call has ended or ends here, and vd_restore_window accepts that null by
// returning -1. The door owns the window and must free it itself, even after the call has ended.
vd_window* vd_save_window(vd_door* door, int top, int left, int bottom, int right) {
  vd_window* window = nullptr;
  Guarded(door, [&] {
    window = new vd_window{door->face.SaveWindow({top, left, bottom, right})};
  });
  return window;
}

int vd_restore_window(vd_door* door, const vd_window* window) {
  if (window == nullptr) return -1;
  return Guarded(door, [&] { door->face.RestoreWindow(window->saved); });
}

void vd_free_window(vd_window* window) { delete window; }

int vd_clear_to_end_of_line(vd_door* door, int row, int column, int background) {
  return Guarded(door, [&] { door->face.ClearToEndOfLine({row, column}, background); });
}

// Either pointer may be null when the door wants only one of the two. On -1 neither is written.
int vd_cursor_position(const vd_door* door, int* row, int* column) {
  if (door == nullptr) return -1;
  const door::Place place = door->face.CursorPosition();
  if (row != nullptr) *row = place.row;
  if (column != nullptr) *column = place.column;
  return 0;
}

int vd_set_plain_places(vd_door* door, int on) {
  return Guarded(door, [&] { door->face.SetPlainPlaces(on != 0); });
}

// Returns the chosen key as 1 to 255, 0 after a timeout and -1 when the call has ended.
int vd_choose_key(vd_door* door, const char* keys, char default_key, long time_out_ms,
                  const char* prompt) {
  int chosen = -1;
  Guarded(door, [&] {
    const std::string set = TextOr(keys);
    const std::string shown = TextOr(prompt);
    const door::HotKeyResult result = door::ChooseKey(
        door->face, {.keys = set, .default_key = default_key,
                     .time_out = std::chrono::milliseconds(std::max(0L, time_out_ms)),
                     .prompt = shown});
    // Through unsigned char, since a signed char 0xFF would become -1 and look like the end of the
    // call; this way it is 255.
    if (result.end == door::KeyEnd::kKey) chosen = static_cast<unsigned char>(result.key);
    if (result.end == door::KeyEnd::kTimedOut) chosen = 0;
  });
  return chosen;
}

// `text` is both the starting value and the result, so it must hold a NUL-ended string, or be
// null, on entry. Returns 0 when entered, 1 when cancelled, VD_TIMED_OUT, or -1 when the call has
// ended.
int vd_edit_field(vd_door* door, int row, int column, int length, int filter,
                  const char* allowed, long time_out_ms, char* text, size_t size) {
  int end = -1;
  Guarded(door, [&] {
    const std::string start = TextOr(text);
    const std::string set = TextOr(allowed);
    const door::FieldResult result = door::EditField(
        door->face, {.length = length, .start_text = start,
                     .filter = static_cast<door::FieldFilter>(std::clamp(filter, 0, 3)),
                     .allowed = set, .place = {row, column},
                     .time_out = std::chrono::milliseconds(std::max(0L, time_out_ms))});
    // Copied before the end is looked at, so a cancelled or timed-out field also writes its text
    // back over the starting one.
    CopyOut(result.text, text, size);
    if (result.end == door::KeyEnd::kKey) end = result.cancelled ? 1 : 0;
    if (result.end == door::KeyEnd::kTimedOut) end = VD_TIMED_OUT;
  });
  return end;
}

int vd_edit_message(vd_door* door, int max_lines, int width, int top, int rows, char* text,
                    size_t size) {
  int end = -1;
  Guarded(door, [&] {
    door::MessageRequest request{.max_lines = max_lines, .width = width, .top = top, .rows = rows};
    const std::string start = TextOr(text);
    // Splits at each '\n': "a\n\nb" gives "a", "" and "b". The last search finds nothing, so the
    // end of the text is used and `at` becomes 5, past the size of 4, which stops the loop. A
    // closing '\n' adds no empty line.
    for (size_t at = 0; at < start.size();) {
      const size_t line_end = std::min(start.find('\n', at), start.size());
      request.start.push_back(start.substr(at, line_end - at));
      at = line_end + 1;
    }
    const door::MessageResult result = door::EditMessage(door->face, request);
    std::string joined;
    // Each line gets a '\n', the last one too, so a text given as "b" comes back as "b\n" and
    // needs a byte more than before.
    for (const std::string& line : result.lines) joined += line + "\n";
    CopyOut(joined, text, size);
    // 1 when saved, 0 when left unsaved; any end other than a key leaves -1.
    if (result.end == door::KeyEnd::kKey) end = result.saved ? 1 : 0;
  });
  return end;
}

int vd_page_sysop(vd_door* door, const char* reason, int seconds) {
  int answered = -1;
  Guarded(door, [&] {
    // At least one second, since a page of 0 seconds would have no pass in which to beep or read
    // an answer. The result is 1 when answered, 0 when not and -1 when the call has ended.
    answered = door->face.PageSysop(TextOr(reason), std::chrono::seconds(std::max(1, seconds)))
                   ? 1 : 0;
  });
  return answered;
}

int vd_chat(vd_door* door) {
  return Guarded(door, [&] { door->face.Chat(); });
}

// `data` is kept as a bare pointer and handed back at each press, so it must stay valid for as
// long as the key is set. A null action gives the key back to the kit.
int vd_set_sysop_key(vd_door* door, int key_code, vd_sysop_action action, void* data) {
  return Guarded(door, [&] {
    if (action == nullptr) {
      door->face.SetSysopKey(key_code, {});
      return;
    }
    // The action is C: nothing is thrown through it, and a call of the face made inside it
    // that ends the call marks the handle, as anywhere else.
    door->face.SetSysopKey(key_code, [door, action, data] { action(door, data); });
  });
}

int vd_set_activity_log(vd_door* door, const char* path) {
  return Guarded(door, [&] { door->face.SetActivityLog(TextOr(path)); });
}

int vd_log_activity(vd_door* door, const char* text) {
  return Guarded(door, [&] { door->face.LogActivity(TextOr(text)); });
}

// Must be called before a request is filled in: it sets the size that vd_input checks, and clears
// each field the door leaves alone.
void vd_input_init(vd_input_request* request) {
  if (request == nullptr) return;
  *request = vd_input_request{};
  request->struct_size = sizeof *request;
  // A zeroed style would write colour 0 on background 0, which cannot be read, so both styles
  // start with foreground 7.
  request->style = {7, 0, 0};
  request->prompt_style = {7, 0, 0};
}

vd_input_end vd_input(vd_door* door, const vd_input_request* request, char* text, size_t size) {
  // Emptied first, so the refusals below and an ended call leave a valid empty string in the
  // buffer.
  if (text != nullptr && size > 0) text[0] = '\0';
  // A smaller size means the caller's struct lacks fields that are read below, and reading on
  // would go past its end. This refusal does not mark the handle ended, so vd_ended can still be 0
  // after it.
  if (request == nullptr || request->struct_size < sizeof(vd_input_request)) {
    return VD_CALL_ENDED;  // a request vd_input_init did not make
  }
  vd_input_end end = VD_CALL_ENDED;
  Guarded(door, [&] {
    const std::string prompt = TextOr(request->prompt);
    const door::InputResult result = door->face.Input(
        {.max_length = request->max_length,
         .time_out = std::chrono::seconds(request->time_out_seconds),
         .style = StyleOf(&request->style),
         .auto_enter = request->auto_enter != 0,
         .prompt = prompt,
         .prompt_style = StyleOf(&request->prompt_style),
         .place = {.row = request->row, .column = request->column},
         .echo = request->hidden != 0 ? door::Echo::kHidden : door::Echo::kShown});
    end = EndOf(result.end);
    if (text != nullptr && size > 0) {
      const size_t length = std::min(result.text.size(), size - 1);
      std::memcpy(text, result.text.data(), length);
      text[length] = '\0';
    }
  });
  return end;
}

vd_input_end vd_press_enter(vd_door* door) {
  vd_input_end end = VD_CALL_ENDED;
  Guarded(door, [&] { end = EndOf(door->face.PressEnter().end); });
  return end;
}

// Sets *leave to 1 only when the answer is exactly "E" or "e". It stays 0 when the call ends, so
// the returned end has to be looked at as well.
vd_input_end vd_press_enter_or_exit(vd_door* door, int* leave) {
  if (leave != nullptr) *leave = 0;
  vd_input_end end = VD_CALL_ENDED;
  Guarded(door, [&] {
    const door::InputResult result = door->face.PressEnterOrExit();
    end = EndOf(result.end);
    if (leave != nullptr) *leave = result.text == "E" || result.text == "e";
  });
  return end;
}

// Any source other than the two named ones empties both.
int vd_flush_input(vd_door* door, int source) {
  return Guarded(door, [&] {
    door->face.FlushInput(source == VD_FLUSH_CALLER  ? door::InputSource::kCaller
                          : source == VD_FLUSH_LOCAL ? door::InputSource::kLocal
                                                     : door::InputSource::kBoth);
  });
}

int vd_pause(vd_door* door, int units) {
  return Guarded(door, [&] { door->face.Pause(door::PauseUnits{units}); });
}

int vd_set_text(vd_door* door, vd_text which, const char* text) {
  return Guarded(door, [&] {
    // SetTexts takes the whole set, so the current one is read, changed in one place and written
    // back; starting from a fresh KitTexts would reset the other texts and the inactivity limit.
    door::KitTexts texts = door->face.Texts();
    const std::string value = TextOr(text);
    switch (which) {
      case VD_TEXT_PRESS_ENTER: texts.press_enter = value; break;
      case VD_TEXT_PRESS_ENTER_PLAIN: texts.press_enter_plain = value; break;
      case VD_TEXT_PRESS_ENTER_OR_EXIT: texts.press_enter_or_exit = value; break;
      case VD_TEXT_PRESS_ENTER_OR_EXIT_PLAIN: texts.press_enter_or_exit_plain = value; break;
      case VD_TEXT_KEYBOARD_TIMEOUT: texts.keyboard_timeout = value; break;
      case VD_TEXT_TIME_EXPIRED: texts.time_expired = value; break;
    }
    door->face.SetTexts(std::move(texts));
  });
}

int vd_set_inactivity_limit(vd_door* door, int seconds) {
  return Guarded(door, [&] {
    door::KitTexts texts = door->face.Texts();
    // The limit cannot be switched off here: 0 or a negative number becomes 1 second, the shortest
    // limit rather than none.
    texts.inactivity_limit = std::chrono::seconds(seconds > 0 ? seconds : 1);
    door->face.SetTexts(std::move(texts));
  });
}

// Comes back to C although the face's Exit does not return: Guarded stores the exception and marks
// the handle. The body must then return by itself, as the farewell and the clean-up wait for
// vd_run. Any ending except VD_QUIET is the farewell.
void vd_exit(vd_door* door, int ending) {
  Guarded(door, [&] {
    door->face.Exit(ending == VD_QUIET ? door::Ending::kQuiet : door::Ending::kFarewell);
  });
}

void vd_fail(vd_door* door, const char* text) {
  Guarded(door, [&] { door->face.FailureStop(TextOr(text)); });
}

// Not guarded, so a door can still choose its exit code after the call has ended.
void vd_set_exit_code(vd_door* door, int code) {
  if (door != nullptr) door->face.SetExitCode(code);
}

// A null handle counts as ended, so a loop that runs until this is 1 also stops on one.
int vd_ended(const vd_door* door) { return door == nullptr || door->ended ? 1 : 0; }

int vd_startup_step(vd_door* door, const char* subject, const char* failed) {
  return Guarded(door, [&] {
    door->face.StartupStep(TextOr(subject), TextOr(failed, "could not be read"));
  });
}

int vd_startup_done(vd_door* door) {
  return Guarded(door, [&] { door->face.StartupDone(); });
}

int vd_log_failure(vd_door* door, int code, int location) {
  return Guarded(door, [&] { door->face.SetPendingError(code, location); });
}

const char* vd_error_text(int code) {
  // The table's texts are literals, so the view is NUL-ended.
  return door::ErrorText(code).data();
}

// Reads a file into memory that the door frees with vd_free. On any error *bytes is null and the
// length 0, so freeing is harmless either way. Failures are returned as codes and do not end the
// call.
int vd_read_whole(vd_door* door, const char* path, size_t limit, char** bytes, size_t* length) {
  if (bytes != nullptr) *bytes = nullptr;
  if (length != nullptr) *length = 0;
  if (door == nullptr || path == nullptr || bytes == nullptr) return door::kErrIllegalFunctionCall;
  try {
    door::WholeFile whole = door->face.Files().ReadWholeFile(path, limit);
    if (whole.status.Failed()) return CodeOf(whole.status);
    // A file over the limit is refused whole rather than handed over in part, so a door cannot
    // take a piece of its data for all of it.
    if (whole.cut_short) return door::kErrOverflow;
    // Taken with malloc to match the free in vd_free. The extra byte holds the closing NUL, gives
    // an empty file a real pointer and is not counted in *length.
    char* copy = static_cast<char*>(std::malloc(whole.bytes.size() + 1));
    if (copy == nullptr) return door::kErrOutOfMemory;
    std::memcpy(copy, whole.bytes.data(), whole.bytes.size());
    copy[whole.bytes.size()] = '\0';  // a text file can be used as a C string
    *bytes = copy;
    if (length != nullptr) *length = whole.bytes.size();
    return 0;
  } catch (...) {
    return door::kErrOutOfMemory;
  }
}

void vd_free(void* bytes) { std::free(bytes); }

// Null bytes are accepted only with length 0, which writes an empty file. The ended mark is not
// looked at, so a door can still save its data after the caller has gone.
int vd_replace_file(vd_door* door, const char* path, const char* bytes, size_t length) {
  if (door == nullptr || path == nullptr || (bytes == nullptr && length > 0)) {
    return door::kErrIllegalFunctionCall;
  }
  try {
    return CodeOf(door->face.Files().Replace(path, std::string_view(bytes, length)));
  } catch (...) {
    return door::kErrOutOfMemory;
  }
}

int vd_lock_file(vd_door* door, const char* path, int exclusive, vd_lock** lock) {
  const int code = OpenLockFile(door, path, lock, [&](door::OpenFile& file) {
    return file.LockWhole(exclusive != 0 ? door::LockMode::kExclusive : door::LockMode::kShared);
  });
  // Code 0 guarantees that *lock is set. Without this mark vd_unlock would release byte 0 instead
  // of the whole file.
  if (code == 0) (*lock)->whole = true;
  return code;
}

// Locks one byte, so several doors can hold different offsets of one file. `whole` stays false,
// and the offset is remembered because the release must name the same byte.
int vd_lock_byte(vd_door* door, const char* path, int64_t offset, int exclusive, int wait,
                 vd_lock** lock) {
  const int code = OpenLockFile(door, path, lock, [&](door::OpenFile& file) {
    return file.LockByte(offset, exclusive != 0 ? door::LockMode::kExclusive
                                                : door::LockMode::kShared,
                         wait != 0);
  });
  if (code == 0) {
    (*lock)->offset = offset;
  }
  return code;
}

// Releases the lock with the call that matches how it was taken, then frees the handle, which must
// not be used again. Null is ignored, so the result of a failed lock can be passed in.
void vd_unlock(vd_lock* lock) {
  if (lock == nullptr) return;
  if (lock->whole) {
    lock->file->UnlockWhole();
  } else {
    lock->file->UnlockByte(lock->offset);
  }
  delete lock;  // closing the file drops whatever lock is left
}

}  // extern "C"
