// Where a reader takes its bytes from: an open file (read in chunks into a buffer of
// its own) or a block of memory, so that an input of any size is read in bounded
// memory, a byte or a line at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

constexpr size_t kSourceChunk = 64 * 1024;

struct ByteSource {
    FILE* file;           // refilled from here when not nullptr
    const uint8_t* data;  // the bytes at hand: the memory block, or the chunk buffer
    size_t size;
    size_t pos;
    bool error;           // the file reported a read error
    int back[64];         // bytes put back, the last one first out
    int backs;
    uint8_t* chunk;       // the file's buffer (kSourceChunk bytes), owned here
};

inline ByteSource source_from_file(FILE* file) {
    return ByteSource{file, nullptr, 0, 0, false, {}, 0, new uint8_t[kSourceChunk]};
}
inline ByteSource source_from_memory(const void* data, size_t size) {
    return ByteSource{nullptr, static_cast<const uint8_t*>(data), size, 0, false, {}, 0, nullptr};
}
inline void source_close(ByteSource* s) {
    delete[] s->chunk;
    s->chunk = nullptr;
}

// Makes bytes available; false at the end of the input (or on a read error).
inline bool source_fill(ByteSource* s) {
    if (s->pos < s->size) return true;
    if (!s->file) return false;
    const size_t got = std::fread(s->chunk, 1, kSourceChunk, s->file);
    if (got == 0 && std::ferror(s->file)) s->error = true;
    s->data = s->chunk;
    s->size = got;
    s->pos = 0;
    return got > 0;
}

// The next byte, or -1 at the end (or on a read error, which sets error).
inline int source_get(ByteSource* s) {
    if (s->backs > 0) return s->back[--s->backs];
    if (s->pos < s->size || source_fill(s)) return s->data[s->pos++];
    return -1;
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
// Reads one line up to its LF (not kept) into out, keeping at most max bytes
// (*too_long tells that more were dropped) and telling NUL bytes in *binary. False
// at the end of the input with nothing read.
inline bool source_line(ByteSource* s, std::string* out, size_t max, bool* too_long, bool* binary) {
    out->clear();
    *too_long = false;
    *binary = false;
    bool any = false;
    while (s->backs > 0) {
        const int c = s->back[--s->backs];
        any = true;
        if (c == '\n') return true;
        if (c == 0) *binary = true;
        if (out->size() < max) out->push_back(static_cast<char>(c));
        else *too_long = true;
    }
    while (s->pos < s->size || source_fill(s)) {
        any = true;
        const uint8_t* start = s->data + s->pos;
        const size_t left = s->size - s->pos;
        const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(start, '\n', left));
        const size_t n = lf ? static_cast<size_t>(lf - start) : left;
        if (std::memchr(start, 0, n)) *binary = true;
        const size_t room = out->size() < max ? max - out->size() : 0;
        out->append(reinterpret_cast<const char*>(start), n < room ? n : room);
        if (n > room) *too_long = true;
        s->pos += n + (lf ? 1 : 0);
        if (lf) return true;
    }
    return any;
}
