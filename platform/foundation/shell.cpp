// Commands run through /bin/sh. On a device root other than "/" the command is made to act inside the root:
//
// Device path rule: a "/" starts a device path when it begins a shell word, that is when it comes at the
// start of the text, after a blank, after one of the operators ; & | < > ( ) `, or after an opening quote
// that itself begins a word ("'/tmp/a b'", "\"/etc/hosts\"", ">/tmp/x", "$(cat /etc/hosts)"). Blanks inside
// quotes count as word breaks too, so "sh -c 'rm /tmp/x'" maps the inner path. Such a path is resolved inside
// the root, as chroot would (a link in it leads to what it names inside the root, never out of it), and
// written with the root in front, quoted for the context it sits in, unless it is /dev or under /dev (devices
// are the host's: "> /dev/null"). A path already written under the root is taken as the device path it
// stands for. A "/" inside a word ("--file=/x", "a/b") is left alone. The text is resolved when the command
// is built: a link made between then and the command's own run is not seen.
#include "foundation/shell.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/root_path.h"

extern char** environ;

namespace foundation::shell {
namespace {

constexpr const char* kCommandsLog = "/var/log/commands.log";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isOperator(char c) {
    return std::strchr(";&|<>()`", c) != nullptr && c != '\0';
}
bool isWordBreak(char c) {
    return isBlank(c) || isOperator(c);
}

bool plainWord(std::string_view text) {
    for (char c : text) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    std::strchr("/._-+,:@%", c) != nullptr;
        if (!safe) return false;
    }
    return true;
}

enum class Quote { None, Single, Double };

// The root written so that, inserted where the scanner stands, the shell reads it as literal text.
std::string rootFor(const std::string& root, Quote context) {
    if (plainWord(root)) return root;
    std::string out;
    switch (context) {
        case Quote::None:
            return quote(root);
        case Quote::Single:
            for (char c : root) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
            return out;
        case Quote::Double:
            for (char c : root) {
                if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
                out += c;
            }
            return out;
    }
    return out;
}

// The device path that starts at `pos` (up to the next blank, operator or quote), for the exclusion checks.
std::string_view pathAt(std::string_view text, size_t pos) {
    size_t end = pos;
    while (end < text.size() && !isWordBreak(text[end]) && text[end] != '\'' && text[end] != '"') ++end;
    return text.substr(pos, end - pos);
}

bool underDir(std::string_view path, std::string_view dir) {
    return path == dir ||
           (path.size() > dir.size() && path.substr(0, dir.size()) == dir && path[dir.size()] == '/');
}

// Characters the shell does not take literally in a path word, by the quoting it stands in.
std::string_view specialsIn(Quote context) {
    switch (context) {
        case Quote::None:
            return "*?[\\$`{~";
        case Quote::Double:
            return "\\$`";
        case Quote::Single:
            return "";
    }
    return "";
}

Error refused(std::string why) {
    return Error::make(ErrorCode::Refused, "", std::move(why));
}

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t i = 1;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// The path word `path` (device path text as written, in `context`) resolved inside the root and written for
// the shell, or an error saying why it cannot be put on a command line. A link on the way is replaced by what
// it names inside the root. Refused: a link as the last component (whether the command would act on the link
// or on what it names cannot be told here), "..", a component the shell would expand ("$x", "\ ") anywhere,
// and a pattern ("*") before the last component. A pattern as the last component stays: the shell expands it
// in a folder found inside the root.
Result<std::string> mapPathWord(std::string_view path, Quote context, const std::string& root) {
    std::vector<std::string_view> parts = splitComponents(path);
    // ".." would be taken away as text here, where the command itself may treat it otherwise ("rm -rf
    // /tmp/.." is refused by rm; "rm -rf ROOT" would not be).
    if (std::find(parts.begin(), parts.end(), "..") != parts.end())
        return refused(std::string(path) + " holds \"..\"");
    const std::string_view specials = specialsIn(context);
    size_t literal = 0;
    while (literal < parts.size() && parts[literal].find_first_of(specials) == std::string_view::npos)
        ++literal;
    if (literal < parts.size()) {
        const std::string_view part = parts[literal];
        if (literal + 1 != parts.size() ||
            part.find_first_not_of(
                "*?[]!-.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_+,:@%") !=
                std::string_view::npos)
            return refused(std::string(path) + " holds what the shell would expand");
    }
    std::string prefix;
    for (size_t i = 0; i < literal; ++i) prefix += "/" + std::string(parts[i]);
    const bool wholePath = literal == parts.size();
    const bool trailingSlash = path.size() > 1 && path.back() == '/';
    Result<files::ResolvedPath> resolved =
        files::resolveInRoot(prefix.empty() ? "/" : prefix, !wholePath || trailingSlash);
    if (!resolved) return resolved.error();
    if (wholePath && resolved->lastIsLink) return refused(std::string(path) + " is a symbolic link");
    std::string real = root + (resolved->devicePath == "/" ? std::string() : resolved->devicePath);
    if (!wholePath) {
        real += "/";
    } else if (trailingSlash || parts.empty()) {
        real += "/";
    }
    std::string out = rootFor(real, context);
    if (!wholePath) out += parts[literal];
    if (!wholePath && trailingSlash) out += "/";
    return out;
}

Result<std::string> mapUnder(std::string_view command, const std::string& root) {
    std::string out;
    out.reserve(command.size() + 64);
    Quote quoteState = Quote::None;
    bool wordStart = true;  // the next character begins a word
    for (size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        if (c == '/' && wordStart) {
            std::string_view path = pathAt(command, i);
            if (!underDir(path, "/dev")) {
                // A path already written under the root is the device path it stands for.
                std::string_view device = path;
                if (!root.empty() && underDir(path, root))
                    device = path.size() == root.size() ? "/" : path.substr(root.size());
                Result<std::string> mapped = mapPathWord(device, quoteState, root);
                if (!mapped) return mapped.error();
                out += *mapped;
                i += path.size() - 1;
                wordStart = false;
                continue;
            }
        }
        out += c;
        switch (quoteState) {
            case Quote::None:
                if (c == '\\' && i + 1 < command.size()) {
                    out += command[++i];
                    wordStart = false;
                } else if (c == '\'' || c == '"') {
                    quoteState = c == '\'' ? Quote::Single : Quote::Double;
                    // an opening quote keeps the word start: "'/tmp/x'" is a path word
                } else {
                    wordStart = isWordBreak(c);
                }
                break;
            case Quote::Single:
                if (c == '\'') {
                    quoteState = Quote::None;
                    wordStart = false;
                } else {
                    wordStart = isBlank(c);
                }
                break;
            case Quote::Double:
                if (c == '\\' && i + 1 < command.size()) {
                    out += command[++i];
                    wordStart = false;
                } else if (c == '"') {
                    quoteState = Quote::None;
                    wordStart = false;
                } else {
                    // "$(" and "`" open a command inside the quotes; their words start fresh too
                    wordStart = isBlank(c) || c == '(' || c == '`';
                }
                break;
        }
    }
    return out;
}

int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);  // as the shell reports it
    return -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return statusOf(status);
}

// The real system: /bin/sh -c, with the real user id switched in the child only, so the caller's ids never
// change and nothing can fail to switch back.
int runOnRealSystem(std::string_view command, std::optional<int> asUser) {
    std::string text(command);
    if (!asUser) {
        int status = ::system(text.c_str());
        return status == -1 ? -1 : statusOf(status);
    }
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Only async-signal-safe calls here: the parent may have other threads.
        if (static_cast<uid_t>(*asUser) != ::getuid()) {
            // Ignored on purpose when not permitted: the command then runs as the caller, as it always did.
            [[maybe_unused]] int rc = ::setuid(static_cast<uid_t>(*asUser));
        }
        ::execl("/bin/sh", "sh", "-c", text.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return waitFor(pid);
}

int runUnderRoot(const std::string& root, std::string_view command, std::optional<int> asUser) {
    if (asUser) recordCommand("uid " + std::to_string(*asUser));

    std::vector<std::string> env;
    std::string path = root + "/usr/bin:" + root + "/bin:" + root + "/usr/sbin:" + root + "/sbin";
    const char* hostPath = std::getenv("PATH");
    path += ":";
    path += hostPath && *hostPath ? hostPath : "/usr/bin:/bin";
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "PATH=", 5) != 0 && std::strncmp(*e, "TOGGLEPANE_ROOT=", 16) != 0)
            env.emplace_back(*e);
    }
    env.push_back("PATH=" + path);
    env.push_back("TOGGLEPANE_ROOT=" + root);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Result<std::string> mappedCommand = mapUnder(command, root);
    if (!mappedCommand) {
        log("shell: not running " + std::string(command) + ": " + mappedCommand.error().message());
        return -1;
    }
    std::string mapped = std::move(*mappedCommand);
    char shName[] = "sh";
    char dashC[] = "-c";
    char* argv[] = {shName, dashC, mapped.data(), nullptr};
    pid_t pid;
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return waitFor(pid);
}

}  // namespace

int run(std::string_view command, std::optional<int> asUser) {
    const Device& device = Device::shared();
    if (!device.isConfigured()) {
        // No root was chosen: running it would act on the real system, which must be asked for explicitly.
        log("shell: no device root set; not running: " + std::string(command));
        return -1;
    }
    if (device.isRealSystem()) return runOnRealSystem(command, asUser);
    return runUnderRoot(device.root(), command, asUser);
}

std::optional<std::string> mapDevicePaths(std::string_view command) {
    const Device& device = Device::shared();
    if (device.isRealSystem() || !device.isConfigured()) return std::string(command);
    Result<std::string> mapped = mapUnder(command, device.root());
    if (!mapped) return std::nullopt;  // run() logs why when it refuses the command
    return std::move(*mapped);
}

std::string quote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";  // close, an escaped quote, reopen
        else
            out += c;
    }
    out += '\'';
    return out;
}

void recordCommand(std::string_view line) {
    if (!Device::shared().isConfigured()) return;
    ignore(files::mkdirs("/var/log"));  // a failure shows up as the open failing below
    Result<files::Fd> fd = files::openInRoot(kCommandsLog, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0644);
    if (!fd) return;  // the record is a courtesy for the user and tests; the command still runs
    std::string text(line);
    text += '\n';
    // One write with O_APPEND: lines from the stand-in commands running at the same time never interleave.
    [[maybe_unused]] ssize_t n = ::write(fd->get(), text.data(), text.size());
}

}  // namespace foundation::shell
