#pragma once
// A fully fetched statement result: every row is in memory, rows are addressed 1-based in
// any order, and field values arrive already converted the way the rest of the program
// expects them (numbers, dates, blank-padded texts).
#include "core/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ktv {

struct FieldInfo {
    QString name;
    int type = 0;       // enum_field_types of the client library
    int length = 0;     // declared length in characters
    bool isText = false; // CHAR/VARCHAR/DATETIME (padded) or TEXT/BLOB
    bool isBlob = false; // TEXT/BLOB: unpadded, NULL gives no value
    bool isNumber = false;
    bool isDate = false;
};

class Result;

class Row {
public:
    Row() = default;
    bool isNull() const { return !fields_; }
    int size() const { return int(values_.size()); }
    // By 1-based position; outside the row gives no value.
    Value value(int pos) const;
    // By field name, case-insensitive; an unknown name gives no value.
    Value value(const QString &name) const;
    Value operator[](const QString &name) const { return value(name); }
    // Trimmed text of any field kind (numbers without grouping, dates as yyyy.mm.dd).
    QString str(const QString &name) const { return value(name).toString(); }
    double num(const QString &name) const { return value(name).number(); }
    qint64 integer(const QString &name) const { return value(name).integer(); }
    QDate date(const QString &name) const { return value(name).date(); }
    const std::vector<Value> &list() const { return values_; }

private:
    friend class Result;
    std::shared_ptr<const std::vector<FieldInfo>> fields_;
    std::vector<Value> values_;
};

class Result {
public:
    Result() = default;

    bool error() const { return error_; }
    QString errorText() const { return errorText_; }
    unsigned errorCode() const { return errorCode_; }
    bool hasResultSet() const { return hasSet_; }
    int rowCount() const { return hasSet_ ? int(rows_->size()) : 0; }
    int fieldCount() const { return fields_ ? int(fields_->size()) : 0; }
    const FieldInfo &field(int pos) const; // 1-based
    QString fieldName(int pos) const { return field(pos).name; }
    int fieldIndex(const QString &name) const; // 1-based, 0 when not a field
    quint64 affectedRows() const { return affected_; }
    quint64 insertId() const { return insertId_; }

    // Row n (1-based). Outside 1..rowCount an empty row (0, empty date, blank text).
    Row row(int n) const;
    Value value(int n, const QString &name) const { return row(n).value(name); }
    QString str(int n, const QString &name) const { return row(n).str(name); }

    // Cursor for callers that walk the rows in order.
    void goTop() { cursor_ = 1; }
    bool eof() const { return cursor_ > rowCount(); }
    void skip() { ++cursor_; }
    int recNo() const { return cursor_; }
    Row current() const { return row(cursor_); }
    void free();

    // Construction, used by the connection.
    static Result failure(unsigned code, const QString &text);
    static Result fromRows(std::vector<FieldInfo> fields, std::vector<std::vector<Value>> rows);
    static Result noSet(quint64 affected, quint64 insertId);

private:
    bool error_ = false;
    unsigned errorCode_ = 0;
    QString errorText_;
    bool hasSet_ = false;
    quint64 affected_ = 0;
    quint64 insertId_ = 0;
    std::shared_ptr<const std::vector<FieldInfo>> fields_;
    std::shared_ptr<const std::vector<std::vector<Value>>> rows_;
    int cursor_ = 1;
};

} // namespace ktv
