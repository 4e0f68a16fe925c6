// Where a reader takes its bytes from: an open file or a block of memory, read one
// byte at a time, so that an input of any size is read in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct ByteSource {
    FILE* file;           // read from here when not nullptr
    const uint8_t* data;  // else from here
    size_t size;
    size_t pos;
    bool error;           // the file reported a read error
    int back[64];         // bytes put back, the last one first out
    int backs;
};

inline ByteSource source_from_file(FILE* file) { return ByteSource{file, nullptr, 0, 0, false, {}, 0}; }
inline ByteSource source_from_memory(const void* data, size_t size) {
    return ByteSource{nullptr, static_cast<const uint8_t*>(data), size, 0, false, {}, 0};
}

// The next byte, or -1 at the end (or on a read error, which sets error).
inline int source_get(ByteSource* s) {
    if (s->backs > 0) return s->back[--s->backs];
    if (s->file) {
        const int c = getc_unlocked(s->file);
        if (c == EOF && ferror(s->file)) s->error = true;
        return c == EOF ? -1 : c;
    }
    return s->pos < s->size ? s->data[s->pos++] : -1;
}
// Puts a byte back (up to 64; the end of the input, -1, is not put back).
inline void source_unget(ByteSource* s, int c) {
    if (c >= 0 && s->backs < 64) s->back[s->backs++] = c;
}
// Reads up to size bytes and puts them back: a look at how the input begins.
inline size_t source_peek(ByteSource* s, char* buffer, size_t size) {
    if (size > 64) size = 64;
    size_t n = 0;
    for (int c; n < size && (c = source_get(s)) >= 0;) buffer[n++] = static_cast<char>(c);
    for (size_t i = n; i > 0; --i) source_unget(s, static_cast<unsigned char>(buffer[i - 1]));
    return n;
}
