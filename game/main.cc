// Stub: the game's entry point is being built.
int main() { return 0; }
