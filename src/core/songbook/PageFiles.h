#pragma once

#include <span>
#include <string_view>

// The guest's page: the files built into the program. The server answers
// with these and nothing else; no path ever reaches the file system.
struct PageFile {
    std::string_view path; // as asked for: "/", "/app.js", ...
    std::string_view contentType;
    std::string_view body;
};

std::span<const PageFile> PageFiles();
