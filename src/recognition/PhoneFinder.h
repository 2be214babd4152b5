#pragma once

#include <QStringView>

#include <string>
#include <vector>

// Finds phone numbers in a stretch of text the way libphonenumber's PhoneNumberMatcher does at
// its default leniency (numbers valid for their numbering plan, not glued to Latin letters, no
// dates, times, page ranges or unbalanced brackets), with the same decisions, at a fraction of its
// cost: the candidate and rejection patterns are compiled once per thread instead of per call, and
// the validity check runs the library's own metadata patterns through matchers compiled once.
// Parsing stays with the library.
namespace PhoneFinder {

// A number found: characters [begin, end) of the text in UTF-16 code units.
struct Span {
    int begin = 0;
    int end = 0;

    bool operator==(const Span&) const = default;
};

// The numbers in `text`, left to right and not overlapping. Numbers written without a country
// code are read as numbers of `region` (a two-letter country code such as "US"). Safe on any
// thread.
std::vector<Span> find(QStringView text, const std::string& region);

}  // namespace PhoneFinder
