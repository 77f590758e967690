#pragma once
// Qt warns on every start when XDG_RUNTIME_DIR is missing (scheduled jobs, root shells):
// give it a private folder of our own instead.
#include <QByteArray>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline void ensureRuntimeDir()
{
    if (std::getenv("XDG_RUNTIME_DIR"))
        return;
    std::string dir = "/tmp/ktv-runtime-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    chmod(dir.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
}
