#pragma once
// Reading the text files of banks and the post office: Windows-1250 bytes read in blocks. A
// line ends at a line feed, carriage returns are dropped, the byte 0x1A ends the file and a
// last line without a line feed is not a line. Positions in a line are 1-based characters.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace ktv::payments {

class BankLineReader {
public:
    explicit BankLineReader(const QString &path, qint64 blockSize = 1 << 16);
    bool open();
    // The next complete line, decoded from Windows-1250; false at the end of the file.
    bool next(QString &line);
    bool failed() const { return failed_; }

private:
    bool fill();

    QFile file_;
    qint64 blockSize_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    bool failed_ = false;
};

// The first line of a file up to its first carriage return or line feed (the whole file when
// it has neither). ok is false when the file cannot be read.
QString readHeaderLine(const QString &path, bool *ok = nullptr);

// len characters from the 1-based position pos ("" past the end).
QString field(const QString &line, int pos, int len);
// Eight characters yyyymmdd shown as "yyyy.mm.dd." ("" when shorter).
QString dottedFileDate(const QString &yyyymmdd);

} // namespace ktv::payments
