// Writes a print job of generated records to standard output, as the print menu
// would send it: escpjob cards|labels|small|folder|envelopes|envelopes-ra N.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "escp_jobs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: telvara_escpjob cards|labels|small|folder|envelopes|envelopes-ra N\n", stderr);
        return 2;
    }
    int n = std::atoi(argv[2]);
    std::string kind = argv[1], job;
    if (kind == "cards") job = job_cards(n);
    else if (kind == "labels") job = job_labels(n, JobLabel::large);
    else if (kind == "small") job = job_labels(n, JobLabel::small);
    else if (kind == "folder") job = job_labels(n, JobLabel::folder);
    else if (kind == "envelopes") job = job_labels(n, JobLabel::envelope);
    else if (kind == "envelopes-ra") job = job_labels(n, JobLabel::envelope, true);
    else {
        std::fprintf(stderr, "telvara_escpjob: unknown kind %s\n", argv[1]);
        return 2;
    }
    std::fwrite(job.data(), 1, job.size(), stdout);
    return 0;
}
