#pragma once
// The two filters of the audit export: issue dates (both included) or a range of invoice
// numbers. Invoice numbers are compared as numbers: 9 to 10 is a valid range, and 100 to 200
// does not take in 1000 or 19999.
#include <QDate>
#include <QString>

namespace ktv::billing {

struct NavFilter {
    bool byNumber = false;
    QDate from, to;        // "Számla kelte"; also the period written when nothing is exported
    QString fromNo, toNo;  // "Számla sorszáma"
};

// The message of the first failed check; empty when the filter can be used.
QString navFilterError(const NavFilter &f);
// The condition on the invoice lines (alias i) for a filter that passed the checks.
QString navFilterCondition(const NavFilter &f);

} // namespace ktv::billing
