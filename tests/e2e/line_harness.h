#pragma once

// The real program on a real line, for the end-to-end tests and the hang-up benchmark: a play
// folder with the bundled data, a caller at the other end of a socket pair or a pseudo-terminal
// who answers the terminal query and waits for what she expects to see, and the program's end.
// Every wait has a generous bound and returns as soon as what it waits for is there.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace door::e2e {

using Clock = std::chrono::steady_clock;
inline constexpr auto kBound = std::chrono::seconds(30);

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteWhole(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder holding the program's play data (setup file and question file).
class PlayFolder {
 public:
  PlayFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "vr-e2e-line-XXXXXX").string();
    path_ = ::mkdtemp(name.data());
    for (const char* file : {"SETUP.DAT", "VRQUEST1.DAT"}) {
      std::filesystem::copy_file(std::filesystem::path(VR_BINARY_DIR) / "play" / file,
                                 path_ / file);
    }
  }
  ~PlayFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PlayFolder(const PlayFolder&) = delete;
  PlayFolder& operator=(const PlayFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  void Put(std::string_view name, std::string_view bytes) const { WriteWhole(path_ / name, bytes); }
  std::string Get(std::string_view name) const { return ReadWhole(path_ / name); }

  // The configuration file naming a drop file of this folder.
  void Configure(std::string_view drop_file) const {
    Put("vr.cfg", (path_ / drop_file).string() + "\r\nTestBBS\r\nJane\r\nSysop\r\n");
  }
  // A 52-line DOOR.SYS for Grace Hopper on COM1 with 60 minutes left.
  void PutDoorSys() const {
    const char* lines[] = {
        "COM1:", "38400", "8", "1", "38400", "Y", "N", "Y", "Y", "Grace Hopper", "Arlington",
        "555-0100", "555-0101", "secret", "100", "5", "01-01-96", "3600", "60", "GR", "24", "N",
        "", "", "01-01-99", "42", "Z", "0", "0", "0", "9999", "01-01-60", "", "", "Jane Sysop",
        "Amazing", "00:00", "Y", "N", "Y", "7", "0", "01-01-96", "12:00", "12:00", "9999", "0",
        "0", "0", "", "0", "0"};
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    Put("DOOR.SYS", text);
  }
  // DOOR32.SYS naming a handle: comm type 2 for a telnet socket, 1 for a serial handle.
  void PutDoor32Sys(int comm_type, int handle) const {
    Put("DOOR32.SYS", std::to_string(comm_type) + "\r\n" + std::to_string(handle) +
                          "\r\n38400\r\nTestBBS\r\n42\r\nGrace Hopper\r\nAmazing\r\n100\r\n60\r\n"
                          "1\r\n1\r\n");
  }
  // The inode of a file: a drop file written back is a new file renamed into place.
  ino_t Inode(std::string_view name) const {
    struct stat status {};
    return ::stat((path_ / name).c_str(), &status) == 0 ? status.st_ino : 0;
  }

 private:
  std::filesystem::path path_;
};

// How the program is started: its arguments, environment, and which descriptors it gets.
struct Launch {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  int standard_input = -1;    // -1: /dev/null
  int standard_output = -1;   // -1: /dev/null
  int inherited = -1;         // a descriptor handed over as number 3 (a BBS's socket)
};

// The running program. Destroying it kills a program that is still running.
class Program {
 public:
  Program(const PlayFolder& folder, const Launch& launch) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(folder.Path().c_str()) != 0) ::_exit(126);
      const int null_fd = ::open("/dev/null", O_RDWR);
      const int err_fd = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = launch.standard_input >= 0 ? launch.standard_input : null_fd;
      const int out = launch.standard_output >= 0 ? launch.standard_output : null_fd;
      const int inherited = launch.inherited >= 0 ? ::dup(launch.inherited) : -1;
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err_fd, 2);
      if (inherited >= 0) ::dup2(inherited, 3);  // dup2 leaves close-on-exec off
      ::setsid();  // as a BBS starts a door: a session of its own, no controlling terminal
      std::vector<std::string> words{VR_BINARY_DIR "/virelanthorne"};
      words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
      std::vector<char*> argv;
      for (auto& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      std::vector<std::string> env_words{"PATH=/usr/bin:/bin"};
      env_words.insert(env_words.end(), launch.environment.begin(), launch.environment.end());
      std::vector<char*> envp;
      for (auto& word : env_words) envp.push_back(word.data());
      envp.push_back(nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int signal_number) const { ::kill(pid_, signal_number); }

  // The exit code once the program has ended, or -1 when it runs past the bound (it is
  // then killed); a death by signal gives 1000 + the signal.
  int WaitForExit(std::chrono::milliseconds bound = kBound) {
    // A process descriptor becomes readable when the program ends: no polling of waitpid.
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    pollfd ended{process, POLLIN, 0};
    const bool in_time = process >= 0 && ::poll(&ended, 1, static_cast<int>(bound.count())) == 1;
    if (process >= 0) ::close(process);
    int status = 0;
    if (!in_time) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    if (!in_time) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// The caller's end of the line: reads what the door sends, answers its terminal query, and
// sends keys. Closing it is hanging up.
class Caller {
 public:
  explicit Caller(int descriptor) : descriptor_(descriptor) {}
  ~Caller() { HangUp(); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  // Reads until `text` has arrived since the last wait; false when the bound passes or the
  // line ends first.
  bool WaitFor(std::string_view text, std::chrono::milliseconds bound = kBound) {
    const auto give_up = Clock::now() + bound;
    for (;;) {
      const size_t found = received_.find(text, consumed_);
      if (found != std::string::npos) {
        consumed_ = found + text.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
  }
  void Send(std::string_view bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
      if (put <= 0) return;
      done += static_cast<size_t>(put);
    }
  }
  void HangUp() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }
  const std::string& Received() const { return received_; }

 private:
  bool ReadSome(int wait_ms) {
    pollfd ready{descriptor_, POLLIN, 0};
    if (::poll(&ready, 1, wait_ms) <= 0) return false;
    char buffer[8192];
    const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
    if (got <= 0) return false;
    const size_t before = received_.size();
    received_.append(buffer, static_cast<size_t>(got));
    // The door asks where the cursor is to see an ANSI terminal; a terminal answers.
    const size_t from = before >= 3 ? before - 3 : 0;
    for (size_t at = received_.find("\x1b[6n", from); at != std::string::npos;
         at = received_.find("\x1b[6n", at + 1)) {
      if (at + 4 > before) Send("\x1b[12;40R");
    }
    return true;
  }

  int descriptor_;
  std::string received_;
  size_t consumed_ = 0;
};

// A pseudo-terminal pair: the slave is the door's line, the master the caller's end.
struct PtyPair {
  PtyPair() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master);
    ::unlockpt(master);
    slave_path = ::ptsname(master);
    slave = ::open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~PtyPair() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  // Hands the master to a Caller, which closes it.
  int TakeMaster() { return std::exchange(master, -1); }
  int master = -1;
  int slave = -1;
  std::string slave_path;
};

// The screens of a call up to the main menu: the title's Enter, then the menu. The menu goes
// out in one burst when it waits for its key, after it dropped what was typed ahead, so a key
// sent once it has arrived is the menu's.
inline bool ReachMenu(Caller& caller) {
  return caller.WaitFor("to Continue") && (caller.Send("\r"), caller.WaitFor("Make your selection"));
}

// Quits from the menu: the exit screen's Enter, then the farewell.
inline bool QuitFromMenu(Caller& caller) {
  caller.Send("Q");
  return caller.WaitFor("to Continue") && (caller.Send("\r"), caller.WaitFor("Thank you for using"));
}

// Starts play and waits for the first question's award line on the board.
inline bool StartPlay(Caller& caller) {
  caller.Send("P");
  return caller.WaitFor("Answer this correctly");
}

enum class Line { kStandardStreams, kSerialDevice, kSocket, kDoor32Terminal };

inline const char* NameOf(Line line) {
  switch (line) {
    case Line::kStandardStreams: return "standard streams";
    case Line::kSerialDevice: return "serial device";
    case Line::kSocket: return "DOOR32.SYS socket";
    case Line::kDoor32Terminal: return "DOOR32.SYS terminal handle";
  }
  return "";
}

// One call on one kind of line: the folder, the line's two ends, the program and its caller.
class Call {
 public:
  explicit Call(Line line) : line_(line) {
    Launch launch;
    if (line == Line::kSocket) {
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets_);
      folder.PutDoor32Sys(2, 3);
      folder.Configure("DOOR32.SYS");
      launch.arguments = {"vr.cfg"};
      launch.inherited = sockets_[0];
      caller = std::make_unique<Caller>(sockets_[1]);
    } else {
      pty = std::make_unique<PtyPair>();
      before_ = Modes();
      if (line == Line::kDoor32Terminal) {
        folder.PutDoor32Sys(1, 3);
        folder.Configure("DOOR32.SYS");
      } else {
        folder.PutDoorSys();
        folder.Configure("DOOR.SYS");
      }
      if (line == Line::kStandardStreams) {
        launch.arguments = {"vr.cfg", "/FD"};
        launch.standard_input = launch.standard_output = pty->slave;
      } else if (line == Line::kDoor32Terminal) {
        launch.arguments = {"vr.cfg"};
        launch.inherited = pty->slave;
      } else {
        launch.arguments = {"vr.cfg"};
        launch.environment = {"DOOR_COM1=" + pty->slave_path};
      }
      caller = std::make_unique<Caller>(pty->TakeMaster());
    }
    drop_file_ = UsesDoor32() ? "DOOR32.SYS" : "DOOR.SYS";
    drop_inode_ = folder.Inode(drop_file_);
    drop_bytes_ = folder.Get(drop_file_);
    program = std::make_unique<Program>(folder, launch);
    if (line == Line::kSocket) ::close(sockets_[0]);  // the BBS's copy; the door has its own
  }

  // The line's terminal modes, as the BBS sees them (pseudo-terminal lines only).
  termios Modes() const {
    termios modes{};
    ::tcgetattr(pty->slave, &modes);
    return modes;
  }
  bool IsRaw() const { return (Modes().c_lflag & (ICANON | ECHO)) == 0; }
  bool ModesRestored() const {
    const termios now = Modes();
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag &&
           now.c_oflag == before_.c_oflag &&
           (now.c_cflag & ~static_cast<tcflag_t>(HUPCL)) == (before_.c_cflag & ~static_cast<tcflag_t>(HUPCL));
  }
  // DOOR.SYS is written back as a new file renamed into place; DOOR32.SYS never is.
  bool DropFileWrittenBack() const { return folder.Inode(drop_file_) != drop_inode_; }
  bool DropFileUntouched() const {
    return folder.Inode(drop_file_) == drop_inode_ && folder.Get(drop_file_) == drop_bytes_;
  }
  bool PlayersFileWhole() const { return folder.Get("PLAYERS.DAT").size() % 65 == 0; }
  Line Kind() const { return line_; }
  // DOOR32.SYS is never written back; the other drop files are, on every ending.
  bool UsesDoor32() const { return line_ == Line::kSocket || line_ == Line::kDoor32Terminal; }

  PlayFolder folder;
  std::unique_ptr<PtyPair> pty;
  std::unique_ptr<Caller> caller;
  std::unique_ptr<Program> program;

 private:
  Line line_;
  int sockets_[2] = {-1, -1};
  termios before_{};
  std::string drop_file_;
  ino_t drop_inode_ = 0;
  std::string drop_bytes_;
};

}  // namespace door::e2e
