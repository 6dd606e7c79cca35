// The README's binkd.cfg samples, for a member and for the hub, run as printed: only their
// folders (under /var/spool/ftn and /var/log/binkd) and the ports and hosts of `listen` and
// `node` are put in the test's place. binkd takes both; the member polls the hub through them
// and a file it holds for the hub reaches the hub's inbound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/support/binkd_program.h"
#include "tests/e2e/support/binkd_server.h"
#include "tests/e2e/support/tool_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using door::test::ReadFile;
using door::test::WriteFile;

// The fenced block that follows the README's line `heading` exactly.
std::string SampleAfter(const std::string& readme, const std::string& heading) {
  const size_t at = readme.find("\n" + heading + "\n");
  if (at == std::string::npos) return {};
  const size_t open = readme.find("```\n", at);
  const size_t close = readme.find("\n```", open + 4);
  if (open == std::string::npos || close == std::string::npos) return {};
  return readme.substr(open + 4, close - open - 4 + 1);
}

// Every `from` in the text made `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Runs a program to its end, its output and its errors in `output`; its exit code.
int RunToEnd(const std::vector<std::string>& words, const fs::path& output) {
  return vr::e2e::RunTool(words[0], {words.begin() + 1, words.end()},
                          {.output = output, .error = output});
}

// A sample made the test's: its folders under `root`, its folders made.
std::string Placed(const std::string& sample, const fs::path& root) {
  std::string text = Replaced(sample, "/var/spool/ftn", (root / "spool").string());
  text = Replaced(text, "/var/log/binkd", (root / "log").string());
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key, first, second;
    words >> key >> first >> second;
    if (key == "domain") fs::create_directories(second);
    if (key == "inbound" || key == "inbound-nonsecure") fs::create_directories(first);
    if (key == "log") fs::create_directories(fs::path(first).parent_path());
  }
  return text;
}

TEST(ReadmeBinkdSamples, StartDebiansBinkdAsPrintedAndCarryAFile) {
  const std::string binkd = vr::e2e::BinkdProgram();
  if (binkd.empty()) GTEST_SKIP() << "binkd is not to be had (apt-get install binkd)";
  const std::string readme = ReadFile(fs::path(VR_SOURCE_DIR) / "README.md");
  const std::string member = SampleAfter(readme, "(`inb` and `outb`, owned by `ftn`). A member's `/etc/binkd/binkd.cfg`:");
  const std::string hub = SampleAfter(
      readme, "The hub's `/etc/binkd/binkd.cfg`, one `node` line for each member (`-` for a member that");
  ASSERT_NE(member, "") << "the README's member sample is gone";
  ASSERT_NE(hub, "") << "the README's hub sample is gone";
  for (const std::string& sample : {member, hub}) {
    for (const char* required : {"sysname", "sysop", "location", "nodeinfo", "listen", "log ",
                                 "kill-old-bsy", "/var/spool/ftn/inb", "/var/spool/ftn/outb"}) {
      EXPECT_NE(sample.find(required), std::string::npos) << required << "\n" << sample;
    }
  }
  // The log is the file Debian's logrotate rotates, so that it does not grow for ever.
  for (const fs::path& rules : {fs::path(binkd).parent_path() / "root/etc/logrotate.d/binkd",
                                fs::path("/etc/logrotate.d/binkd")}) {
    if (!fs::exists(rules)) continue;
    for (const std::string& sample : {member, hub}) {
      std::istringstream words(sample.substr(sample.find("\nlog ")));
      std::string key, log;
      words >> key >> log;
      EXPECT_NE(ReadFile(rules).find(log + " {"), std::string::npos) << log << " is not in " << rules;
    }
    break;
  }
  door::test::TempFolder folder;
  const fs::path hub_root = folder / "hub", member_root = folder / "west";
  const fs::path hub_log = hub_root / "log" / "binkd";
  // A port free when picked may be taken by another program before binkd binds it (other
  // tests run beside this one): both then move to new ports.
  vr::e2e::BinkdServer server;
  for (int attempt = 1; server.outcome != vr::e2e::BinkdServer::Outcome::kListening; ++attempt) {
    ASSERT_LE(attempt, 10) << "the hub's port was taken ten times over";
    const std::vector<int> ports = vr::e2e::FreeLoopbackPorts(2);
    const int hub_port = ports[0], member_port = ports[1];
    const std::string listen = "listen   *:24554";
    std::string hub_cfg = Placed(hub, hub_root);
    hub_cfg = Replaced(hub_cfg, listen, "listen   127.0.0.1:" + std::to_string(hub_port));
    hub_cfg = Replaced(hub_cfg, "west.example.net:24554", "127.0.0.1:" + std::to_string(member_port));
    std::string member_cfg = Placed(member, member_root);
    member_cfg = Replaced(member_cfg, listen, "listen   127.0.0.1:" + std::to_string(member_port));
    member_cfg = Replaced(member_cfg, "hub.example.net:24554", "127.0.0.1:" + std::to_string(hub_port));
    WriteFile(hub_root / "binkd.cfg", hub_cfg);
    WriteFile(member_root / "binkd.cfg", member_cfg);

    // binkd reads each whole (-d: the parsed file, then it exits).
    for (const fs::path& root : {hub_root, member_root}) {
      ASSERT_EQ(RunToEnd({binkd, "-d", (root / "binkd.cfg").string()}, folder / "dump.txt"), 0)
          << ReadFile(folder / "dump.txt");
    }

    // The hub serves; the member polls it with a file attached for it.
    server = vr::e2e::StartBinkdServer(binkd, (hub_root / "binkd.cfg").string(), hub_log.string());
    ASSERT_NE(server.outcome, vr::e2e::BinkdServer::Outcome::kFailed) << server.said;
  }
  WriteFile(member_root / "SUNRISE_test.vrl", "VRLEAGUE 1\n");
  WriteFile(member_root / "spool" / "outb" / "00010001.flo",
            "^" + (member_root / "SUNRISE_test.vrl").string() + "\n");
  const int polled = RunToEnd({"/usr/bin/timeout", "60", binkd, "-p", "-q", "-P", "21:1/1@fsxnet",
                          (member_root / "binkd.cfg").string()},
                         folder / "poll.txt");
  vr::e2e::StopBinkdServer(server.pid);
  EXPECT_EQ(polled, 0) << ReadFile(folder / "poll.txt") << ReadFile(member_root / "log" / "binkd");
  EXPECT_EQ(ReadFile(hub_root / "spool" / "inb" / "SUNRISE_test.vrl"), "VRLEAGUE 1\n")
      << ReadFile(hub_log);
  EXPECT_FALSE(fs::exists(member_root / "SUNRISE_test.vrl"));
}

}  // namespace
