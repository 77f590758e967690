#pragma once
// A value as the program passes it around: what a database field, a list element or an
// operation argument can hold, so that the shared helpers take any of them.
#include <QDate>
#include <QString>
#include <variant>

namespace ktv {

class Value {
public:
    enum class Kind { None, Number, Date, Text, Logical };

    Value() = default;
    Value(double n) : v_(n) {}
    Value(int n) : v_(double(n)) {}
    Value(qint64 n) : v_(double(n)) {}
    Value(const QDate &d) : v_(d) {}
    Value(const QString &s) : v_(s) {}
    Value(const char *s) : v_(QString::fromUtf8(s)) {}
    Value(bool b) : v_(b) {}

    Kind kind() const { return Kind(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isText() const { return kind() == Kind::Text; }
    bool isLogical() const { return kind() == Kind::Logical; }

    double number() const { return isNumber() ? std::get<double>(v_) : 0.0; }
    qint64 integer() const;
    QDate date() const { return isDate() ? std::get<QDate>(v_) : QDate(); }
    // Raw text (not trimmed); empty for other kinds.
    QString text() const { return isText() ? std::get<QString>(v_) : QString(); }
    bool logical() const { return isLogical() && std::get<bool>(v_); }

    // Convenience: any kind as a trimmed display text (numbers without grouping).
    QString toString() const;

    bool operator==(const Value &o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, double, QDate, QString, bool> v_;
};

} // namespace ktv
