#pragma once
// Reads a collection file back by positions, independently of the writer: CR LF lines of
// Windows-1250 bytes, fields addressed by 1-based position and length.
#include "core/text_conv.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ktv::test {

struct UgiroLine {
    QByteArray bytes;
    int length() const { return int(bytes.size()); }
    QString at(int pos, int len) const { return fromCp1250(bytes.mid(pos - 1, len)); }
};

// The lines of the file; *wellFormed is false when a line end is not CR LF or the last line
// has no line end.
inline QList<UgiroLine> readUgiroFile(const QByteArray &file, bool *wellFormed)
{
    QList<UgiroLine> out;
    *wellFormed = file.endsWith("\r\n");
    qsizetype start = 0;
    while (start < file.size()) {
        const qsizetype lf = file.indexOf('\n', start);
        if (lf < 0) {
            out.append({file.mid(start)});
            break;
        }
        if (lf == start || file[lf - 1] != '\r')
            *wellFormed = false;
        out.append({file.mid(start, lf - start - 1)});
        start = lf + 1;
    }
    for (const UgiroLine &l : out)
        if (l.bytes.contains('\r'))
            *wellFormed = false;
    return out;
}

} // namespace ktv::test
