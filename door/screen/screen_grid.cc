#include "door/screen/screen_grid.h"

// Stub: the screen grid is being built.
namespace door {
ScreenGrid::ScreenGrid() {}
void ScreenGrid::Write(std::string_view) {}
Cell ScreenGrid::At(int row, int column) const { return cells_[(row - 1) * kScreenColumns + column - 1]; }
void ScreenGrid::Put(int row, int column, Cell cell) { cells_[(row - 1) * kScreenColumns + column - 1] = cell; ++generation_; }
void ScreenGrid::SetWindow(int top, int bottom) { window_top_ = top; window_bottom_ = bottom; }
void ScreenGrid::ClearWindow() {}
void ScreenGrid::ClearAll() {}
void ScreenGrid::MoveCursor(int row, int column) { cursor_row_ = row; cursor_column_ = column; }
void ScreenGrid::HandleAction(const AnsiAction&) {}
void ScreenGrid::PutCharacter(uint8_t) {}
void ScreenGrid::LineFeed() {}
void ScreenGrid::ScrollWindow() {}
}  // namespace door
