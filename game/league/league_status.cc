/*
 * Tells the sysop how the league's traffic stands and what needs a hand. NoteRefusal adds to the
 * per-sender reports in the state, and ReportProblems later reads them, along with the mailer's
 * busy and flow files and the packets in the spool. It prints the senders as it goes but gathers
 * the problems, which come last, one line each. MailerAccess judges from owners, groups and modes
 * whether the mailer can work on the packets.
 */
#include "game/league/league_status.h"

#include <cstdio>
#include <set>
#include <vector>

#include "door/platform/file_system.h"
#include "game/league/bso_outbound.h"
#include "game/league/league_files.h"
#include "game/league/league_run_support.h"
#include "game/league/league_text.h"
#include "game/league/league_words.h"

namespace game::league {
namespace {

// The boards this one sends to: the hub's members, or a member's hub.
std::vector<FtnAddress> Peers(const LeagueConfig& config) {
  std::vector<FtnAddress> peers;
  if (!config.IsHub()) return {config.hub};
  for (const LeagueMember& member : config.members) peers.push_back(member.address);
  return peers;
}

// Every file named in the flow files of the peers, of every flavour.
std::set<std::string> ListedFiles(door::FileSystem& files, const LeagueConfig& config) {
  // The names are later compared as plain strings with full packet paths, so each line must be
  // stripped to the bare path.
  std::set<std::string> listed;
  for (const FtnAddress& peer : Peers(config)) {
    for (char flavour : {'f', 'c', 'h', 'd'}) {
      const door::WholeFile flow =
          files.ReadWholeFile(FlowFilePath(config.outbound, config.address.zone, peer, flavour),
                              kMostConfigBytes);
      size_t start = 0;
      const std::string& text = flow.bytes;
      while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Lines ended by CR and LF would otherwise keep the CR and match no packet's path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // One leading mark tells the mailer what to do with the file and is not part of its name:
        // "^/out/a.pkt" is listed as "/out/a.pkt".
        if (!line.empty() && std::string_view("^#~-!@").find(line[0]) != std::string_view::npos) {
          line.erase(0, 1);
        }
        if (!line.empty()) listed.insert(line);
      }
    }
  }
  return listed;
}

std::string Octal(unsigned mode) {
  char text[8];
  // The mask drops the file type bits and leaves at most four octal digits, which fit the buffer:
  // 0100640 prints as "0640".
  std::snprintf(text, sizeof text, "%04o", mode & 07777);
  return text;
}

// The mailer is whoever owns the outbound. When that is not the owner of league-out/, the
// packets there must be open to it: through their group when they share the outbound's, else
// to all. Says what is missing, or nothing.
class MailerAccess {
 public:
  MailerAccess(door::FileSystem& files, const LeagueBoard& board) : files_(files) {
    door::FileStamp outbound, spool;
    known_ = !files.Stamp(board.config.outbound, &outbound).Failed() &&
             !files.Stamp(board.spool, &spool).Failed();
    // The owners are compared only when both stamps were read; otherwise Matters answers false and
    // the access checks are skipped.
    other_user_ = known_ && outbound.owner != spool.owner;
    mailer_owner_ = outbound.owner;
    mailer_group_ = outbound.group;
  }
  bool Matters() const { return other_user_; }

  // What the mailer lacks on `path` (read "r", search "x", write "w"), as a sentence; empty
  // when it has all of `needed`.
  std::string Lacks(const std::filesystem::path& path, std::string_view needed) {
    door::FileStamp stamp;
    // A path that cannot be looked up, such as a packet sent since the listing, is reported as
    // lacking nothing.
    if (files_.Stamp(path, &stamp).Failed()) return {};
    const bool by_group = stamp.group == mailer_group_;
    // Unix applies one class of permission bits, so the group's are tested when the groups match
    // and the others' when not. With mode 0640, "r" is tested as 040 and found for the same group;
    // for another group it is tested as 04 and missing, which gives the advice "chmod o+r".
    const unsigned shift = by_group ? 3 : 0;
    std::string missing;
    for (char want : needed) {
      const unsigned bit = want == 'r' ? 4 : want == 'w' ? 2 : 1;
      if ((stamp.permissions & (bit << shift)) == 0) missing += want;
    }
    if (missing.empty()) return {};
    return LeagueText(path.string()) + " (mode " + Octal(stamp.permissions) + ") lacks " +
           (by_group ? "group" : "other") + " " + missing + ": chmod " +
           (by_group ? "g+" : "o+") + missing + " " + LeagueText(path.string()) +
           (by_group ? "" : " (or give it the mailer's group)");
  }
  uint32_t MailerOwner() const { return mailer_owner_; }

 private:
  door::FileSystem& files_;
  bool known_ = false;
  bool other_user_ = false;
  uint32_t mailer_owner_ = 0;
  uint32_t mailer_group_ = 0;
};

}  // namespace

// A larger unit is used only from two of it on, which keeps the rounding down small: 7199 seconds
// are 119 minutes, 7200 are 2 hours, 100000 are 27 hours and 172800 are 2 days. A time in the
// future counts as zero.
std::string AgeText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  if (seconds >= 2 * 86400) return Count(static_cast<uint64_t>(seconds / 86400), "day");
  if (seconds >= 2 * 3600) return Count(static_cast<uint64_t>(seconds / 3600), "hour");
  if (seconds < 60) return "less than a minute";
  return Count(static_cast<uint64_t>(seconds / 60), "minute");
}

void NoteRefusal(LeagueState& state, const FtnAddress& from, int64_t now,
                 const std::string& reason) {
  // Makes the report at a sender's first refusal. The heard time is left alone, so a sender with
  // nothing but refusals still shows as never heard from.
  PeerReport& report = state.peers[from];
  ++report.refused;
  report.refused_at = now;
  report.reason = LeagueText(reason);
}

// Returns the number of "Needs the sysop" lines printed; the state is only read.
int ReportProblems(const LeagueBoard& board, const LeagueState& state, int64_t now,
                   std::ostream& out) {
  door::FileSystem& files = *board.files;
  const LeagueConfig& config = board.config;
  std::vector<std::string> problems;

  // Per board: when last heard from, and its refusals.
  std::set<FtnAddress> shown;
  out << "Heard from:\n";
  const auto tell = [&](const FtnAddress& peer, bool expected) {
    // A sender is told once, by whichever call comes first, so the later pass over the state's
    // reports skips the configured peers.
    if (!shown.insert(peer).second) return;
    const auto found = state.peers.find(peer);
    const PeerReport report = found == state.peers.end() ? PeerReport{} : found->second;
    // A sender outside the configuration with nothing to report is left out, while a configured
    // peer without a report is shown as "never".
    if (!expected && report.refused == 0 && report.heard == 0) return;
    out << "  " << (peer.zone == 0 ? std::string("unknown senders") : FormatFtnAddress(peer))
        << ": ";
    if (report.heard == 0) {
      out << (peer.zone == 0 ? "packets that could not be read" : "never");
    } else {
      out << "last " << UtcText(report.heard) << " (" << AgeText(now - report.heard) << " ago)";
      // Only a configured peer's silence is a problem, and only past seven days: 604800 seconds
      // exactly are still accepted. One never heard from is listed above but not counted.
      if (expected && now - report.heard > kRecentSeconds) {
        problems.push_back(FormatFtnAddress(peer) + " has not been heard from for " +
                           AgeText(now - report.heard) + ": ask its sysop, and see that the " +
                           "mailers still meet");
      }
    }
    if (report.refused > 0) {
      out << "; " << Count(report.refused, "packet") << " refused, the last "
          << UtcText(report.refused_at) << ": " << LeagueText(report.reason);
      // Old refusals stay in the listing but stop being a problem once the last is more than seven
      // days past. The count given is the sender's total, not the week's.
      if (now - report.refused_at <= kRecentSeconds) {
        problems.push_back(Count(report.refused, "packet") + " from " +
                           (peer.zone == 0 ? std::string("unknown senders") : FormatFtnAddress(peer)) +
                           " refused, the last " + AgeText(now - report.refused_at) + " ago: " +
                           LeagueText(report.reason) + " (kept in " +
                           LeagueText(config.bad_folder.string()) + ")");
      }
    }
    out << "\n";
  };
  // The configured peers must go first: in the other order they would be told as unexpected, and
  // their silence would not be reported.
  for (const FtnAddress& peer : Peers(config)) tell(peer, true);
  for (const auto& [peer, report] : state.peers) tell(peer, false);

  // A mailer's busy file long left behind stops every send to its node.
  for (const FtnAddress& peer : Peers(config)) {
    const std::filesystem::path busy = BusyFilePath(config.outbound, config.address.zone, peer);
    door::FileStamp stamp;
    if (files.Stamp(busy, &stamp).Failed()) continue;
    // The age uses the file system's own clock reading instead of `now`, to match the source of
    // the file's time.
    const int64_t age = files.StampClockSeconds() - stamp.modified_seconds;
    if (age < kStaleBusySeconds) continue;
    problems.push_back(LeagueText(busy.string()) + " is " + AgeText(age) +
                       " old: a mailer that died left it, and sends to " + FormatFtnAddress(peer) +
                       " wait while it is there. If no mailer is in session with " +
                       FormatFtnAddress(peer) + ", remove it (and set kill-old-bsy in binkd.cfg)");
  }

  // Packets in league-out/: each listed in a flow file or waiting to be, and open to the
  // mailer that reads and deletes them.
  std::vector<std::string> names;
  if (!files.List(board.spool, &names).Failed()) {
    const std::set<std::string> listed = ListedFiles(files, config);
    std::set<std::string> waiting;
    for (const PendingAttach& pending : state.pending) waiting.insert(pending.file);
    MailerAccess access(files, board);
    // The packets' paths are built on this form and compared as strings with the flow files' lines
    // and the pending names, so all three must be spelled alike.
    const std::filesystem::path spool = NormalPath(files, board.spool);
    bool any = false;
    for (const std::string& name : names) {
      if (!IsLeaguePacketName(config.league, name)) continue;
      any = true;
      const std::string path = (spool / name).string();
      // A packet in the pending list is not yet in a flow file but is accounted for, so only one
      // missing from both is reported.
      if (!listed.count(path) && !waiting.count(path)) {
        problems.push_back(LeagueText(path) + " is in league-out/ but no flow file lists it: " +
                           "the mailer will not send it (a mailer that could not read it drops " +
                           "its line). Mend the mailer's access, then list it again (^" +
                           LeagueText(path) + " in the peer's flow file) or remove it");
      }
      if (access.Matters()) {
        // Reading is enough on the packet itself: on Unix, deleting a file takes write and search
        // permission on its folder, which is tested once after the loop.
        if (std::string lacks = access.Lacks(spool / name, "r"); !lacks.empty()) {
          problems.push_back("the mailer (user " + std::to_string(access.MailerOwner()) +
                             ", the outbound's owner) cannot read a packet: " + lacks);
        }
      }
    }
    if (any && access.Matters()) {
      if (std::string lacks = access.Lacks(spool, "rwx"); !lacks.empty()) {
        problems.push_back("the mailer (user " + std::to_string(access.MailerOwner()) +
                           ", the outbound's owner) needs to reach league-out/ to read the " +
                           "packets and to write in it to delete them once sent: " + lacks);
      }
    }
  }

  for (const std::string& problem : problems) out << "Needs the sysop: " << problem << "\n";
  return static_cast<int>(problems.size());
}

}  // namespace game::league
