// The threads of this process, as the system counts them (-1 where it does not).
#pragma once

#include <fstream>
#include <string>

inline int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}
