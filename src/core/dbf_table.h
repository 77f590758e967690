#pragma once
// A dBASE III table file (the local server registry): header, field descriptors, records with
// their deleted mark, shared opening and fcntl locks. Field values are raw bytes; callers
// choose the text encoding.
#include "core/dialogs.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ktv {

struct DbfField {
    QString name; // at most 10 characters
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

class DbfTable {
public:
    DbfTable() = default;
    ~DbfTable();
    DbfTable(const DbfTable &) = delete;
    DbfTable &operator=(const DbfTable &) = delete;

    // Writes an empty table with these fields (replaces an existing file).
    static bool create(const QString &path, const QList<DbfField> &fields);

    // Opens shared (other processes may open and lock the same file). A table opened only for
    // reading works on a file the user may not write (a registry shared from a read-only
    // folder); writes and locks then fail.
    enum class Access { ReadWrite, ReadOnly };
    bool open(const QString &path, Access access = Access::ReadWrite);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // Upper-case file name without extension, as the table's alias.
    QString alias() const { return alias_; }
    QString errorText() const { return error_; }

    const QList<DbfField> &fields() const { return fields_; }
    int fieldIndex(const QString &name) const; // 0-based, -1 when unknown
    // Number of records, deleted ones included; read from the header each time, so records
    // appended by another process are seen.
    int recordCount();

    // Reads record recno (1-based). false when outside the table or on a read error.
    bool read(int recno);
    bool isDeleted() const { return !record_.isEmpty() && record_.at(0) == '*'; }
    // The field of the last read record, padded as stored.
    QByteArray value(const QString &field) const;

    // Writes one field of record recno (padded with blanks, cut to the width). The caller
    // holds the record or file lock.
    bool write(int recno, const QString &field, const QByteArray &bytes);
    // Sets or clears the deleted mark; records are never removed.
    bool setDeleted(int recno, bool deleted);
    // Appends a blank record and returns its number (0 on failure). The caller holds the file
    // lock.
    int appendBlank();

    // Non-blocking locks of this open file (the lock belongs to this open file, so a second
    // open of the same file in the same process conflicts too). Record lock: the record's
    // bytes; file lock: the whole file.
    bool tryLockRecord(int recno);
    bool tryLockFile();
    void unlock(); // releases every lock of this open file

private:
    bool readHeader();
    bool writeCountAndDate(int count);
    qint64 recordOffset(int recno) const;
    bool setLock(short type, qint64 start, qint64 len);

    int fd_ = -1;
    QString alias_;
    QString error_;
    QList<DbfField> fields_;
    QList<int> offsets_; // offset of each field inside a record
    int headerLength_ = 0;
    int recordLength_ = 0;
    QByteArray record_;
};

// ZLOCK: locks the file ("F") or record recno ("R"), trying up to 100 times. Every failed try
// shows "Dolgoznak: <ALIAS> tételen Vár: nn" (record) or "Dolgoznak: <ALIAS>-on Vár: nn"
// (file) and tries again once it is closed. false when the lock was not obtained.
bool ZLOCK(Dialogs &dialogs, DbfTable &table, const QString &mode, int recno = 0,
           int tries = 100);

} // namespace ktv
