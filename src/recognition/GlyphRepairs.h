#pragma once

#include "platform/OcrEngine.h"

#include <QImage>

// What the recogniser is known to misread in screen text, put right line by line from its own
// symbol boxes and, where the boxes cannot tell, from the line's ink in the image: spaces dropped
// between groups of digits, the case of letters whose small form is their capital drawn smaller,
// zeros and capital O, ones and "l", underscores read as spaces. Each repair touches only the
// characters it names; the symbols read keep their boxes. Where lines are and how pieces join is
// LineLayout's.
namespace GlyphRepairs {

// Every repair below, underscores first: only the spaces the recogniser read may hide an
// underscore, not those put back between groups of digits.
platform::OcrLine repaired(const platform::OcrLine& line, const QImage& gray);

// The line with the spaces between groups of digits that the recogniser ran together put back
// ("4111 1111 1111" read "4111 11111111"). The digits of screen fonts all take one advance, so
// neighbouring digits stand one advance apart, centre to centre, and a space between two of them
// adds half an advance more: a space goes between two digits the text runs together that stand
// at least 1.3 times as far apart as the line's usual two digits, with a clearly wider gap
// between their ink. Lines with fewer than four pairs of digits, or whose digit boxes disagree
// on the usual pitch, are left as they are. Symbols keep their boxes.
platform::OcrLine spacedDigitGroups(const platform::OcrLine& line);

// The line with the case of letters whose small form is their capital drawn smaller (c o s u v
// w x z) put right by their height, and a "0" as low as the small letters read as "o": the
// recogniser guesses the case of such letters from its language model, which random tokens
// ("4o5P6", "HqLyjW") defeat. In a monospaced line only (in proportional text the boxes drift
// in height by a letter now and then), a letter takes the case whose top it stands nearer, the
// tops of the line's capitals and digits or of its small letters (a e m n r), when both are known
// from at least two letters each, sit at least two pixels apart, and the letter stands on the
// baseline in a box not much wider than its cell; a tall "o" beside a digit becomes "0".
// Everything else stays as it is; symbols keep their boxes.
platform::OcrLine caseByHeight(const platform::OcrLine& line);

// The line with the zeros and capital O inside tokens (runs holding letters and digits, such as
// "SW0jk" in a key) told apart by their width where the font is proportional: the figures of
// screen fonts are narrow (a zero's ink is 0.6 to 0.7 of its height), a capital O is round (0.9 or
// more), while the recogniser reads "0" and "O" by its language model. The ring of ink nearest
// each such symbol, as tall as the line's capitals, decides; in monospaced lines both fill one
// cell, and they are left as read. Symbols keep their boxes.
platform::OcrLine zerosByWidth(const platform::OcrLine& line, const QImage& gray);

// The line with each "l" inside a token (such as "alb2c3d") that looks clearly more like a "1"
// read as "1": its piece of ink is compared with the line's own "1"s of numbers and "l"s of
// words. The recogniser's language model turns figures in tokens into letters (seldom the other
// way); the line's own glyphs carry the font's shapes (a flag and a foot for "1", a plain bar or
// slab serifs for "l"). Lines without both kinds of examples are left as read. Symbols keep
// their boxes.
platform::OcrLine onesByLikeness(const platform::OcrLine& line, const QImage& gray);

// The line with the underscores that the recogniser read as spaces put back ("GITHUB TOKEN" for
// "GITHUB_TOKEN", common in monospaced text): a space whose gap in `gray` holds nothing but a
// thin level stroke across it, at or just under the baseline, that does not run on under the
// middle of the letters beside it (an underlined link does) becomes "_", with the stroke as its
// symbol box. Everything else stays as it is.
platform::OcrLine underscoresRead(const platform::OcrLine& line, const QImage& gray);

}  // namespace GlyphRepairs
