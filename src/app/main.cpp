// Entry of the main program (being built).
int main() { return 0; }
