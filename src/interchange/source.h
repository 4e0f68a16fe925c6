// Where a reader takes its bytes from: an open file, read in chunks into a buffer the
// source owns, or a block of memory; an input of any size is read in bounded memory,
// a byte or a line at a time. A source cannot be copied (the buffer has one owner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

constexpr size_t kSourceChunk = 64 * 1024;
constexpr int kSourceBacks = 64;

struct ByteSource {
    FILE* file = nullptr;           // refilled from here when not nullptr
    const uint8_t* data = nullptr;  // the bytes at hand: the memory block, or the chunk
    size_t size = 0;
    size_t pos = 0;
    bool error = false;             // the file reported a read error
    bool ended = false;             // the file's end (or an error) was met: it is not read again
    bool nul = false;               // the bytes at hand hold a NUL byte somewhere
    int back[kSourceBacks] = {};    // bytes put back, the last one first out
    int backs = 0;
    std::unique_ptr<uint8_t[]> chunk;  // the file's buffer
    size_t chunk_size = kSourceChunk;
};

// A source on an open file (not closed by the source), read chunk_size bytes at a
// time (the tests and the fuzz targets give small sizes, so that the ends of the
// chunks cut every kind of line).
ByteSource source_from_file(FILE* file, size_t chunk_size = kSourceChunk);
// A source on a block of memory, which must outlive it.
ByteSource source_from_memory(const void* data, size_t size);

// Makes bytes available; false at the end of the input (or on a read error).
bool source_fill(ByteSource* s);
// The next byte, or -1 at the end (or on a read error, which sets error).
inline int source_get(ByteSource* s) {
    if (s->backs > 0) return s->back[--s->backs];
    if (s->pos < s->size || source_fill(s)) return s->data[s->pos++];
    return -1;
}
// The next byte without taking it, or -1 at the end. It may refill the buffer, so
// that bytes seen in it before are gone.
inline int source_next_byte(ByteSource* s) {
    if (s->backs > 0) return s->back[s->backs - 1];
    if (s->pos < s->size || source_fill(s)) return s->data[s->pos];
    return -1;
}
// Puts a byte back (up to 64; the end of the input, -1, is not put back).
inline void source_unget(ByteSource* s, int c) {
    if (c >= 0 && s->backs < kSourceBacks) s->back[s->backs++] = c;
}
// Reads up to size bytes (at most 64) and puts them back: a look at how the input
// begins.
size_t source_peek(ByteSource* s, char* buffer, size_t size);
// Reads one line up to its LF (not kept) into out, keeping at most max bytes
// (*too_long tells that more were dropped) and telling NUL bytes in *binary. False
// at the end of the input with nothing read.
bool source_line(ByteSource* s, std::string* out, size_t max, bool* too_long, bool* binary);
