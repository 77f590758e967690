#pragma once
// Bundle composition of a promotional product (AKCIORECEPT): its components with the three
// discounts, the products that can be added, saving the composition and its printout.
#include "core/context.h"
#include "core/print/page_model.h"

#include <QList>

namespace ktv::masterdata {

struct BundleLine {
    QString id;   // component product id
    QString name;
    double ft = 0;
    double akcios = 0; // discount with one component of the bundle
    double duo = 0;    // with two
    double trio = 0;   // with three or more
};

QString bundleComponentsStatement(const QString &productId);
QList<BundleLine> readBundle(Context &ctx, const QString &productId);
// Products that can be added: not bundles themselves, in use; names containing `filter`.
QString bundleCandidatesStatement(const QString &filter);
QList<BundleLine> bundleCandidates(Context &ctx, const QString &filter);

// Replaces the composition: the product's akcios rows are deleted and one row per line is
// inserted, in one transaction so a failed insert leaves the old composition. true on success.
bool saveBundle(Context &ctx, const QString &productId, const QList<BundleLine> &lines);

// The printed list: logo, "RECEPT", the product name and page number on every page,
// "Alapcsomagok", then one line per component every 5 mm from 40 mm to 260 mm.
print::PageJob bundlePrintJob(const QString &productName, const QList<BundleLine> &lines,
                              const QString &logoFile);

} // namespace ktv::masterdata
