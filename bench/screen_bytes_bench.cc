// The bytes a caller receives for each fixed screen and text page, beside the limits they
// approach: the 1,840 cells of the caller's 80 x 23 window drawn once as plain characters,
// and the time the screen takes at 2,400 and 14,400 bits per second (ten bits a byte); and the
// writes the line makes for it (one write a page is the limit).
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "game/game.h"
#include "game/screens/screens.h"
#include "game/screens/text_pages.h"
#include "tests/support/door_access.h"

namespace {

void ScreenBytes(benchmark::State& state, const std::function<void(door::Door&, game::Game&)>& draw) {
  size_t bytes = 0;
  int writes = 0;
  for (auto _ : state) {
    door::FakePlatform platform;
    door::Door door(platform.Get());
    door::DoorAccess(door).Call().LocalMode = false;
    door::DoorAccess(door).Call().AnsiGraphics = true;
    door::DoorAccess(door).Call().ColourOn = true;
    door::DoorAccess(door).Call().MinutesAllowed = 60;
    door::DoorAccess(door).Call().MinutesLeft = 60;
    game::Game game(door, game::GameOptions{".", 1});
    platform.line.OpenLine(door::OpenRequest{});
    for (int i = 0; i < 8; ++i) platform.waiter.CallerTypes("\r");
    door.ClearScreen(0);
    draw(door, game);
    door::DoorAccess(door).Output().FlushOutput();  // the wait that follows a screen
    bytes = platform.line.Sent().size();
    writes = platform.line.WriteCount();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["writes"] = writes;
  state.counters["of_plain_window"] = static_cast<double>(bytes) / (80.0 * 23.0);
  state.counters["s_at_2400"] = static_cast<double>(bytes) * 10 / 2400;
  state.counters["s_at_14400"] = static_cast<double>(bytes) * 10 / 14400;
}

BENCHMARK_CAPTURE(ScreenBytes, title, [](door::Door& d, game::Game&) { game::DrawTitleScreen(d); })->Iterations(1);
BENCHMARK_CAPTURE(ScreenBytes, main_menu, [](door::Door& d, game::Game&) { game::DrawMainMenu(d); })->Iterations(1);
BENCHMARK_CAPTURE(ScreenBytes, game_board, [](door::Door& d, game::Game&) { game::DrawGameBoard(d); })->Iterations(1);
BENCHMARK_CAPTURE(ScreenBytes, queens_list_frame, [](door::Door& d, game::Game&) { game::DrawQueensListFrame(d); })->Iterations(1);
BENCHMARK_CAPTURE(ScreenBytes, wizard_box, [](door::Door& d, game::Game&) { game::DrawWizardBox(d); })->Iterations(1);
BENCHMARK_CAPTURE(ScreenBytes, exit_screen, [](door::Door& d, game::Game&) { game::ShowExitScreen(d); })->Iterations(1);
BENCHMARK_CAPTURE(ScreenBytes, instructions_3_pages, [](door::Door& d, game::Game&) { game::TextPages(d).ShowInstructions(); })->Iterations(1);
BENCHMARK_CAPTURE(ScreenBytes, story, [](door::Door& d, game::Game&) { game::TextPages(d).ShowStory(); })->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
