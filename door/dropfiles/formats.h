/*
 * Lets the selector create a format without seeing its class: the caller owns the object behind
 * the DropFileFormat interface and calls Read before Write, which may rely on what Read kept.
 */
#pragma once

#include <memory>

#include "door/dropfiles/drop_file.h"

// One factory per format; SelectDropFileFormat chooses among them by name.
namespace door::dropfiles {

std::unique_ptr<DropFileFormat> MakeDoorSys();
std::unique_ptr<DropFileFormat> MakeCallInfoBbs();
std::unique_ptr<DropFileFormat> MakeDorinfo();
std::unique_ptr<DropFileFormat> MakeSfDoors();
std::unique_ptr<DropFileFormat> MakeUserInfo();
std::unique_ptr<DropFileFormat> MakeGtUser();
std::unique_ptr<DropFileFormat> MakeTriBbs();
std::unique_ptr<DropFileFormat> MakeDoor32Sys();
std::unique_ptr<DropFileFormat> MakePcboardSys();
std::unique_ptr<DropFileFormat> MakeUsersSys();

}  // namespace door::dropfiles
