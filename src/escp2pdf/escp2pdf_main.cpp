// telvara-escp2pdf: reads one print job of the dot-matrix printer's ESC/P bytes on
// standard input and writes it as a PDF document (to a file or standard output)
// and, if asked, one PNG picture per page. Standard input is always read to its
// end, so that the program that prints into the pipe never meets a closed pipe.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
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
    "                    label or envelope its own size (the default)\n"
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
    "Exit status: 0 written, 2 usage error, 1 the output could not be written.\n";

struct Options {
    std::string output;  // "" for standard output
    std::string png_dir;
    std::string font;
    EscpSheet sheet = EscpSheet::form;
};

void complain(const std::string& text) { std::fprintf(stderr, "telvara-escp2pdf: %s\n", text.c_str()); }

// The whole of standard input; false on a read error (what came before is kept).
bool read_all(std::vector<uint8_t>* bytes, std::string* error) {
    unsigned char buffer[65536];
    for (;;) {
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n > 0) bytes->insert(bytes->end(), buffer, buffer + n);
        else if (n == 0) return true;
        else if (errno != EINTR) {
            *error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
    }
}

// Reads and drops standard input, so that a writer into a pipe is not cut off.
void drain_input() {
    if (isatty(0)) return;
    std::vector<uint8_t> unused;
    std::string error;
    read_all(&unused, &error);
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
// so that a failed write never leaves a cut document under the name.
template <typename Produce>
int write_file(const std::string& path, Produce produce) {
    std::string temporary = path + ".part";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        complain("cannot write " + path + ": " + std::strerror(errno));
        return 1;
    }
    FileOut out = {fd, 0};
    int failed = produce(&out);
    if (close(fd) != 0 && out.error == 0) out.error = errno;
    if (failed || out.error != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        int error = out.error ? out.error : errno;
        unlink(temporary.c_str());
        complain("cannot write " + path + ": " + std::strerror(error ? error : EIO));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int parsed = parse_options(argc, argv, &options);
    if (parsed == 1) return 0;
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

    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_all(&bytes, &error)) complain(error + " (the job is taken as far as it came)");
    EscpJob job = escp_interpret(bytes.data(), bytes.size());
    std::string skipped = escp_skip_summary(job);
    if (!skipped.empty()) complain(skipped);
    if (job.pages_capped)
        complain("the job feeds more than " + std::to_string(kEscpMaxPages) + " pages; the rest are left out");
    if (job.pages.empty()) {
        complain("the job prints nothing: there is no page to write");
        return 1;
    }

    std::string font_file = options.font.empty() ? escp_default_font_file() : options.font;
    if (font_file.empty()) {
        complain("no font: install Liberation Mono (Debian fonts-liberation2) or give --font FILE.ttf");
        return 1;
    }
    EscpFont font;
    if (escp_font_open(font_file, &font, &error) != 0) {
        complain(error);
        return 1;
    }

    std::vector<EscpSheetPage> sheets = escp_layout(job, options.sheet);
    std::string date = document_date();
    int status = 0;
    if (pdf_to_stdout) {
        FileOut out = {1, 0};
        if (escp_write_pdf(job, sheets, font, date, write_fd, &out) != 0) {
            complain(std::string("cannot write the PDF to standard output: ") + std::strerror(out.error ? out.error : EIO));
            status = 1;
        }
    } else if (!options.output.empty()) {
        status = write_file(options.output, [&](FileOut* out) {
            return escp_write_pdf(job, sheets, font, date, write_fd, out);
        });
    }
    if (status == 0 && !options.png_dir.empty()) {
        if (mkdir(options.png_dir.c_str(), 0777) != 0 && errno != EEXIST) {
            complain("cannot make the folder " + options.png_dir + ": " + std::strerror(errno));
            status = 1;
        }
        int digits = 3;
        for (size_t n = sheets.size(); n >= 1000; n /= 10) ++digits;
        for (size_t i = 0; status == 0 && i < sheets.size(); ++i) {
            std::string number = std::to_string(i + 1);
            number.insert(0, digits > static_cast<int>(number.size()) ? digits - number.size() : 0, '0');
            status = write_file(options.png_dir + "/page-" + number + ".png", [&](FileOut* out) {
                return escp_write_png(job, sheets[i], font, write_fd, out);
            });
        }
    }
    escp_font_close(&font);
    return status;
}
