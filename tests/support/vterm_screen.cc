// The independent terminal emulator used by tests is being built.
