#pragma once

#include <QString>

#include <array>
#include <optional>

// The kinds of private information the privacy scanner finds. The raw values are stable: new
// kinds go at the end.
enum class PrivacyKind : int {
    card = 0,      // payment card number
    ssn = 1,       // national identity number in the three-two-four digit form
    iban = 2,      // international bank account number
    ip = 3,        // IPv4 address
    secret = 4,    // API key or access token
    password = 5,  // the value after a password-like keyword
    email = 6,     // e-mail address
    phone = 7,     // phone number
};

// Every kind, in raw-value order.
inline constexpr std::array<PrivacyKind, 8> kAllPrivacyKinds{
    PrivacyKind::card,   PrivacyKind::ssn,      PrivacyKind::iban,  PrivacyKind::ip,
    PrivacyKind::secret, PrivacyKind::password, PrivacyKind::email, PrivacyKind::phone};

// The kind with this raw value; nothing outside 0…7.
std::optional<PrivacyKind> privacyKindFromRaw(int raw);

// The kind's name for machines ("card", "ssn", … as the cases are called).
QString privacyKindName(PrivacyKind kind);
