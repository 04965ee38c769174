// The `quilloras` command. The window-less commands (`--lookup`, `--search`, `--transliterate`, ...),
// help and the version answer here, in a process that loads no graphics, QML or font library: a
// lookup from a script costs what its work costs, not the start of a window system. Anything else
// is the reader's window, which this process becomes by running `quilloras-window` beside it with
// the same arguments.

#include "shell/command_line_start.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The folder of this executable, as the kernel knows it (argv[0] may be a bare name or a link).
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string self(path, size_t(length));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<int> status = answerCommandLine(argc, argv))
        return *status;
    const std::string window = ownFolder() + "/quilloras-window";
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "The reader's window cannot start: %s: %s\n", window.c_str(), std::strerror(errno));
    return 2;
}
