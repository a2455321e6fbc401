// Vostrel: the game, the player-host, the match server and the developer tools, chosen by environment
// and command line.
int main() { return 0; }
