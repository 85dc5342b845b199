#pragma once

#include <sys/resource.h>

#include <csignal>

// Stands in for a full disk: while set, a write that would grow a file past the limit fails with
// "File too large" (the signal that would end the process is ignored).
class FileSizeLimit {
  public:
    void Set(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    void Lift() { setrlimit(RLIMIT_FSIZE, &previous_); }

  private:
    rlimit previous_{};
};
