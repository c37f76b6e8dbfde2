#pragma once
// Paths in the platform's own spelling.

#include <string>

namespace sys {

// The separator between a folder and a name: '\\' on Windows, '/' elsewhere.
char path_separator();

// `dir` and `name` joined by one separator. A separator already ending `dir` is not
// doubled; an empty `dir` gives `name` and an empty `name` gives `dir`. Any thread.
std::string join_path(const std::string& dir, const std::string& name);

}  // namespace sys
