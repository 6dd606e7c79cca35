// The command line and the configuration file, as Start takes them, through to the drop
// file written back by Exit. The input's first piece is the command line (arguments cut
// at NUL bytes); the rest is the configuration file. The drop file the configuration names is
// one of the fixtures in the folder, put back before every run. On the disk: the folder is the
// fuzz run's scratch folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/command_line.h"
#include "door/configuration.h"
#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "door/run_end.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/door_access.h"

namespace {

struct DropFiles {
  struct Placed {
    const char* name;
    vr_fuzz::KeptFixture fixture;
  };
  std::vector<Placed> files;
  DropFiles() {
    files.push_back({"DOOR.SYS", vr_fuzz::KeptFixture("dropfiles/door52.sys")});
    files.push_back({"CALLINFO.BBS", vr_fuzz::KeptFixture("dropfiles/callinfo.bbs")});
    files.push_back({"DORINFO1.DEF", vr_fuzz::KeptFixture("dropfiles/dorinfo1.def")});
    files.push_back({"SFDOORS.DAT", vr_fuzz::KeptFixture("dropfiles/sfdoors.dat")});
    files.push_back({"USERINFO.DAT", vr_fuzz::KeptFixture("dropfiles/userinfo/userinfo.dat")});
    files.push_back({"GTUSER.BBS", vr_fuzz::KeptFixture("dropfiles/gtuser.bbs")});
    files.push_back({"TRIBBS.SYS", vr_fuzz::KeptFixture("dropfiles/tribbs.sys")});
    files.push_back({"DOOR32.SYS", vr_fuzz::KeptFixture("dropfiles/door32.sys")});
    files.push_back({"PCBOARD.SYS", vr_fuzz::KeptFixture("dropfiles/pcboard/pcboard.sys")});
    files.push_back({"USERS.SYS", vr_fuzz::KeptFixture("dropfiles/pcboard/users285.sys")});
    files.push_back({"USERS", vr_fuzz::KeptFixture("dropfiles/pcboard/main/users")});
  }
  void Put() const {
    for (const Placed& file : files) file.fixture.PutAt(file.name);
    vr_fuzz::PutBytes("PCBOARD.DAT", std::string(28, '\n') + "USERS\n");
  }
};

std::vector<std::string> Arguments(std::string_view piece) {
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start <= piece.size()) {
    size_t cut = piece.find('\0', start);
    if (cut == std::string_view::npos) cut = piece.size();
    arguments.emplace_back(piece.substr(start, cut - start));
    start = cut + 1;
  }
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every name the configuration gives is opened relative to the folder.
  if (::chdir(vr_fuzz::ScratchFolder().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const DropFiles drop_files;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\xff');
  const std::string_view command = cut == std::string_view::npos ? "" : input.substr(0, cut);
  std::string config(cut == std::string_view::npos ? input : input.substr(cut + 1));

  const door::Environment environment = {{"PCBNODE", "1"}, {"WCNODEID", "1"}, {"IRQ", "5"}};
  std::vector<std::string> arguments = Arguments(command);
  door::CommandLine parsed = door::ParseCommandLine(arguments, environment);

  // The configuration's lines one by one, as the drop-file path would be made of them.
  size_t start = 0;
  while (start < config.size()) {
    size_t end = config.find('\n', start);
    if (end == std::string::npos) end = config.size();
    try {
      door::DropFilePathFromLine(std::string_view(config).substr(start, end - start), environment,
                                 "VR.CFG");
    } catch (const door::RuntimeFailure&) {
    }
    start = end + 1;
  }

  // A whole start-up from the folder. The first line must name a file here: a name reaching
  // elsewhere would read whatever the machine holds (a device that never ends, say).
  const size_t first_end = std::min(config.find_first_of("\r\n"), config.size());
  for (size_t i = 0; i < first_end; ++i) {
    if (config[i] == '/' || config[i] == '\\') config[i] = '_';
  }
  vr_fuzz::PutBytes("VR.CFG", config);
  drop_files.Put();
  std::filesystem::remove("GATWRT.ERR");
  std::vector<std::string> start_arguments = {"VR.CFG"};
  if (parsed.local) start_arguments.push_back("LOCAL");
  if (parsed.fossil) start_arguments.push_back("/FD");
  if (parsed.irq != 0) start_arguments.push_back("/" + std::to_string(parsed.irq));

  door::FakePlatform platform;
  platform.clock.SetWallTime({2026, 12, 23, 14, 5, 9});
  door::Door door(platform.GetWithFilesOnDisk());
  door::DoorAccess(door).End().SetLogDirectory(".");
  door.Run([&] {
    door.Start(start_arguments, environment);
    door.Exit(door::Ending::kQuiet);
  });
  return 0;
}
