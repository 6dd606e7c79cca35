// vrleague's send and receive between a hub and a member on one machine, the mailer's part
// played by copying the attached files; and the league file's rules.
#include "game/league/league_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "door/platform/posix_file_system.h"
#include "game/league/bso_outbound.h"
#include "game/league/league_config.h"
#include "game/league/packet.h"
#include "tests/game/league_run_fixture.h"
#include "tests/game/stored_records.h"
#include "tests/game/temp_folder.h"

namespace game::league {
namespace {

namespace fs = std::filesystem;
using game::testing::PlayerBytes;
using game::testing::ReadFile;
using game::testing::TempFolder;
using game::testing::WriteFile;

// The clock goes up at every send and receive, not at status or standings. A fresh state takes its
// first sequence from it; after that sequences rise by one for each packet made.
TEST_F(LeagueRun, AMemberAndTheHubMeetAndSendOnlyWhatChanged) {
  // The hub is a board with players of its own, and nobody sends them to it.
  WriteFile(Hub() / "PLAYERS.DAT", PlayerBytes("Ada", "5000", "100", "Squire", "N", "12-24-2026"));
  // "Joan" and "  joan " are one player once blanks and case are put aside; the standings below
  // list her once, with 900.
  WriteFile(Member() / "PLAYERS.DAT",
            PlayerBytes("Joan", "900", "10", "Peasant", "N", "12-24-2026") +
                PlayerBytes("  joan ", "1", "1", "Peasant", "N", "12-01-2026"));
  EXPECT_EQ(Do(Member(), "send"), 0) << said_.str();
  // The flow file is named after the receiver's net and node in hex, four digits each: 1 and 1.
  // The "f" is the flavour of a league file that names none.
  EXPECT_TRUE(fs::exists(Member() / "out" / "00010001.flo"));
  Deliver(Member(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 0) << said_.str();
  EXPECT_EQ(Do(Hub(), "send"), 0) << said_.str();
  // Node 100 is 64 in hex, and the "h" comes from "flavour hold" in the hub's league file.
  EXPECT_TRUE(fs::exists(Hub() / "out" / "00010064.hlo"));
  Deliver(Hub(), Member());
  EXPECT_EQ(Do(Member(), "receive"), 0) << said_.str();
  // Both boards list both players, though each received only the other's packet.
  EXPECT_EQ(Standings(Member()), Standings(Hub()));
  EXPECT_EQ(Standings(Hub()),
            "1 21:1/1 Ada 5000 100 Squire 12-24-2026\n"
            "2 21:1/100 Joan 900 10 Peasant 12-24-2026\n");

  // Nothing changed: no packet.
  EXPECT_EQ(Do(Member(), "send"), 0);
  EXPECT_NE(said_.str().find("nothing has changed"), std::string::npos) << said_.str();
  // Deliver removed the first flow file, so one found here would be new.
  EXPECT_FALSE(fs::exists(Member() / "out" / "00010001.flo"));
  // The hub sends the member nothing of its own board back.
  EXPECT_EQ(Do(Hub(), "send"), 0);
  EXPECT_FALSE(fs::exists(Hub() / "out" / "00010064.hlo"));

  // The member's players file emptied and one new player: the hub drops Joan.
  WriteFile(Member() / "PLAYERS.DAT", PlayerBytes("Mary", "10", "1", "Peasant", "N", "12-25-2026"));
  EXPECT_EQ(Do(Member(), "send"), 0);
  Deliver(Member(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 0);
  EXPECT_EQ(Standings(Hub()),
            "1 21:1/1 Ada 5000 100 Squire 12-24-2026\n"
            "2 21:1/100 Mary 10 1 Peasant 12-25-2026\n");
  EXPECT_EQ(Do(Hub(), "status"), 0);
  // The second packet was made at time 7 yet has sequence 2: numbers come from the clock only in a
  // fresh state, and the send that found no change used none.
  EXPECT_NE(said_.str().find("Received from 21:1/100: sequences 1-2"), std::string::npos)
      << said_.str();

  // The member's LEAGUE.DAT lost: its sends number from the time on, above every old one, and
  // its whole list goes again.
  fs::remove(Member() / "LEAGUE.DAT");
  EXPECT_EQ(Do(Member(), "send"), 0);
  Deliver(Member(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 0) << said_.str();
  EXPECT_NE(Standings(Hub()).find("21:1/100 Mary 10 1"), std::string::npos);
}

TEST_F(LeagueRun, PacketsFromOutsideTheLeagueOrForAnotherBoardAreKeptAsideUnmerged) {
  WriteFile(Stranger() / "PLAYERS.DAT", PlayerBytes("Eve", "9999999", "1", "Princess", "N", "x"));
  WriteFile(Member() / "PLAYERS.DAT", PlayerBytes("Joan", "900", "10", "Peasant", "N", "d"));
  EXPECT_EQ(Do(Stranger(), "send"), 0);
  Deliver(Stranger(), Hub());
  // Exit code 1 means that the run finished but something needs the sysop.
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_NE(said_.str().find("which is not a member of the league"), std::string::npos)
      << said_.str();
  // The refused file keeps its name: league, sender, receiver and sequence, with dashes in the
  // addresses.
  EXPECT_TRUE(fs::exists(Hub() / "league-bad" / "SUNRISE_21-1-300_21-1-1_1.vrl"));

  // The member's packet put in the member's own inbound: addressed to another board. Another
  // league's packet under this league's name: refused as foreign. A file of another league's
  // name is left for its own program.
  EXPECT_EQ(Do(Member(), "send"), 0);
  // The stranger's send and the hub's receive took times 1 and 2, so the member's first packet has
  // sequence 3. It was not delivered and still lies in the member's own folder.
  const fs::path packet = Member() / "league-out" / "SUNRISE_21-1-100_21-1-1_3.vrl";
  fs::copy_file(packet, Member() / "in" / "SUNRISE_a.vrl");
  std::string foreign = ReadFile(packet);
  // Both names have seven letters, so nothing else moves. The change spoils the signature as well,
  // yet the league is the reason that must be told.
  foreign.replace(foreign.find("SUNRISE"), 7, "MOONSET");
  WriteFile(Hub() / "in" / "SUNRISE_b.vrl", foreign);
  // The same bytes under the other league's name: the file's name decides whether this program
  // opens it at all, the contents whether it is taken.
  WriteFile(Hub() / "in" / "MOONSET_c.vrl", foreign);
  WriteFile(Hub() / "in" / "SUNRISE_d.vrl", "VRLEAGUE 1\nleague SUNRISE\n");
  EXPECT_EQ(Do(Member(), "receive"), 1);
  EXPECT_NE(said_.str().find("addressed to 21:1/1, not this board"), std::string::npos)
      << said_.str();
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_NE(said_.str().find("belongs to the league MOONSET"), std::string::npos) << said_.str();
  EXPECT_NE(said_.str().find("ends before its \"from\" line"), std::string::npos) << said_.str();
  EXPECT_TRUE(fs::exists(Hub() / "in" / "MOONSET_c.vrl"));
  EXPECT_TRUE(fs::exists(Hub() / "league-bad" / "SUNRISE_d.vrl"));
  // The hub has no players file here, so any line at all would have come from a refused packet.
  EXPECT_EQ(Standings(Hub()), "");
  // Refusals need the sysop: status says so and exits 1.
  EXPECT_EQ(Do(Hub(), "status"), 1);
  EXPECT_NE(said_.str().find("refused from 21:1/300, sequence 1: SUNRISE_21-1-300"),
            std::string::npos)
      << said_.str();
  EXPECT_NE(said_.str().find("Needs the sysop: 1 packet from 21:1/300 refused"),
            std::string::npos)
      << said_.str();
}

TEST_F(LeagueRun, ARefusedPacketIsMovedAsideAcrossFileSystemsToo) {
  // Renames into league-bad now fail as between two file systems, which leaves copying the file
  // and removing the old one.
  files_.bad_folder_elsewhere = true;
  WriteFile(Hub() / "in" / "SUNRISE_d.vrl", "VRLEAGUE 1\nleague SUNRISE\n");
  WriteFile(Hub() / "in" / "SUNRISE_e.vrl", "VRLEAGUE 1\nleague SUNRISE\n");
  fs::create_directories(Hub() / "league-bad");
  // A file of the same name is already there and must not be overwritten; the new one gets ".1"
  // after its name.
  WriteFile(Hub() / "league-bad" / "SUNRISE_e.vrl", "kept from before");
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  // One refused rename for each packet shows that the copying was really put to use.
  EXPECT_EQ(files_.renames_refused, 2);
  EXPECT_EQ(ReadFile(Hub() / "league-bad" / "SUNRISE_d.vrl"), "VRLEAGUE 1\nleague SUNRISE\n");
  EXPECT_EQ(ReadFile(Hub() / "league-bad" / "SUNRISE_e.vrl"), "kept from before");
  EXPECT_EQ(ReadFile(Hub() / "league-bad" / "SUNRISE_e.vrl.1"), "VRLEAGUE 1\nleague SUNRISE\n");
  // A packet left in the inbound would be refused again at every run.
  EXPECT_FALSE(fs::exists(Hub() / "in" / "SUNRISE_d.vrl"));
  EXPECT_FALSE(fs::exists(Hub() / "in" / "SUNRISE_e.vrl"));
  EXPECT_EQ(said_.str().find("cannot move"), std::string::npos) << said_.str();
}

// Packets made with the right keys but saying what their signers may not say.
TEST_F(LeagueRun, EachBoardAloneSpeaksForItsPlayers) {
  WriteFile(Member() / "PLAYERS.DAT", PlayerBytes("Joan", "900", "10", "Peasant", "N", "d"));
  std::string error;
  // Signing with the board's real key gets the packet past the signature check, so only what it
  // says is left to judge.
  const auto signed_by = [&](const fs::path& dir, Packet packet) {
    return SignedPacket(packet, *SigningKey::Load(files_, dir / "league.key", &error));
  };
  // She has the name of the member's own player, so a merge into the wrong board would show as
  // Joan with this gold.
  const Standing rich{1, 9999999, 9999999, "Princess", "12-24-2026", "Joan"};
  // The hub's packet with standings for the member's own board and for a third board: the
  // third board's are taken, the member's own are not.
  WriteFile(Member() / "in" / "SUNRISE_hub.vrl",
            signed_by(Hub(), {"SUNRISE",
                              Address("21:1/1"),
                              Address("21:1/100"),
                              1,
                              0,
                              {{Address("21:1/100"), 1, 1, {rich}},
                               {Address("21:1/200"), 1, 1, {rich}}}}));
  // The hub may pass on other boards' standings, so its packet is not refused for the member's
  // section: that section is left out and the rest is taken.
  EXPECT_EQ(Do(Member(), "receive"), 0) << said_.str();
  // Players belong to their boards: the same name on two boards gives two lines. The member's own
  // comes from its players file, though it never ran a send here.
  EXPECT_EQ(Standings(Member()),
            "1 21:1/200 Joan 9999999 9999999 Princess 12-24-2026\n"
            "2 21:1/100 Joan 900 10 Peasant d\n");
  // A member's packet with another board's standings: refused whole.
  WriteFile(Hub() / "in" / "SUNRISE_member.vrl",
            signed_by(Member(),
                      {"SUNRISE",
                       Address("21:1/100"),
                       Address("21:1/1"),
                       1,
                       0,
                       {{Address("21:1/100"), 1, 1, {}}, {Address("21:1/200"), 1, 1, {rich}}}}));
  // A member, unlike the hub, may speak for its own board alone, so one foreign section costs it
  // the whole packet.
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_NE(said_.str().find("standings of a board other than its sender's"), std::string::npos)
      << said_.str();
  EXPECT_EQ(Standings(Hub()), "");
}

TEST_F(LeagueRun, APacketTheMailerHoldsBusyIsAttachedOnTheNextRun) {
  WriteFile(Member() / "PLAYERS.DAT", PlayerBytes("Joan", "900", "10", "Peasant", "N", "d"));
  fs::create_directories(Member() / "out");
  // A .bsy file says that the mailer is at work on this address; until it is gone, the address's
  // flow file may not be touched.
  WriteFile(Member() / "out" / "00010001.bsy", "123\n");
  // The packet is made and numbered all the same; only attaching it waits, hence exit code 1.
  EXPECT_EQ(Do(Member(), "send"), 1);
  EXPECT_NE(said_.str().find("waits for the next run"), std::string::npos) << said_.str();
  EXPECT_FALSE(fs::exists(Member() / "out" / "00010001.flo"));
  fs::remove(Member() / "out" / "00010001.bsy");
  EXPECT_EQ(Do(Member(), "send"), 0);
  // The second run attaches the packet with sequence 1 from the first. It makes none of its own,
  // as "nothing has changed" says, so the waiting packet is neither lost nor sent twice.
  EXPECT_NE(ReadFile(Member() / "out" / "00010001.flo").find("SUNRISE_21-1-100_21-1-1_1.vrl"),
            std::string::npos);
  EXPECT_NE(said_.str().find("nothing has changed"), std::string::npos) << said_.str();
}

TEST_F(LeagueRun, AKeyFileOthersMayReadStopsTheSend) {
  ::chmod((Member() / "league.key").c_str(), 0644);
  // Exit code 2 means that the run could not be done at all.
  EXPECT_EQ(Do(Member(), "send"), 2);
  EXPECT_NE(said_.str().find("may be read by others"), std::string::npos) << said_.str();
  // The key is checked before a packet is written, so the failed send leaves nothing to clean up.
  EXPECT_FALSE(fs::exists(Member() / "league-out"));
}

TEST_F(LeagueRun, ADamagedStateStopsEveryRunAndIsNeverReplaced) {
  WriteFile(Member() / "PLAYERS.DAT", PlayerBytes("Joan", "900", "10", "Peasant", "N", "d"));
  EXPECT_EQ(Do(Member(), "send"), 0);
  std::string state = ReadFile(Member() / "LEAGUE.DAT");
  // The last line is the mark of a whole file; without it the rest may look right and still be
  // incomplete.
  state.resize(state.size() - 4);  // "end\n" lost
  WriteFile(Member() / "LEAGUE.DAT", state);
  // Even status, which sends and takes nothing, refuses to report from such a state.
  for (const char* command : {"send", "receive", "status"}) {
    EXPECT_EQ(Do(Member(), command), 2) << command;
    EXPECT_NE(said_.str().find("cut short"), std::string::npos) << said_.str();
  }
  // The bytes stay as they were for the sysop to mend. A fresh state in their place would forget
  // which packets were seen and what was sent.
  EXPECT_EQ(ReadFile(Member() / "LEAGUE.DAT"), state);
}

TEST(LeagueFlowFiles, FollowTheBinkleyOutbound) {
  const fs::path out = "/ftn/out";
  // The outbound's own zone is 21, so this address needs no folder of its own: net 1 is 0001 and
  // node 100 is 0064.
  EXPECT_EQ(FlowFilePath(out, 21, Address("21:1/100"), 'f'), "/ftn/out/00010064.flo");
  // A point has a flow file in a folder named after its node, with the point's number as eight hex
  // digits.
  EXPECT_EQ(FlowFilePath(out, 21, Address("21:4/5.6"), 'h'), "/ftn/out/00040005.pnt/00000006.hlo");
  // Zone 2 is not the outbound's own, so the folder's name gets the zone as an extension. Net 5020
  // is 139c in hex and node 1234 is 04d2.
  EXPECT_EQ(FlowFilePath(out, 21, Address("2:5020/1234"), 'c'), "/ftn/out.002/139c04d2.clo");
}

TEST(LeagueFile, IsReadWholeOrRefusedWithItsLine) {
  TempFolder folder;
  door::PosixFileSystem files;
  const std::string key(64, 'a');
  const std::string member =
      "league L\naddress 1:2/3\nhub 1:2/1 " + key + "\noutbound /o\ninbound i\nkey k\n";
  WriteFile(folder / "LEAGUE.CFG", "# comment\n\n" + member);
  std::string error;
  std::optional<LeagueConfig> config = ReadLeagueConfig(files, folder / "LEAGUE.CFG", &error);
  ASSERT_TRUE(config) << error;
  // A board is the hub when its address equals the hub's; here they are 1:2/3 and 1:2/1.
  EXPECT_FALSE(config->IsHub());
  // A relative path is taken from the league file's folder, while the absolute outbound stays as
  // written.
  EXPECT_EQ(config->inbound, folder / "i");
  EXPECT_EQ(config->outbound, "/o");
  EXPECT_EQ(config->flavour, 'f');
  struct Case {
    std::string text, reason;
  };
  // Some cases add one bad line to the good member's file, others are short files of their own. A
  // hub line without a key is an error only for a member: the last case is a hub's file, and there
  // the reader goes on to the member's key.
  const Case cases[] = {
      {member + "league M\n", "line 7: league is given twice"},
      {member + "member 1:2/4 " + key + "\n", "member lines belong in the hub's"},
      {member + "flavour loud\n", "line 7: the flavour"},
      {member + "colour red\n", "unknown setting"},
      {"address 1:2/3\n", "the setting LEAGUE is missing"},
      {"league L\naddress 1:2\n", "line 2: not an FTN address"},
      {"league L\naddress 1:2/3\nhub 1:2/1\noutbound o\ninbound i\nkey k\n",
       "gives the hub's public key"},
      {"league L\naddress 1:2/1\nhub 1:2/1\noutbound o\ninbound i\nkey k\nmember 1:2/3 xyz\n",
       "line 7: a member's public key"},
  };
  for (const Case& c : cases) {
    WriteFile(folder / "LEAGUE.CFG", c.text);
    EXPECT_FALSE(ReadLeagueConfig(files, folder / "LEAGUE.CFG", &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game::league
