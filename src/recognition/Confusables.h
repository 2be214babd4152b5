#pragma once

#include <QString>

// Characters a recogniser confuses in keys and tokens (I, l, 1 and |; O and 0; an underscore
// read as a space), put right where the published prefix of a key decides which was meant.
namespace Confusables {

// `text` with each token that begins with a key prefix read with confusable characters (such as
// "Alza" for "AIza", "AKlA" for "AKIA", "sk live " for "sk_live_") given the prefix as
// published, the body of a cloud access key ID (upper case and digits only) given upper-case
// I and O for l and o, and the body of other keys "l" for "|", "/" and "\\", which no key
// alphabet holds. A token shaped exactly like an access key ID whose second letter is off
// ("AAIA" and 16 capitals and digits) is given its "K". Every replacement keeps the length, so
// offsets into the text stay valid.
// Text without such a prefix comes back unchanged.
QString repaired(const QString& text);

// `text` with the repairs of repaired() kept only inside what the privacy rules then find (a
// key, a token): the copied text of a screen holds "AIzaSy…" as drawn, not "AlzaSy…", while a
// word that merely begins like a prefix ("Alzheimer") stays as read. Lengths are kept.
QString keysAsFound(const QString& text);

}  // namespace Confusables
