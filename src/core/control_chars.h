#pragma once
// Control characters in values that leave the program in text formats: XML requests and the
// TAB-separated exchange records, where a pasted TAB or line break would corrupt the message
// or shift its fields.
#include <QString>

namespace ktv {

// The text with every control character (TAB, CR, LF and the rest of C0, DEL, C1) turned into
// one blank.
QString withoutControlChars(const QString &text);
// True when the text holds a control character.
bool hasControlChars(const QString &text);

} // namespace ktv
