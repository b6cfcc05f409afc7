#include "hosts_file.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "foundation/files.h"
#include "foundation/root_path.h"
#include "name_search.h"

namespace togglepane::hosts {

namespace {

// The reader's piece: large enough that a read costs little per byte, small enough to stay in the cache
// while every name is searched in it.
constexpr std::size_t kPieceSize = 256u << 10;

// A whole file in one allocation, read straight into it.
struct Text {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// The names a line can contain. An empty name names nothing, and a line's only "\n" is its last byte, so a
// name with a line end anywhere else can never lie within one line and is passed over.
std::vector<std::string_view> searchable(const std::vector<std::string>& names) {
    std::vector<std::string_view> wanted;
    for (const auto& name : names) {
        if (name.empty()) continue;
        std::size_t newline = name.find('\n');
        if (newline != std::string::npos && newline + 1 != name.size()) continue;
        wanted.push_back(name);
    }
    return wanted;
}

// The whole file, with room for `extra` bytes after it, or why it could not be read.
foundation::Result<Text> readWhole(std::string_view devicePath, std::size_t extra) {
    foundation::Result<foundation::files::Fd> opened = foundation::files::openForReading(devicePath);
    if (!opened) return opened.error();
    foundation::files::Fd file = std::move(*opened);
    Text text;
    struct stat st;
    std::size_t capacity = 65536;
    if (::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode))
        capacity = static_cast<std::size_t>(st.st_size) + 1;
    text.data = std::make_unique_for_overwrite<char[]>(capacity + extra);
    text.size = 0;
    for (;;) {
        if (text.size == capacity) {  // the file grew, or its size was not known
            capacity *= 2;
            auto larger = std::make_unique_for_overwrite<char[]>(capacity + extra);
            ::memcpy(larger.get(), text.data.get(), text.size);
            text.data = std::move(larger);
        }
        ssize_t n = ::read(file.get(), text.data.get() + text.size, capacity - text.size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return foundation::Error::fromErrno(errno, std::string(devicePath));
        if (n == 0) return text;
        text.size += static_cast<std::size_t>(n);
    }
}

// Moves the lines that name none of `names` to the front of `data`, in order, and returns their length. Each
// name's occurrences are found by searching the whole text once; the lines between them move in blocks.
std::size_t keepLinesNamingNone(char* data, std::size_t size, const std::vector<std::string_view>& names) {
    const std::string_view text(data, size);
    std::vector<std::size_t> next;
    for (std::string_view name : names) next.push_back(findName(text, name));
    std::size_t kept = 0, from = 0;  // `from` is the start of the first line not judged yet
    auto keep = [&](std::size_t end) {
        if (kept != from) ::memmove(data + kept, data + from, end - from);
        kept += end - from;
    };
    for (;;) {
        const std::size_t at = *std::min_element(next.begin(), next.end());
        if (at == std::string_view::npos) break;
        std::size_t lineStart = from;
        if (const void* newline = ::memrchr(data + from, '\n', at - from))
            lineStart = static_cast<std::size_t>(static_cast<const char*>(newline) - data) + 1;
        const void* newline = ::memchr(data + at, '\n', size - at);
        const std::size_t lineEnd =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - data) + 1 : size;
        keep(lineStart);
        from = lineEnd;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (next[i] < from) next[i] = findName(text, names[i], from);
    }
    keep(size);
    return kept;
}

bool isMissing(const foundation::Error& error) {
    return error.code == foundation::ErrorCode::NotFound || error.sysErrno == ENOTDIR;
}

// Names the file only ("cannot read /etc/hosts"): that is the text the repair's log line shows.
foundation::Error cannotRead(const foundation::Error& error, std::string_view devicePath) {
    return foundation::Error::make(error.code, "", "cannot read " + std::string(devicePath));
}

foundation::Result<void> replaceThrough(std::string_view temporaryPath, std::string_view targetPath,
                                        std::string_view bytes) {
    if (auto status = foundation::files::writeAtomic(temporaryPath, bytes); !status) return status;
    // A rename replaces the old file in one step: there is never a moment without a hosts file.
    return foundation::files::rename(temporaryPath, targetPath);
}

}  // namespace

bool fileNamesAny(std::string_view devicePath, const std::vector<std::string>& names) {
    const std::vector<std::string_view> wanted = searchable(names);
    if (wanted.empty()) return false;
    foundation::Result<foundation::files::Fd> opened = foundation::files::openForReading(devicePath);
    if (!opened) return false;
    foundation::files::Fd file = std::move(*opened);
    // The text is searched piece by piece rather than line by line (a 15 MB blocking list would otherwise
    // become hundreds of thousands of strings). That finds the same lines: each piece starts with the last
    // bytes of the one before, one fewer than the longest name, so a name across two pieces is still seen
    // whole, and a name never spans two lines (see `searchable`). It judges whole lines, however long. A
    // reader that takes a line in pieces of at most 94 characters answers differently for lines longer than
    // that: a name split across two of its pieces is in neither, and it misses it. This search finds it, on
    // purpose: the line maps the name all the same.
    std::size_t overlap = 0;
    for (std::string_view name : wanted) overlap = std::max(overlap, name.size() - 1);
    auto buffer = std::make_unique_for_overwrite<char[]>(overlap + kPieceSize);
    std::size_t carried = 0;
    for (;;) {
        ssize_t n = ::read(file.get(), buffer.get() + carried, kPieceSize);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        const std::string_view piece(buffer.get(), carried + static_cast<std::size_t>(n));
        for (std::string_view name : wanted)
            if (findName(piece, name) != std::string_view::npos) return true;
        carried = std::min(piece.size(), overlap);
        ::memmove(buffer.get(), buffer.get() + piece.size() - carried, carried);
    }
}

foundation::Result<void> rewriteWithoutLinesNaming(std::string_view temporaryPath,
                                                   std::string_view targetPath,
                                                   const std::vector<std::string>& names) {
    foundation::Result<Text> whole = readWhole(targetPath, 0);
    if (!whole) return cannotRead(whole.error(), targetPath);
    Text& text = *whole;
    text.size = keepLinesNamingNone(text.data.get(), text.size, searchable(names));
    return replaceThrough(temporaryPath, targetPath, text.view());
}

foundation::Result<void> appendLine(std::string_view temporaryPath, std::string_view targetPath,
                                    std::string_view line) {
    foundation::Result<Text> whole = readWhole(targetPath, line.size() + 1);
    // Writing from a read that failed would lose every line the file holds.
    if (!whole && !isMissing(whole.error())) return cannotRead(whole.error(), targetPath);
    Text text = whole ? std::move(*whole) : Text{std::make_unique_for_overwrite<char[]>(line.size() + 1), 0};
    if (text.size > 0 && text.data[text.size - 1] != '\n') text.data[text.size++] = '\n';
    ::memcpy(text.data.get() + text.size, line.data(), line.size());
    text.size += line.size();
    return replaceThrough(temporaryPath, targetPath, text.view());
}

}  // namespace togglepane::hosts
