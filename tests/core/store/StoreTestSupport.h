#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "store/HistoryEntry.h"
#include "store/HistoryStore.h"

// A send of song number 1000 + n to slot 2 of integrated system 2, one
// minute after the one before. The texts hold a Shift-JIS character whose
// second byte is a backslash (表).
HistoryEntry SampleEntry(int n);

// Every entry in the store, oldest first.
std::vector<HistoryEntry> AllEntries(HistoryStore& store);
std::vector<std::int64_t> Ids(const std::vector<HistoryEntry>& entries);

// Runs body in a child process; its exit status, or -1 when it did not
// exit by itself. The child checks and reports through its status only.
inline int InChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        std::_Exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A raw SQLite query's first column of the first row, as text.
std::string QueryText(const std::string& path, const char* sql);
