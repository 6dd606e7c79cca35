#pragma once

#include <filesystem>
#include <string>

#include "game/league/ftn_address.h"

namespace door {
class FileSystem;
}  // namespace door

// File attaches in a Binkley-style outbound (BSO), the folder layout every FTN mailer reads:
// a flow file per destination lists the files to send, one a line, "^" before a file the
// mailer deletes once it is sent. The outbound of this board's own zone is the configured
// folder; another zone's is beside it with the zone in three hex digits (outbound.015). A
// node's flow file is NNNNnnnn.?lo (its net and node in hex); a point's lies in the node's
// NNNNnnnn.pnt folder as 0000pppp.?lo. While a flow file is changed its node is held busy
// through NNNNnnnn.bsy, which the mailers honour and create themselves during a session.
namespace game::league {

// The flow file for `to`: `flavour` is its letter, f (normal), c (crash), h (hold), d (direct).
std::filesystem::path FlowFilePath(const std::filesystem::path& outbound, uint16_t own_zone,
                                   const FtnAddress& to, char flavour);

// The busy file that holds `to` while a mailer is in session with it.
std::filesystem::path BusyFilePath(const std::filesystem::path& outbound, uint16_t own_zone,
                                   const FtnAddress& to);

enum class AttachResult {
  kAttached,       // the file is now listed
  kAlreadyListed,  // it was listed before
  kBusy,           // the mailer is in session with the node: try again on the next run
  kFailed,         // see the error
};

// Lists `file` (an absolute path) in the flow file for `to`, creating the folders it needs.
// The busy file held meanwhile names `process_id`, for the mailer's eyes.
AttachResult AttachFile(door::FileSystem& files, const std::filesystem::path& outbound,
                        uint16_t own_zone, const FtnAddress& to, char flavour,
                        const std::filesystem::path& file, int process_id, std::string* error);

}  // namespace game::league
