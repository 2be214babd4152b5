#pragma once

#include <phonenumbers/phonenumber.pb.h>

#include <optional>
#include <string>

// libphonenumber's numbering plans as the phone finder needs them, answering as the library's own
// functions answer, with its metadata patterns compiled once per thread. Safe on any thread.
namespace PhonePlan {

using i18n::phonenumbers::PhoneNumber;

// What ParseAndKeepRawInput() makes of a candidate of ASCII digits, spaces, brackets, dots,
// hyphens and leading plus signs, read in `region`; nothing for any other candidate and for one
// the library would refuse (the library's parser then decides).
std::optional<PhoneNumber> quickParse(const std::string& candidate, const std::string& region);

// PhoneNumberUtil::IsValidNumber().
bool isValid(const PhoneNumber& number);

// Whether an "x" in the candidate is a carrier code or the extension sign of this number.
bool onlyValidXChars(const PhoneNumber& number, const std::string& candidate);

// Whether a number written without its country code carries the national prefix where its
// region writes one.
bool nationalPrefixPresentIfRequired(const PhoneNumber& number);

// The main region of a country calling code ("ZZ" for none).
const std::string& mainRegionOf(int countryCode);

// The library's own pieces of its candidate pattern: plus signs, punctuation numbers are written
// with, the start of a second number, the extension forms; and its trimming of characters that
// cannot end a number.
std::string plusChars();
std::string validPunctuation();
std::string secondNumberStart();
const std::string& extensionPatterns();
void trimUnwantedEndChars(std::string* text);

}  // namespace PhonePlan
