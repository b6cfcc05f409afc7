#include "hosts_file.h"

#include <string.h>

#include <algorithm>

#include "foundation/files.h"

namespace togglepane::hosts {

std::optional<std::vector<std::string>> readLines(std::string_view devicePath) {
    auto bytes = foundation::files::read(devicePath);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < bytes->size()) {
        std::size_t end = bytes->find('\n', start);
        end = end == std::string::npos ? bytes->size() : end + 1;
        lines.push_back(bytes->substr(start, end - start));
        start = end;
    }
    return lines;
}

bool lineNamesAny(std::string_view line, const std::vector<std::string>& names) {
    for (const auto& name : names)
        if (!name.empty() && line.find(name) != std::string_view::npos) return true;
    return false;
}

bool fileNamesAny(std::string_view devicePath, const std::vector<std::string>& names) {
    auto bytes = foundation::files::read(devicePath);
    if (!bytes) return false;
    // The whole text is searched at once rather than line by line (a 15 MB blocking list would otherwise
    // become hundreds of thousands of strings). It judges whole lines, however long: a line's only "\n" is
    // its last byte, so a name with a line end anywhere else can never lie within one line and is passed
    // over. A reader that takes a line in pieces of at most 94 characters answers differently for lines
    // longer than that: a name split across two pieces is in neither, and it misses it. This search finds
    // it, on purpose: the line maps the name all the same.
    for (const auto& name : names) {
        if (name.empty()) continue;
        std::size_t newline = name.find('\n');
        if (newline != std::string::npos && newline + 1 != name.size()) continue;
        if (::memmem(bytes->data(), bytes->size(), name.data(), name.size()) != nullptr) return true;
    }
    return false;
}

std::vector<std::string> withoutLinesNaming(const std::vector<std::string>& lines,
                                            const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const auto& line : lines)
        if (!lineNamesAny(line, names)) kept.push_back(line);
    return kept;
}

foundation::Status replaceThrough(std::string_view temporaryPath, std::string_view targetPath,
                                  const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line;
    if (auto status = foundation::files::writeAtomic(temporaryPath, bytes); !status) return status;
    // A rename replaces the old file in one step: there is never a moment without a hosts file.
    return foundation::files::rename(temporaryPath, targetPath);
}

foundation::Status rewriteWithoutLinesNaming(std::string_view temporaryPath, std::string_view targetPath,
                                             const std::vector<std::string>& names) {
    auto bytes = foundation::files::read(targetPath);
    if (!bytes) return foundation::Status::failure("cannot read " + std::string(targetPath));
    std::string kept;
    kept.reserve(bytes->size());
    std::string_view text(*bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(start, end - start);
        if (!lineNamesAny(line, names)) kept.append(line);
        start = end;
    }
    if (auto status = foundation::files::writeAtomic(temporaryPath, kept); !status) return status;
    return foundation::files::rename(temporaryPath, targetPath);
}

}  // namespace togglepane::hosts
