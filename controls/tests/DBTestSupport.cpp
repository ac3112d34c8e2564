/*
 * Fills test datasets and answers modal windows for tests that cannot wait for a user. Both box
 * helpers act from inside the event loop that a modal window runs while its caller is blocked.
 * They must therefore be set up before the window opens.
 */
#include "DBTestSupport.h"

#include "ControlsTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace xp::testing {

void fillDataset(TBufDataset &ds, const std::vector<std::pair<QString, TFieldType>> &fields,
                 const std::vector<std::vector<QVariant>> &rows)
{
    for (const auto &[name, type] : fields)
        ds.FieldDefs().Add(name, type, type == ftString ? 100 : 0);
    ds.CreateDataset();
    for (const std::vector<QVariant> &row : rows)
        ds.AppendRow(row);
    // Merging makes the rows the dataset's original state instead of pending insertions.
    ds.MergeChangeLog();
    ds.First();
}

// The box is captured by reference and must live until the callback has run. Button texts are
// appended, so pass a fresh ShownBox each time.
void pressInNextBox(const QString &button, ShownBox &shown)
{
    whenModalShown([button, &shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            ADD_FAILURE() << "not a message box";
            modal->close();
            return;
        }
        shown.seen = true;
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            shown.buttons << b->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
        // Closes the box even when the button is absent, as the blocked caller would otherwise
        // never return.
        box->reject();
    });
}

int modalsDuring(const std::function<void()> &action)
{
    int count = 0;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&count] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++count;
            modal->close();
        }
    });
    closer.start();
    action();
    closer.stop();
    return count;
}

} // namespace xp::testing
