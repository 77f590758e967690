#pragma once
// A completion list open under a field takes the next mouse press anywhere to close itself;
// the clerk who typed a serial and clicks "Mentem" would need a second click. This lets the
// press go on to the button (or field) it was aimed at.
class QCompleter;

namespace ktv::ui {

void passClicksThroughCompletion(QCompleter *completer);

} // namespace ktv::ui
