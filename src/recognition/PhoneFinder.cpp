#include "recognition/PhoneFinder.h"

#include <QString>

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <limits>

namespace PhoneFinder {

std::vector<Span> find(QStringView text, const std::string& region) {
    namespace pn = i18n::phonenumbers;
    const QByteArray utf8 = text.toUtf8();
    const std::string bytes(utf8.constData(), size_t(utf8.size()));
    // Every candidate is tried: a line is short, and a cap would leave numbers late in it unseen.
    pn::PhoneNumberMatcher matcher(*pn::PhoneNumberUtil::GetInstance(), bytes, region, pn::PhoneNumberMatcher::VALID,
                                   std::numeric_limits<int>::max());
    std::vector<Span> out;
    pn::PhoneNumberMatch match;
    // UTF-16 offset of the byte offset reached so far; matches come left to right.
    int byte = 0, unit = 0;
    auto unitAt = [&](int target) {
        while (byte < target) {
            const uchar lead = uchar(utf8[byte]);
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            byte += length;
            unit += length == 4 ? 2 : 1;
        }
        return unit;
    };
    while (matcher.HasNext() && matcher.Next(&match)) {
        const int begin = unitAt(match.start());
        const int end = unitAt(match.start() + int(match.length()));
        out.push_back({begin, end});
    }
    return out;
}

}  // namespace PhoneFinder
