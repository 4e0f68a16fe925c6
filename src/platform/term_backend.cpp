// Terminal backend (being built).
