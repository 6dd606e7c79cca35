#pragma once

// The game: Virelanthorne. It reaches the caller only through the door kit.
namespace game {}
