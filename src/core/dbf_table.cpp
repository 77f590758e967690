/*
 * Reads and writes a dBASE III table through a raw descriptor, using only positional pread/pwrite
 * calls and never a shared file position. open reads the header into fields_, offsets_ and the two
 * lengths. read copies one record into record_, which value then slices. write, setDeleted and
 * appendBlank patch bytes in place; write and appendBlank also refresh the header's count and
 * date. Locks are non-blocking open-file-description fcntl locks, and ZLOCK retries them with a
 * message between tries.
 */
#include "core/dbf_table.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ktv {

namespace {

// The fixed file header and every field descriptor take 32 bytes each.
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;

// Little-endian, matching the header's byte order.
void put16(char *p, int v)
{
    p[0] = char(v & 0xff);
    p[1] = char((v >> 8) & 0xff);
}

void put32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

quint32 get32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

int get16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return int(u[0]) | int(u[1]) << 8;
}

void putDate(char *p, const QDate &d)
{
    // The year is stored as an offset from 1900 in one byte, so year 2000 gives 100.
    p[0] = char(d.year() - 1900);
    p[1] = char(d.month());
    p[2] = char(d.day());
}

bool preadAll(int fd, char *buf, qint64 len, qint64 off)
{
    // pread may return fewer bytes than asked, so it loops. An interrupted call is retried, and
    // end of file (0) or an error fails the whole read.
    while (len > 0) {
        ssize_t n = ::pread(fd, buf, size_t(len), off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buf += n;
        len -= n;
        off += n;
    }
    return true;
}

bool pwriteAll(int fd, const char *buf, qint64 len, qint64 off)
{
    // Same loop for writes; a write of zero bytes ends the loop with failure.
    while (len > 0) {
        ssize_t n = ::pwrite(fd, buf, size_t(len), off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buf += n;
        len -= n;
        off += n;
    }
    return true;
}

} // namespace

DbfTable::~DbfTable() { close(); }

bool DbfTable::create(const QString &path, const QList<DbfField> &fields)
{
    QByteArray h(kHeaderSize, '\0');
    // Byte 0 of every record is the deleted mark, so the record length starts at 1.
    int recLen = 1;
    for (const DbfField &f : fields)
        recLen += f.length;
    // The header length counts the 0x0D terminator but not the 0x1A byte written after it; two
    // fields give 32 + 64 + 1 = 97.
    const int headerLen = kHeaderSize + kDescriptorSize * int(fields.size()) + 1;
    h[0] = 0x03; // dBASE III without memo
    putDate(h.data() + 1, QDate::currentDate());
    put32(h.data() + 4, 0);
    put16(h.data() + 8, headerLen);
    put16(h.data() + 10, recLen);
    for (const DbfField &f : fields) {
        QByteArray d(kDescriptorSize, '\0');
        // Names are cut to 10 Latin-1 bytes; descriptor byte 10 stays zero and ends the name.
        QByteArray name = f.name.toLatin1().left(10);
        std::memcpy(d.data(), name.constData(), size_t(name.size()));
        d[11] = f.type;
        // Length and decimals are single bytes in the descriptor.
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        h += d;
    }
    h += char(0x0D);
    h += char(0x1A);
    // Truncates the file and writes the whole header at offset 0 with a record count of 0. Being
    // static, it keeps no error text.
    int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC,
                    0666);
    if (fd < 0)
        return false;
    bool ok = pwriteAll(fd, h.constData(), h.size(), 0);
    ::close(fd);
    return ok;
}

bool DbfTable::open(const QString &path, Access access)
{
    // Reopening drops the previous descriptor and its locks first.
    close();
    fd_ = ::open(QFile::encodeName(path).constData(),
                 (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // For example, a path ending in servers.dbf gives SERVERS.
    alias_ = QFileInfo(path).completeBaseName().toUpper();
    // A bad header closes the descriptor again and leaves error_ set.
    if (!readHeader()) {
        close();
        return false;
    }
    return true;
}

void DbfTable::close()
{
    if (fd_ >= 0) {
        unlock();
        ::close(fd_);
    }
    fd_ = -1;
    record_.clear();
}

bool DbfTable::readHeader()
{
    char h[kHeaderSize];
    if (!preadAll(fd_, h, kHeaderSize, 0)) {
        error_ = QStringLiteral("a fejléc nem olvasható");
        return false;
    }
    headerLength_ = get16(h + 8);
    recordLength_ = get16(h + 10);
    fields_.clear();
    offsets_.clear();
    // Field offsets start at 1, just past the deleted mark.
    int offset = 1;
    // The scan stops once a full descriptor would run past the stored header length.
    for (qint64 pos = kHeaderSize; pos + kDescriptorSize <= headerLength_;
         pos += kDescriptorSize) {
        char d[kDescriptorSize];
        // The first byte is read alone, so the 0x0D terminator ends the scan even when fewer than
        // 32 bytes follow it.
        if (!preadAll(fd_, d, 1, pos))
            break;
        if (d[0] == 0x0D)
            break;
        if (!preadAll(fd_, d, kDescriptorSize, pos))
            break;
        DbfField f;
        f.name = QString::fromLatin1(d, int(qstrnlen(d, 11)));
        f.type = d[11];
        f.length = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        fields_ << f;
        offsets_ << offset;
        offset += f.length;
    }
    // The summed field widths plus the mark must equal the stored record length; otherwise the
    // table is rejected.
    if (fields_.isEmpty() || offset != recordLength_) {
        error_ = QStringLiteral("hibás táblaszerkezet");
        return false;
    }
    return true;
}

int DbfTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbfTable::recordCount()
{
    char c[4];
    // Read from the header on every call; a closed table or a short read gives 0.
    if (fd_ < 0 || !preadAll(fd_, c, 4, 4))
        return 0;
    return int(get32(c));
}

qint64 DbfTable::recordOffset(int recno) const
{
    // With a header of 97 and records of 16, record 3 starts at 97 + 2 × 16 = 129.
    return qint64(headerLength_) + qint64(recno - 1) * recordLength_;
}

bool DbfTable::read(int recno)
{
    // Cleared first, so after a failed read value() gives empty bytes and isDeleted() gives false.
    record_.clear();
    if (fd_ < 0 || recno < 1 || recno > recordCount())
        return false;
    QByteArray buf(recordLength_, ' ');
    if (!preadAll(fd_, buf.data(), recordLength_, recordOffset(recno)))
        return false;
    record_ = buf;
    return true;
}

QByteArray DbfTable::value(const QString &field) const
{
    int i = fieldIndex(field);
    if (i < 0 || record_.isEmpty())
        return {};
    // The bytes exactly as stored, padding included.
    return record_.mid(offsets_[i], fields_[i].length);
}

bool DbfTable::write(int recno, const QString &field, const QByteArray &bytes)
{
    int i = fieldIndex(field);
    if (fd_ < 0 || i < 0 || recno < 1 || recno > recordCount())
        return false;
    // Longer input is cut and shorter input padded with blanks, so the write never spills into the
    // next field.
    QByteArray v = bytes.left(fields_[i].length);
    v.append(QByteArray(fields_[i].length - v.size(), ' '));
    if (!pwriteAll(fd_, v.constData(), v.size(), recordOffset(recno) + offsets_[i]))
        return false;
    // Writes the unchanged count back so the header gets today's date.
    return writeCountAndDate(recordCount());
}

bool DbfTable::setDeleted(int recno, bool deleted)
{
    if (fd_ < 0 || recno < 1 || recno > recordCount())
        return false;
    const char mark = deleted ? '*' : ' ';
    // Touches only the record's first byte.
    return pwriteAll(fd_, &mark, 1, recordOffset(recno));
}

int DbfTable::appendBlank()
{
    if (fd_ < 0)
        return 0;
    // The new number follows the header's count; with more than one writer this needs the file
    // lock the caller holds.
    const int recno = recordCount() + 1;
    QByteArray rec(recordLength_, ' ');
    // An end-of-file byte follows the new record; the next append writes over it.
    rec += char(0x1A);
    if (!pwriteAll(fd_, rec.constData(), rec.size(), recordOffset(recno)))
        return 0;
    // The count is written after the record, so a failure in between leaves the record beyond the
    // stored count.
    if (!writeCountAndDate(recno))
        return 0;
    return recno;
}

bool DbfTable::writeCountAndDate(int count)
{
    char h[7];
    putDate(h, QDate::currentDate());
    // Bytes 1–3 hold the date and bytes 4–7 the count, so one 7-byte write at offset 1 updates
    // both.
    put32(h + 3, quint32(count));
    return pwriteAll(fd_, h, 7, 1);
}

bool DbfTable::setLock(short type, qint64 start, qint64 len)
{
    if (fd_ < 0)
        return false;
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    // l_pid must be zero for open-file-description locks.
    fl.l_pid = 0;
    // Open-file-description locks: held per open file, not per process, and not dropped when
    // another descriptor of the same file is closed.
    return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

bool DbfTable::tryLockRecord(int recno)
{
    if (recno < 1)
        return false;
    // Covers the record's bytes, its deleted mark included.
    return setLock(F_WRLCK, recordOffset(recno), recordLength_);
}

// A length of 0 locks from offset 0 to any future end, so appended records are covered too.
bool DbfTable::tryLockFile() { return setLock(F_WRLCK, 0, 0); }

// Unlocking the whole range drops record and file locks alike; a failure, including on a closed
// table, is ignored.
void DbfTable::unlock() { setLock(F_UNLCK, 0, 0); }

bool ZLOCK(Dialogs &dialogs, DbfTable &table, const QString &mode, int recno, int tries)
{
    // Any mode other than exactly "F" locks the record.
    const bool file = mode == QLatin1String("F");
    for (int n = 1; n <= tries; ++n) {
        if (file ? table.tryLockFile() : table.tryLockRecord(recno))
            return true;
        // The try number is right-justified to two places, so try 7 shows " 7". There is no timed
        // wait: the next try starts as soon as message returns.
        dialogs.message(QStringLiteral("Dolgoznak: ") + table.alias() +
                            (file ? QStringLiteral("-on") : QStringLiteral(" tételen")) +
                            QStringLiteral(" Vár:") + QString::number(n).rightJustified(2),
                        QStringLiteral("Info"));
    }
    // With tries below 1 no lock is attempted at all.
    return false;
}

} // namespace ktv
