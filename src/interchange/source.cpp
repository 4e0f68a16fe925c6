// Byte sources: filling the chunk from the file, and the line and peek readers.
#include "interchange/source.h"

#include <cstring>

ByteSource source_from_file(FILE* file, size_t chunk_size) {
    ByteSource s;
    s.file = file;
    // A size of 0 is raised to 1: a read of zero bytes would never count as short, so source_fill
    // would report no bytes without setting ended.
    s.chunk_size = chunk_size > 0 ? chunk_size : 1;
    s.chunk.reset(new uint8_t[s.chunk_size]);
    return s;
}

ByteSource source_from_memory(const void* data, size_t size) {
    ByteSource s;
    s.data = static_cast<const uint8_t*>(data);
    s.size = size;
    s.nul = size > 0 && std::memchr(data, 0, size) != nullptr;
    return s;
}

bool source_fill(ByteSource* s) {
    if (s->pos < s->size) return true;
    if (!s->file || s->ended) return false;
    // A short count is the end or an error. Neither is asked about twice: on a
    // terminal every read past the end waits for another Ctrl-D.
    const size_t got = std::fread(s->chunk.get(), 1, s->chunk_size, s->file);
    // The last short chunk is still handed out when it holds bytes; the call after it finds ended
    // set and returns false.
    if (got < s->chunk_size) {
        s->ended = true;
        if (std::ferror(s->file)) s->error = true;
    }
    s->data = s->chunk.get();
    s->size = got;
    s->pos = 0;
    s->nul = got > 0 && std::memchr(s->data, 0, got) != nullptr;
    return got > 0;
}

size_t source_peek(ByteSource* s, char* buffer, size_t size) {
    // source_unget silently drops what exceeds its 64 places, so a longer look would lose input.
    if (size > kSourceBacks) size = kSourceBacks;
    size_t n = 0;
    for (int c; n < size && (c = source_get(s)) >= 0;) buffer[n++] = static_cast<char>(c);
    // The bytes go back last first, since source_get takes the newest: for "AB", B is put back and
    // then A, and A is read first.
    for (size_t i = n; i > 0; --i) source_unget(s, static_cast<unsigned char>(buffer[i - 1]));
    return n;
}

bool source_line(ByteSource* s, std::string* out, size_t max, bool* too_long, bool* binary) {
    out->clear();
    *too_long = false;
    *binary = false;
    bool any = false;
    // Bytes put back come before those at hand, and a line begun here may go on in the chunk.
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
        if (s->nul && std::memchr(start, 0, n)) *binary = true;
        // With max 5 and 3 bytes kept, a piece of 4 adds 2 and sets too_long; pos still passes the
        // whole piece, so the next call starts on the next line.
        const size_t room = out->size() < max ? max - out->size() : 0;
        out->append(reinterpret_cast<const char*>(start), n < room ? n : room);
        if (n > room) *too_long = true;
        s->pos += n + (lf ? 1 : 0);
        if (lf) return true;
    }
    return any;
}
