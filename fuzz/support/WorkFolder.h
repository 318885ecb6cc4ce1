#pragma once

#include <string>

// The folder for the files a fuzz run writes, made on the first call: in
// memory-backed /dev/shm where there is one, so that files written for
// every input cost no disk wait, else in /tmp. name marks it
// ("orvex-fuzz-<name>-…"). The run ends with exit(): the folder goes then,
// with its contents. Aborts when no folder can be made.
const std::string& fuzzWorkFolder(const char* name);
