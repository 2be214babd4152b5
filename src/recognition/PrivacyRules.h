#pragma once

#include "recognition/PrivacyKind.h"

#include <span>

// The rules of the privacy scan, in the order they are applied, and what the scanning machinery
// (PrivacyDetect.cpp) needs to know of each to try it only where it can match.
namespace PrivacyScanner::rules {

// A check a match must pass besides its pattern.
enum class Check {
    none,
    card,        // 13 to 19 numeric characters that pass the Luhn check
    iban,        // more than 14 characters without whitespace
    ip,          // four parts, each a decimal number below 256
    phoneDigits  // 9 to 15 numeric characters
};

// What a line must hold for the rule to be tried at all (counted once per line; see Profile in
// PrivacyDetect.cpp).
enum class Needs {
    nothing,
    digits13,    // 13 decimal digits
    ssnShape,    // 9 digits and a hyphen
    ipShape,     // 4 digits and 3 dots
    tokenRun32,  // a run of 32 ASCII letters, digits, "_" or "-"
    keyValue,    // a ":" or "="
    at,          // an "@"
    digits9,     // 9 decimal digits
};

// Where a rule's matches can begin. The patterns are tried only there, which finds exactly what
// a search over every position finds (see nextMatch() in PrivacyDetect.cpp).
enum class Starts {
    anywhere,
    digitRun,        // at a decimal digit after none: the pattern opens with (?<!\d)\d or stricter
    digitRunOrPlus,  // the same, or at a "+" (the phone pattern)
    beforeAt,        // at the start of the run of address characters before an "@" (e-mail)
    beforeKeyValue,  // a keyword's length before the spaces before a ":" or "=" (password)
};

// What must follow a digit-run start for the pattern to have a chance there; units counted
// generously (a character outside ASCII may be a digit, and a digit may take two units).
enum class Shape {
    any,
    card,      // 13 digits at least, single spaces or hyphens between
    ssn,       // a hyphen after at most three digits
    ip,        // a dot after at most three digits, and no dot before
    phoneRun,  // ten characters at least of digits, spaces, brackets, hyphens and dots
};

struct Rule {
    const char* pattern;  // ICU syntax; nullptr: the phone-number detector
    bool caseInsensitive;
    int group;  // the part of the match that is private (0: all of it)
    PrivacyKind kind;
    Check check;
    Needs needs = Needs::nothing;
    Starts starts = Starts::anywhere;
    Shape shape = Shape::any;
    // Text every match contains, one of two (nullptr: nothing in particular): lines without it
    // skip the rule.
    const char* holds = nullptr;
    const char* orHolds = nullptr;
};

// The rules, in order: an earlier rule wins every overlap.
std::span<const Rule> all();

}  // namespace PrivacyScanner::rules
