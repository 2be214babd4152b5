#pragma once

#include <QStringView>

#include <string>
#include <vector>

// Phone numbers in a stretch of text, found by libphonenumber's PhoneNumberMatcher at its VALID
// leniency: numbers valid for their numbering plan, not glued to Latin letters, no dates, times,
// page ranges or unbalanced brackets. The library decides everything; this only maps its UTF-8
// byte ranges onto the UTF-16 text.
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
