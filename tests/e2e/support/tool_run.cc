/*
 * Runs a program in a forked child whose descriptors 0, 1 and 2 are pointed at the given files,
 * while the parent blocks until it ends. The child leaves through execv or _exit, so it never
 * falls back into the test that called.
 */
#include "tests/e2e/support/tool_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vr::e2e {

int RunTool(const std::string& program, const std::vector<std::string>& arguments,
            const ToolStreams& streams) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int in_fd = ::open(streams.input.c_str(), O_RDONLY);
    const int out_fd = ::open(streams.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // One file for both streams is opened once, so that what the two say stays in order.
    const int err_fd = streams.error == streams.output
                           ? out_fd
                           : ::open(streams.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not change before execv.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A failed execv shows here as 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vr::e2e
