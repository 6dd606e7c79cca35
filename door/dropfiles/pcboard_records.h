#pragma once

#include <cstddef>

#include "door/dropfiles/binary_fields.h"

// The PCBoard records, field by field at their offsets. The compile-time checks below hold
// each record to its size in the file and each field the kit uses to its offset.
namespace door::dropfiles {

// PCBOARD.SYS, record 1. Real BBSes write files of 128, 144 or 148 bytes; the kit reads and
// writes the first 128 and leaves the rest alone.
struct PcbSysRecord {
  TextField<2> display;          // "-1" or " 0"
  TextField<2> printer;
  TextField<2> page_bell;
  TextField<2> caller_alarm;
  TextField<1> sysop_next;
  TextField<2> error_corrected;  // "-1"
  TextField<1> graphics;         // "Y"
  Unused<1> unused_12;
  TextField<5> port_speed;
  TextField<5> connect_speed;    // "2400 ", "Telne", "Local"
  WordField user_record;
  TextField<15> first_name;
  TextField<12> password;
  WordField logon_minute;
  WordField minutes_online;
  TextField<5> logon_time;       // HH:MM
  Unused<19> unused_61;
  TextField<4> kept_80;
  TextField<25> full_name;
  WordField minutes_left;
  ByteField node;
  Unused<13> unused_112;
  TextField<1> port_digit;       // "0" local
  Unused<2> unused_126;
};
static_assert(sizeof(PcbSysRecord) == 128);
static_assert(offsetof(PcbSysRecord, error_corrected) == 9);
static_assert(offsetof(PcbSysRecord, port_speed) == 13);
static_assert(offsetof(PcbSysRecord, user_record) == 23);
static_assert(offsetof(PcbSysRecord, logon_minute) == 52);
static_assert(offsetof(PcbSysRecord, kept_80) == 80);
static_assert(offsetof(PcbSysRecord, minutes_left) == 109);
static_assert(offsetof(PcbSysRecord, port_digit) == 125);

// One record of PCBoard's users file (record numbers from 1).
struct PcbUserRecord {
  Unused<25> unused_0;
  TextField<24> city;
  Unused<12> unused_49;
  TextField<13> business_phone;
  TextField<13> home_phone;
  TextField<6> last_call_date;   // YYMMDD
  Unused<5> unused_93;
  TextField<1> expert;
  TextField<1> protocol;
  Unused<1> unused_100;
  TextField<6> last_scan_date;
  ByteField security;
  WordField times_on;
  ByteField page_length;
  WordField uploads;
  WordField downloads;
  Unused<8> unused_115;
  TextField<30> comment;
  Unused<32> unused_153;
  TextField<6> expiry_date;      // YYMMDD
  Unused<209> unused_191;
};
static_assert(sizeof(PcbUserRecord) == 400);
static_assert(offsetof(PcbUserRecord, city) == 25);
static_assert(offsetof(PcbUserRecord, business_phone) == 61);
static_assert(offsetof(PcbUserRecord, last_call_date) == 87);
static_assert(offsetof(PcbUserRecord, expert) == 98);
static_assert(offsetof(PcbUserRecord, last_scan_date) == 101);
static_assert(offsetof(PcbUserRecord, security) == 107);
static_assert(offsetof(PcbUserRecord, page_length) == 110);
static_assert(offsetof(PcbUserRecord, downloads) == 113);
static_assert(offsetof(PcbUserRecord, comment) == 123);
static_assert(offsetof(PcbUserRecord, expiry_date) == 185);

// USERS.SYS, record 1, in its 258-byte form.
struct UsersSysRecord {
  WordField version;             // 1500 or more: the 285-byte form
  Unused<37> unused_2;
  ByteField flag_39;
  TextField<26> user_name;
  TextField<25> city;
  TextField<13> password;
  TextField<14> business_phone;
  TextField<14> home_phone;
  Unused<2> unused_132;
  TextField<6> time_text;        // HH:MM and a blank
  ByteField expert;              // 1: expert
  TextField<1> protocol;
  Unused<3> unused_142;
  WordField security;
  WordField times_on;
  ByteField page_length;
  WordField uploads;
  WordField downloads;
  Unused<4> unused_154;
  TextField<31> comment;
  Unused<31> unused_189;
  WordField minute_count;
  WordField expiry_day;
  Unused<30> unused_224;
  DwordField messages_left;
};
static_assert(sizeof(UsersSysRecord) == 258);
static_assert(offsetof(UsersSysRecord, flag_39) == 39);
static_assert(offsetof(UsersSysRecord, password) == 91);
static_assert(offsetof(UsersSysRecord, time_text) == 134);
static_assert(offsetof(UsersSysRecord, security) == 145);
static_assert(offsetof(UsersSysRecord, uploads) == 150);
static_assert(offsetof(UsersSysRecord, comment) == 158);
static_assert(offsetof(UsersSysRecord, minute_count) == 220);
static_assert(offsetof(UsersSysRecord, messages_left) == 254);

// USERS.SYS in its 285-byte form: the 258 bytes and the alias.
struct UsersSysAliasRecord {
  UsersSysRecord base;
  TextField<1> alias_flag;       // "0": no alias
  TextField<26> alias;
};
static_assert(sizeof(UsersSysAliasRecord) == 285);
static_assert(offsetof(UsersSysAliasRecord, alias) == 259);

}  // namespace door::dropfiles
