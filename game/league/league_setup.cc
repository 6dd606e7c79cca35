/*
 * Opens three folders to both the BBS and the mailer: the packets folder, the outbound and the
 * inbound. Nobody configures the user and group: they are read from who owns the outbound and the
 * play folder, so both are looked at before anything is changed. After that each change is tried
 * and reported in turn, and a failure does not stop the ones behind it. The exit code is 2 if even
 * one failed.
 */
#include "game/league/league_setup.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "door/platform/file_system.h"
#include "game/league/league_text.h"

namespace game::league {
namespace {

// The mask leaves at most four octal digits, so the text and its end mark fit in 8 bytes: 02770
// gives "2770".
std::string Octal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%o", mode & 07777);
  return text;
}

// A system error number gives the system's own message; with none, the status's detail is the
// reason.
std::string Why(const door::FileStatus& status) {
  return status.system_error != 0
             ? std::error_code(status.system_error, std::generic_category()).message()
             : LeagueText(status.detail);
}

}  // namespace

int RunSetupSpool(const LeagueBoard& board, std::ostream& out) {
  door::FileSystem& files = *board.files;
  const LeagueConfig& config = board.config;
  door::FileStamp mailer, bbs;
  if (files.Stamp(config.outbound, &mailer).Failed() || mailer.kind != door::PathKind::kFolder) {
    out << "setup-spool: the mailer's outbound " << LeagueText(config.outbound.string())
        << " is not there: install the mailer first (Debian's binkd: /var/spool/ftn/outb)\n";
    return 2;
  }
  if (files.Stamp(board.play_folder, &bbs).Failed()) {
    out << "setup-spool: cannot look at the play folder "
        << LeagueText(board.play_folder.string()) << "\n";
    return 2;
  }
  int failures = 0;
  // The file operation is an argument, so it has already run when `step` is entered: this only
  // reports the result and counts failures. `instead` is the command root can type by hand.
  const auto step = [&](const std::string& what, const door::FileStatus& status,
                        const std::string& instead) {
    if (!status.Failed()) {
      out << "  " << what << "\n";
      return;
    }
    ++failures;
    out << "  could not " << what << ": " << Why(status) << "; as root: " << instead << "\n";
  };
  const std::string group = std::to_string(mailer.group);
  const std::string user = std::to_string(bbs.owner);
  out << "The mailer is user " << mailer.owner << ", group " << group
      << " (the owner of the outbound); the BBS is user " << user
      << " (the owner of the play folder).\n";

  // The packets: the BBS writes them, the mailer reads them and deletes each once it is sent.
  const std::string packets = LeagueText(board.spool.string());
  step("made " + packets, files.MakeFolders(board.spool), "mkdir -p " + packets);
  step("gave " + packets + " to user " + user + " and group " + group,
       files.SetOwner(board.spool, bbs.owner, mailer.group),
       "chown " + user + ":" + group + " " + packets);
  // Packets are written with mode 0644, which lets the mailer read them, but deleting one needs
  // write permission on the folder itself. The group's 7 gives that.
  step("set " + packets + " to mode 2770", files.SetPermissions(board.spool, 02770),
       "chmod 2770 " + packets);

  // The mailer's folders: the BBS writes flow files in the outbound, and takes (reads and
  // removes) the packets in the inbound.
  for (const std::filesystem::path& folder : {config.outbound, config.inbound}) {
    const std::string name = LeagueText(folder.string());
    door::FileStamp stamp;
    if (files.Stamp(folder, &stamp).Failed()) {
      ++failures;
      out << "  " << name << " is not there: make it as the mailer's (mkdir, chown to user "
          << mailer.owner << ")\n";
      continue;
    }
    // Bits are only added, none taken away: 0755 becomes 02775. A folder that already has them
    // gives the same mode, and the chmod below is skipped.
    const unsigned mode = (stamp.permissions | 02070) & 07777;
    // The mailer's group was read from the outbound, so in practice this concerns the inbound. The
    // folder keeps its owner.
    if (stamp.group != mailer.group) {
      step("gave " + name + " to group " + group, files.SetOwner(folder, stamp.owner, mailer.group),
           "chgrp " + group + " " + name);
    }
    if (mode != stamp.permissions) {
      step("set " + name + " to mode " + Octal(mode), files.SetPermissions(folder, mode),
           "chmod " + Octal(mode) + " " + name);
    }
  }
  out << "Then add the BBS's user to the mailer's group (adduser BBSUSER ftn on Debian) and run "
         "vrleague status, which checks what the mailer can read and delete.\n";
  return failures == 0 ? 0 : 2;
}

}  // namespace game::league
