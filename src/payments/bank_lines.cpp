/*
 * Reads bank and post-office text files as Windows-1250 lines and cuts fixed-width fields out of
 * them. BankLineReader keeps unread bytes in buffer_ with pos_ marking the first unconsumed byte.
 * next() looks for a line feed from pos_ and calls fill() for another block only when none is
 * buffered, so one line may span several reads. readHeaderLine opens the file on its own and needs
 * no reader. field and dottedFileDate only cut strings.
 */
#include "payments/bank_lines.h"

#include "core/text_conv.h"

namespace ktv::payments {

BankLineReader::BankLineReader(const QString &path, qint64 blockSize)
    : file_(path), blockSize_(blockSize > 0 ? blockSize : 1 << 16) {}

bool BankLineReader::open() {
    return file_.open(QIODevice::ReadOnly);
}

bool BankLineReader::fill() {
    if (eof_) return false;
    const QByteArray block = file_.read(blockSize_);
    if (block.isEmpty()) {
        // An empty read is either the real end or a read error, and failed() tells the two apart.
        failed_ = file_.error() != QFileDevice::NoError;
        eof_ = true;
        return false;
    }
    // 0x1A ends the file: nothing after it counts.
    const qsizetype stop = block.indexOf('\x1A');
    // The consumed bytes are dropped before appending, so the buffer holds only unread data and
    // the indexes in next() stay valid once pos_ is reset.
    buffer_.remove(0, pos_);
    pos_ = 0;
    if (stop >= 0) {
        buffer_.append(block.left(stop));
        eof_ = true;
    } else {
        buffer_.append(block);
    }
    return true;
}

bool BankLineReader::next(QString &line) {
    for (;;) {
        const qsizetype lf = buffer_.indexOf('\n', pos_);
        if (lf >= 0) {
            QByteArray bytes = buffer_.mid(pos_, lf - pos_);
            pos_ = lf + 1;
            // Every carriage return in the line is removed, not only a trailing one.
            bytes.replace("\r", "");
            line = fromCp1250(bytes);
            return true;
        }
        // A last line without a line feed is not a line.
        if (!fill()) return false;
    }
}

QString readHeaderLine(const QString &path, bool *ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    QByteArray head;
    for (;;) {
        const QByteArray block = f.read(4096);
        if (block.isEmpty()) break;
        const qsizetype cr = block.indexOf('\r');
        const qsizetype lf = block.indexOf('\n');
        qsizetype end = -1;
        // With both found, the earlier one ends the line. With only one found, max picks it over
        // the other's -1: for cr=7 and lf=-1 the line ends at 7.
        if (cr >= 0 && lf >= 0)
            end = std::min(cr, lf);
        else
            end = std::max(cr, lf);
        if (end >= 0) {
            head.append(block.left(end));
            break;
        }
        head.append(block);
    }
    return fromCp1250(head);
}

QString field(const QString &line, int pos, int len) {
    // A position of 0 or past the end gives "". mid cuts a len that runs past the end, so
    // field("ABC", 2, 5) is "BC".
    if (pos < 1 || pos > line.size()) return {};
    return line.mid(pos - 1, len);
}

QString dottedFileDate(const QString &yyyymmdd) {
    if (yyyymmdd.size() < 8) return {};
    return yyyymmdd.left(4) + QLatin1Char('.') + yyyymmdd.mid(4, 2) + QLatin1Char('.') +
           yyyymmdd.mid(6, 2) + QLatin1Char('.');
}

} // namespace ktv::payments
