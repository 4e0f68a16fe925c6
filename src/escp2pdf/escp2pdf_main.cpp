// telvara-escp2pdf: reads one print job of the dot-matrix printer's ESC/P bytes on
// standard input and writes it as a PDF document (to a file or standard output)
// and, if asked, one PNG picture per page. Standard input is always read to its
// end, so that the program that prints into the pipe never meets a closed pipe.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "escp2pdf/escp_interp.h"
#include "escp2pdf/escp_layout.h"
#include "escp2pdf/escp_render.h"

namespace {

const char kUsage[] =
    "usage: telvara-escp2pdf [-o OUT.pdf] [--png DIR] [--sheet form|letter|a4] [--font FILE.ttf]\n"
    "\n"
    "Reads one print job of ESC/P printer bytes (as telvara's print menu sends them)\n"
    "on standard input and writes it as PDF pages.\n"
    "\n"
    "  -o OUT.pdf        write the PDF to OUT.pdf (default: standard output, unless\n"
    "                    --png is given)\n"
    "  --png DIR         write one PNG picture per page into DIR (page-001.png, ...)\n"
    "  --sheet form      one page per printer form: a card page is 8.5 x 11 in, a\n"
    "                    label its own size, an envelope from one form feed to the\n"
    "                    next (the default)\n"
    "  --sheet letter    forms stacked top to bottom on letter sheets\n"
    "  --sheet a4        forms stacked top to bottom on A4 sheets\n"
    "  --font FILE.ttf   the monospaced face for the text (default: Liberation Mono)\n"
    "  --help, --version\n"
    "\n"
    "SOURCE_DATE_EPOCH, when set, dates the PDF; otherwise it carries a fixed date,\n"
    "so the same job always gives the same bytes.\n"
    "Examples:\n"
    "  TELVARA_LPT1='|telvara-escp2pdf -o cards.pdf' telvara\n"
    "  TELVARA_LPT1='|telvara-escp2pdf | lp' telvara\n"
    "Exit status: 0 written, 2 usage error, 1 the job prints nothing or the output\n"
    "could not be written.\n";

struct Options {
    std::string output;  // "" for standard output
    std::string png_dir;
    std::string font;
    EscpSheet sheet = EscpSheet::form;
};

void complain(const std::string& text) { std::fprintf(stderr, "telvara-escp2pdf: %s\n", text.c_str()); }

// Standard input up to this size is kept in memory; a longer job goes on into an
// unnamed temporary file, read back through a mapping, so that the job's bytes are
// never held in the process's own memory whatever their length.
constexpr size_t kInMemory = 8u << 20;

struct Input {
    std::vector<uint8_t> memory;
    void* mapped = nullptr;
    size_t size = 0;
    const uint8_t* data = nullptr;
};

bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The whole of standard input; false (with the reason) on an error that leaves
// the job unusable. A read error keeps what came before it (error set, true).
bool read_input(Input* in, std::string* error) {
    unsigned char buffer[65536];
    FILE* spill = nullptr;
    int spill_fd = -1;
    bool ok = true;
    for (;;) {
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = std::string("cannot read standard input: ") + std::strerror(errno) +
                     " (the job is taken as far as it came)";
            break;
        }
        if (!spill && in->memory.size() + static_cast<size_t>(n) > kInMemory) {
            spill = tmpfile();
            if (spill) {
                spill_fd = fileno(spill);
                if (!write_all(spill_fd, in->memory.data(), in->memory.size())) ok = false;
                in->memory = std::vector<uint8_t>();
            }
        }
        if (spill) {
            if (ok && !write_all(spill_fd, buffer, static_cast<size_t>(n))) ok = false;
        } else {
            in->memory.insert(in->memory.end(), buffer, buffer + n);
        }
        in->size += static_cast<size_t>(n);
    }
    if (!spill) {
        in->data = in->memory.data();
        return true;
    }
    if (ok) {
        in->mapped = mmap(nullptr, in->size, PROT_READ, MAP_PRIVATE, spill_fd, 0);
        if (in->mapped == MAP_FAILED) in->mapped = nullptr;
    }
    int reason = errno;
    std::fclose(spill);  // the mapping keeps the file's pages
    if (!in->mapped) {
        *error = std::string("cannot keep the job of ") + std::to_string(in->size) +
                 " bytes in a temporary file: " + std::strerror(ok ? reason : errno);
        return false;
    }
    madvise(in->mapped, in->size, MADV_SEQUENTIAL);
    in->data = static_cast<const uint8_t*>(in->mapped);
    return true;
}

void release_input(Input* in) {
    if (in->mapped) munmap(in->mapped, in->size);
    in->mapped = nullptr;
}

// Reads and drops standard input, so that a writer into a pipe is not cut off.
void drain_input() {
    if (isatty(0)) return;
    unsigned char buffer[65536];
    for (;;) {
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
}

// 0 parsed, 1 --help or --version done, 2 usage error.
int parse_options(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 1;
        }
        if (arg == "--version") {
            std::printf("telvara-escp2pdf %s\n", TELVARA_VERSION);
            return 1;
        }
        std::string name = arg, value;
        bool inline_value = false;
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        if (name != "-o" && name != "--output" && name != "--png" && name != "--sheet" && name != "--font") {
            complain("unknown option " + arg);
            return 2;
        }
        if (!inline_value) {
            if (i + 1 >= argc) {
                complain(arg + " needs a value");
                return 2;
            }
            value = argv[++i];
        }
        if (value.empty()) {
            complain(name + " needs a value");
            return 2;
        }
        if (name == "-o" || name == "--output") o->output = value;
        else if (name == "--png") o->png_dir = value;
        else if (name == "--font") o->font = value;
        else if (value == "form") o->sheet = EscpSheet::form;
        else if (value == "letter") o->sheet = EscpSheet::letter;
        else if (value == "a4") o->sheet = EscpSheet::a4;
        else {
            complain("--sheet takes form, letter or a4, not " + value);
            return 2;
        }
    }
    return 0;
}

// The document's date: SOURCE_DATE_EPOCH when it holds a number of seconds, else a
// fixed one.
std::string document_date() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    time_t t = 0;
    if (epoch && *epoch) {
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(epoch, &end, 10);
        if (errno == 0 && *end == '\0' && v >= 0 && v <= 253402300799LL) t = static_cast<time_t>(v);
        else complain("SOURCE_DATE_EPOCH is not a number of seconds; the fixed date is used");
    }
    struct tm tm;
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

struct FileOut {
    int fd;
    int error;  // errno of the first failed write
};

bool write_fd(void* closure, const unsigned char* data, unsigned int length) {
    FileOut* f = static_cast<FileOut*>(closure);
    while (length > 0) {
        ssize_t n = write(f->fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            f->error = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return true;
}

// Writes through a temporary file beside path, renamed over it only when complete,
// so that a failed write never leaves a cut document under the name. A path that
// names something other than a plain file (a device, a pipe, a link) is written
// through as it is: renaming over it would put a file in its place. produce
// returns 0 when it wrote everything, 1 when writing failed, 2 when it stopped for
// a reason it has reported itself.
template <typename Produce>
int write_file(const std::string& path, Produce produce) {
    struct stat st;
    bool in_place = lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    std::string temporary = in_place ? path : path + ".part";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        complain("cannot write " + path + ": " + std::strerror(errno));
        return 1;
    }
    FileOut out = {fd, 0};
    int failed = produce(&out);
    if (close(fd) != 0 && out.error == 0) out.error = errno;
    if (in_place) {
        if (failed == 1 || (failed == 0 && out.error != 0))
            complain("cannot write " + path + ": " + std::strerror(out.error ? out.error : EIO));
        return failed || out.error != 0 ? 1 : 0;
    }
    if (failed == 2) {
        unlink(temporary.c_str());
        return 1;
    }
    if (failed || out.error != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        int error = out.error ? out.error : errno;
        unlink(temporary.c_str());
        complain("cannot write " + path + ": " + std::strerror(error ? error : EIO));
        return 1;
    }
    return 0;
}

// The mapped pages of a long job that the interpreter has read are given back as it
// goes, so that they do not stay in the process's resident memory.
void forget_read(const Input& in, size_t read) {
    const size_t page = 1u << 20;
    if (in.mapped && read >= page) madvise(in.mapped, read / page * page, MADV_DONTNEED);
}

// One pass over the job: the first counts the sheets its pages will fill, the
// second (with out) draws them.
struct Pass {
    const Input* input = nullptr;
    EscpPlacer placer;
    EscpOutput* out = nullptr;
};

void took_bytes(void* closure, size_t read) { forget_read(*static_cast<Pass*>(closure)->input, read); }

void take_page(void* closure, EscpPage* page, size_t read) {
    Pass* pass = static_cast<Pass*>(closure);
    forget_read(*pass->input, read);
    if (!page) return;
    if (pass->out) {
        escp_output_form(pass->out, *page);
        return;
    }
    EscpJob sizes;  // the width plays no part in where a form goes
    EscpPlaced placed;
    escp_place(&pass->placer, sizes, *page, 0, &placed);
    pass->placer.current.forms.clear();
}

struct Pictures {
    std::string dir;
    int digits = 3;  // page-001.png, more digits past 999 pages
    bool failed = false;
    size_t written = 0;  // the pictures of this job: 1 to written
};

// Whether name is a picture as a job names them (page-NNN.png, three digits or more),
// with its number and digits.
bool picture_name(const char* name, size_t* number, int* digits) {
    if (std::strncmp(name, "page-", 5) != 0) return false;
    const char* p = name + 5;
    size_t n = 0;
    int count = 0;
    for (; *p >= '0' && *p <= '9' && count < 18; ++p, ++count) n = n * 10 + static_cast<size_t>(*p - '0');
    if (count < 3 || std::strcmp(p, ".png") != 0) return false;
    *number = n;
    *digits = count;
    return true;
}

// After a job the folder holds that job's pictures only: those an earlier job left
// under the same pattern are removed; no other file is touched.
void remove_stale_pictures(const Pictures& pictures) {
    DIR* dir = opendir(pictures.dir.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        size_t number = 0;
        int digits = 0;
        if (!picture_name(entry->d_name, &number, &digits)) continue;
        if (digits == pictures.digits && number >= 1 && number <= pictures.written) continue;
        stale.push_back(entry->d_name);
    }
    closedir(dir);
    for (const std::string& name : stale) {
        const std::string path = pictures.dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) != 0)
            complain("cannot remove the earlier picture " + path + ": " + std::strerror(errno));
    }
}

int write_picture(void* closure, size_t number, cairo_surface_t* image) {
    Pictures* pictures = static_cast<Pictures*>(closure);
    std::string name = std::to_string(number);
    name.insert(0, pictures->digits > static_cast<int>(name.size()) ? pictures->digits - name.size() : 0, '0');
    int status = write_file(pictures->dir + "/page-" + name + ".png",
                            [&](FileOut* out) { return escp_write_picture(image, write_fd, out); });
    if (status != 0) pictures->failed = true;
    else if (number > pictures->written) pictures->written = number;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away is an output that cannot be written: reported, exit 1.
    signal(SIGPIPE, SIG_IGN);
    Options options;
    int parsed = parse_options(argc, argv, &options);
    if (parsed == 1) {
        drain_input();
        return 0;
    }
    if (parsed == 2) {
        std::fputs("Try 'telvara-escp2pdf --help'.\n", stderr);
        drain_input();
        return 2;
    }
    bool pdf_to_stdout = options.output.empty() && options.png_dir.empty();
    if (pdf_to_stdout && isatty(1)) {
        complain("standard output is a terminal: give -o OUT.pdf or --png DIR, or pipe the PDF on");
        drain_input();
        return 2;
    }

    Input input;
    std::string error;
    bool readable = read_input(&input, &error);
    if (!error.empty()) complain(error);
    if (!readable) return 1;

    // A first pass for the job's widest line (the width of its short forms), its
    // pages and sheets; the second draws each page as it comes.
    Pass first;
    first.input = &input;
    first.placer.sheet = options.sheet;
    EscpJob job = escp_run(input.data, input.size, {&first, take_page, false, took_bytes});
    std::string skipped = escp_skip_summary(job);
    if (!skipped.empty()) complain(skipped);
    if (job.pages_capped)
        complain("the job feeds more than " + std::to_string(kEscpMaxPages) + " pages; the rest are left out");
    if (job.marks_capped)
        complain("a page prints more than " + std::to_string(kEscpMaxMarks) + " characters; " +
                 std::to_string(job.marks_dropped) + " characters left out");
    if (job.page_count == 0) {
        release_input(&input);
        complain("the job prints nothing: there is no page to write");
        return 1;
    }

    std::string font_file = options.font.empty() ? escp_default_font_file() : options.font;
    if (font_file.empty()) {
        release_input(&input);
        complain("no font: install Liberation Mono (Debian fonts-liberation2) or give --font FILE.ttf");
        return 1;
    }
    EscpFont font;
    if (escp_font_open(font_file, &font, &error) != 0) {
        release_input(&input);
        complain(error);
        return 1;
    }

    Pictures pictures;
    pictures.dir = options.png_dir;
    for (size_t n = first.placer.sheets; n >= 1000; n /= 10) ++pictures.digits;
    if (!options.png_dir.empty() && mkdir(options.png_dir.c_str(), 0777) != 0 && errno != EEXIST) {
        release_input(&input);
        escp_font_close(&font);
        complain("cannot make the folder " + options.png_dir + ": " + std::strerror(errno));
        return 1;
    }

    EscpOutput out;
    Pass second;
    second.input = &input;
    second.out = &out;
    out.job = &job;
    out.font = &font;
    out.sheet = options.sheet;
    out.date = document_date();
    if (!options.png_dir.empty()) {
        out.picture = write_picture;
        out.picture_closure = &pictures;
    }
    auto render = [&](FileOut* pdf) {
        if (pdf) out.pdf = {write_fd, pdf, false};
        escp_run(input.data, input.size, {&second, take_page, true, took_bytes});
        return escp_output_end(&out);
    };
    int status = 0;
    if (pdf_to_stdout) {
        FileOut stdout_file = {1, 0};
        if (render(&stdout_file) != 0) {
            complain(std::string("cannot write the PDF to standard output: ") +
                     std::strerror(stdout_file.error ? stdout_file.error : EIO));
            status = 1;
        }
    } else if (!options.output.empty()) {
        // A picture that cannot be written stops the document too (it said why).
        status = write_file(options.output, [&](FileOut* pdf) { return render(pdf) == 0 ? 0 : pictures.failed ? 2 : 1; });
    } else {
        status = render(nullptr);
    }
    if (status == 0 && !options.png_dir.empty()) remove_stale_pictures(pictures);
    release_input(&input);
    escp_font_close(&font);
    return status;
}
