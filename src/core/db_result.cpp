/*
 * Keeps a fetched result in shared, read-only vectors. Result holds the field list and all rows
 * through shared pointers. Each Row it hands out shares that field list and copies its own values,
 * so a row stays usable after free() or after the Result is gone. Positions are 1-based and names
 * match case-insensitively.
 */
#include "core/db_result.h"

namespace ktv {

Value Row::value(int pos) const
{
    // Positions below 1 or past the last value give an empty Value; position 1 reads values_[0].
    if (pos < 1 || pos > int(values_.size()))
        return {};
    return values_[size_t(pos - 1)];
}

Value Row::value(const QString &name) const
{
    if (!fields_)
        return {};
    // When names repeat, the first match wins; a row with fewer values than fields gives an empty
    // Value for the missing ones.
    for (size_t i = 0; i < fields_->size(); ++i)
        if ((*fields_)[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i < values_.size() ? values_[i] : Value();
    return {};
}

const FieldInfo &Result::field(int pos) const
{
    // Static, so any bad position still gets a valid reference to an empty FieldInfo.
    static const FieldInfo none;
    if (!fields_ || pos < 1 || pos > int(fields_->size()))
        return none;
    return (*fields_)[size_t(pos - 1)];
}

int Result::fieldIndex(const QString &name) const
{
    if (!fields_)
        return 0;
    for (size_t i = 0; i < fields_->size(); ++i)
        if ((*fields_)[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

Row Result::row(int n) const
{
    Row r;
    // Without a result set the row stays null (isNull() is true).
    if (!hasSet_ || !fields_)
        return r;
    r.fields_ = fields_;
    if (n >= 1 && n <= int(rows_->size())) {
        r.values_ = (*rows_)[size_t(n - 1)];
        return r;
    }
    // Past the end, one blank per field: a text field of length 5 gets five spaces.
    r.values_.reserve(fields_->size());
    for (const auto &f : *fields_) {
        if (f.isNumber)
            r.values_.emplace_back(0.0);
        else if (f.isDate)
            r.values_.emplace_back(QDate());
        else if (f.isBlob)
            r.values_.emplace_back(QString());
        else
            r.values_.emplace_back(QString(f.length, QLatin1Char(' ')));
    }
    return r;
}

void Result::free()
{
    fields_.reset();
    rows_.reset();
    hasSet_ = false;
}

Result Result::failure(unsigned code, const QString &text)
{
    Result r;
    r.error_ = true;
    r.errorCode_ = code;
    r.errorText_ = text;
    return r;
}

Result Result::fromRows(std::vector<FieldInfo> fields, std::vector<std::vector<Value>> rows)
{
    Result r;
    r.hasSet_ = true;
    r.fields_ = std::make_shared<const std::vector<FieldInfo>>(std::move(fields));
    r.rows_ = std::make_shared<const std::vector<std::vector<Value>>>(std::move(rows));
    return r;
}

Result Result::noSet(quint64 affected, quint64 insertId)
{
    Result r;
    r.affected_ = affected;
    r.insertId_ = insertId;
    return r;
}

} // namespace ktv
