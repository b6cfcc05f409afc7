// Running a program from a test: its arguments and standard input in, its exit status and what it wrote out.
// Also where the build and the sources are, and small helpers for files and waiting.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class TempRoot;

// The build and source folders (TOGGLEPANE_BUILD_DIR, TOGGLEPANE_SOURCE_DIR, which every test program sets).
std::string buildDir();
std::string sourceDir();
// A tool this project builds, by its target folder ("respring" -> <build>/tools/respring/respring).
std::string toolProgram(const std::string& name);
// The togglepane program.
std::string applicationProgram();

// The whole content of a file ("" when it cannot be read), and text cut into lines.
std::string slurp(const std::filesystem::path& path);
std::vector<std::string> linesOf(const std::string& text);

// Polls `done` every 20 ms for up to `seconds`; whether it came true.
bool waitUntil(const std::function<bool()>& done, double seconds = 10);

// Runs `call` on a thread and says whether it returned on its own while a FIFO it may meet at `fifo` (a real
// path) was never opened by anyone else. A call that waits on the FIFO instead is let go after a long while
// by opening the FIFO's other end, so a test never hangs; the bound is only that safety valve.
bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call);

struct RunOptions {
    std::string input;            // standard input
    bool errorsToOutput = false;  // standard error joins standard output, in the order written
    double timeoutSeconds = 0;    // killed after that long (0: waits as long as it takes)
    // Changes to this process's environment for the child: a variable set to a value, or taken away.
    std::map<std::string, std::optional<std::string>> environment;
    std::filesystem::path workingDirectory;  // empty: this process's
    // As the unprivileged user "nobody" (uid and gid 65534); a child that cannot switch ends with 125.
    bool asNobody = false;
};
struct Run {
    int status = -1;  // the exit status; -1 when it was killed or did not exit normally
    std::string out;
    std::string err;
};
// A program started with this process's environment (argv[0] a path). Its output goes to files of its own,
// so a child it leaves running cannot hold a pipe open. Ended (killed) and reaped when the object goes.
class Child {
  public:
    static Child start(const std::vector<std::string>& argv, const RunOptions& options = {});
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    ~Child();

    pid_t pid() const { return pid_; }  // -1 when it could not be started
    std::string outputSoFar() const;    // standard output written until now
    // Waits for the end (at most the options' timeout, then kills it) and answers what it did.
    Run finish();
    // Sends `signal`, then finishes.
    Run stop(int signal);

  private:
    Child() = default;
    void release();
    pid_t pid_ = -1;
    std::string folder_;  // holds in, out and err
    bool errorsToOutput_ = false;
    double timeoutSeconds_ = 0;
};

Run run(const std::vector<std::string>& argv, const RunOptions& options = {});

// Runs `togglepane --root ROOT --script --verbose [extraArgs]` with `commands` on its standard input; err
// holds the log lines.
Run runScript(const TempRoot& root, const std::string& commands,
              const std::vector<std::string>& extraArgs = {});

}  // namespace test_support
