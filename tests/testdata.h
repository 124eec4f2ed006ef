/*
 * Finds and reads test data: samplePath builds a path under the compile-time sample directory, and
 * readFile returns a file's whole contents as bytes.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#ifndef CALVORA_SAMPLE_DIR
#error "CALVORA_SAMPLE_DIR must name the sample directory"
#endif

inline std::string samplePath(const std::string& name) {
    return std::string(CALVORA_SAMPLE_DIR) + "/calvora/" + name;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
