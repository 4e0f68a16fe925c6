// Entry of the setup program (being built).
int main() { return 0; }
