#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "foundation/files.h"

namespace web {

namespace {

std::string resolve(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return {};
    return buffer;
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// True when some segment of the path is "..": refused outright rather than trusting later normalisation.
bool climbs(std::string_view path) {
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(pos, end - pos) == "..") return true;
        pos = end + 1;
    }
    return false;
}

FileReply refuse(int status, std::string why) {
    return {status, std::move(why) + "\n", "text/plain; charset=utf-8"};
}

}  // namespace

FileAccess::FileAccess(std::optional<std::string> deviceRoot, std::vector<std::string> extraRoots) {
    if (!deviceRoot || deviceRoot->empty()) return;  // nothing maps a device path: serve nothing
    device_.emplace(*deviceRoot);
    extraRoots.insert(extraRoots.begin(), *deviceRoot);
    for (const std::string& root : extraRoots) {
        std::string resolved = resolve(root);
        foundation::files::Fd folder(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!resolved.empty() && folder.get() >= 0)
            roots_.push_back({withSlash(resolved), std::move(folder)});
    }
}

const FileAccess::Root* FileAccess::rootHolding(const std::string& resolved) const {
    for (const Root& root : roots_)
        if (resolved.compare(0, root.resolved.size(), root.resolved) == 0) return &root;
    return nullptr;
}

FileReply FileAccess::read(std::string_view devicePath) const {
    if (devicePath.empty() || devicePath.front() != '/' || devicePath.find('\0') != std::string_view::npos ||
        climbs(devicePath))
        return refuse(403, "forbidden");
    if (roots_.empty()) return refuse(404, "not found");
    FileReply reply = readIn(roots_.front(), devicePath);
    if (reply.status != 404) return reply;
    // A link in the root may lead to the bundle, which lies outside it: where the path leads now says which
    // allowed root to look in, and the file is then opened inside that root alone, so a link switched
    // meanwhile can only lead to another file of the same root.
    std::string resolved = resolve(device_->real(devicePath));
    if (resolved.empty()) return reply;
    const Root* holder = rootHolding(resolved);
    if (holder == nullptr) return refuse(403, "forbidden");
    return readIn(*holder, std::string_view(resolved).substr(holder->resolved.size() - 1));
}

FileReply FileAccess::readIn(const Root& root, std::string_view inside) const {
    auto opened = foundation::files::openForReadingAt(root.folder.get(), inside);
    if (!opened) {
        const bool missing = opened.error().code == foundation::ErrorCode::NotFound;
        return refuse(missing ? 404 : 403, missing ? "not found" : "forbidden");
    }
    const int fd = opened->get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) return refuse(403, "forbidden");
    if (static_cast<size_t>(info.st_size) > kMaxFileSize) return refuse(413, "too large");
    FileReply reply;
    reply.body.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    while (filled < reply.body.size()) {
        ssize_t n = ::read(fd, reply.body.data() + filled, reply.body.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += static_cast<size_t>(n);
    }
    reply.body.resize(filled);  // a file that shrank while read is served as far as it went
    reply.contentType = contentTypeFor(inside);
    return reply;
}

std::string contentTypeFor(std::string_view path) {
    // Plain constants: the server's threads may still serve a file while the process exits.
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"ico", "image/x-icon"},
        {"svg", "image/svg+xml"},
        {"ttf", "font/ttf"},
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"json", "application/json"},
        {"plist", "application/xml"},
        {"strings", "text/plain; charset=utf-8"},
    };
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    std::string ext(path.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [known, type] : types)
        if (known == ext) return std::string(type);
    return "application/octet-stream";
}

}  // namespace web
