#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The bytes of one of the demo tournament's feeds.
inline std::string SampleFile(const char* name) {
    std::ifstream in(std::string(CALVORA_SAMPLE_DIR) + "/calvora/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
