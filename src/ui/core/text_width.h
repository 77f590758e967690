#pragma once
// Widths of fields and list columns from what they hold: so many characters of the control's
// own font, with the style's frame and margins around them, rather than fixed pixels, so that
// a 24-digit account or a 40-character name shows whole whatever the font and the screen.
#include <QString>

class QFontMetrics;
class QLineEdit;
class QTableView;

namespace ktv::ui {

enum class CharKind {
    Digits, // numbers, dates, account numbers, MAC addresses: the width of the digits
    Text,    // names and other words: a lowercase "n" each, a little over the average letter
    Capitals // upper-case notes ("PÉNZTÁRI BEFIZETÉS"): an "N" each
};

// Width of `count` characters of the kind in the font.
int charsWidth(const QFontMetrics &fm, int count, CharKind kind);

// A line edit at least wide enough for `count` characters (its maxLength when 0, at most
// `capChars`), its placeholder included; set as the minimum width.
void fitLineEdit(QLineEdit *e, CharKind kind = CharKind::Text, int count = 0, int capChars = 80);
// The same width, fixed: for short codes (a two-digit area code) that need no more.
void fixLineEdit(QLineEdit *e, CharKind kind, int count = 0);

// A list column at least as wide as its heading and `count` characters of the view's font
// (never narrower than it is).
void fitColumn(QTableView *view, int column, int count, CharKind kind = CharKind::Digits);

} // namespace ktv::ui
