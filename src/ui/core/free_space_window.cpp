/*
 * Shows the used and free space that SZABADHELY_DATA reports for the working folder as a two-slice
 * pie. The pie is drawn in a small modal dialog titled with the disk root, which Escape closes.
 */
#include "ui/core/free_space_window.h"

#include "core/sysinfo.h"

#include <QDialog>
#include <QPainter>
#include <QShortcut>

namespace ktv::ui {

namespace {
class PieWidget final : public QDialog {
public:
    PieWidget(const DiskSpace &d, QWidget *parent) : QDialog(parent), d_(d)
    {
        setObjectName(QStringLiteral("SzabadHely"));
        setWindowTitle(d.root);
        resize(260, 260);
        auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(esc, &QShortcut::activated, this, &QDialog::close);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Qt pie angles are in sixteenths of a degree, so 5760 is a full circle, and total is at
        // least 1 to avoid dividing by zero. With 3 used and 1 free, usedSpan is 4320 (270°) and
        // the free slice takes the other 1440.
        const qint64 total = std::max<qint64>(1, d_.usedUnits + d_.freeUnits);
        QRectF box(30, 20, 200, 160);
        int usedSpan = int(5760.0 * double(d_.usedUnits) / double(total));
        p.setBrush(QColor(0, 0, 255));
        p.drawPie(box, 0, usedSpan);
        p.setBrush(QColor(255, 0, 255));
        p.drawPie(box, usedSpan, 5760 - usedSpan);
        p.setBrush(Qt::NoBrush);
        p.drawText(10, 210, QStringLiteral("Foglalt terület: ") + QString::number(d_.usedUnits));
        p.drawText(10, 230, QStringLiteral("Szabad terület: ") + QString::number(d_.freeUnits));
    }

private:
    DiskSpace d_;
};
} // namespace

void showFreeSpace(Context &ctx, QWidget *parent)
{
    PieWidget w(SZABADHELY_DATA(ctx.workDir()), parent);
    w.exec();
}

} // namespace ktv::ui
