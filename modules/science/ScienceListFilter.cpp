/*
 * Builds the year and status bar above a list, with the status items in place and the year combo
 * left for FillYearCombo to load from a table, which can be repeated when the table's years may
 * have changed.
 */
#include "ScienceListFilter.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QWidget>

namespace xp::science {

TYearStatusFilter AddYearStatusFilter(QWidget *Client, const QStringList &Statuses)
{
    TYearStatusFilter f;
    auto *top = new QWidget(Client);
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    f.Year = xp::record_form::RowCombo(top, row, QStringLiteral("Год"), "cxYear", 100);
    f.Status = xp::record_form::RowCombo(top, row, QStringLiteral("Статус"), "cxStatus", 130);
    f.Status->addItems(Statuses);
    f.Refresh = new TAdvGlowButton(top);
    f.Refresh->setObjectName(QStringLiteral("bRefresh"));
    f.Refresh->setCaption(QStringLiteral("Обновить"));
    f.Refresh->setAutoDefault(false);
    row->addWidget(f.Refresh);
    row->addStretch(1);
    // Without a box layout on Client the panel still exists as its child but gets no place in a
    // layout.
    if (auto *root = qobject_cast<QBoxLayout *>(Client->layout()))
        root->insertWidget(0, top);
    return f;
}

void FillYearCombo(TcxComboBox *Combo, const QString &Table)
{
    const int remembered = Combo->currentIndex();
    // Blocked to the end of the function, so neither the refill nor the restored index emits
    // currentIndexChanged; a caller that wants the list reloaded has to do so itself.
    const QSignalBlocker block(Combo);
    dataModule().FillComboFromSQL(Combo, xp::format(QStringLiteral("SELECT DISTINCT \"year\", \"year\" FROM %0:s ORDER BY \"year\" DESC; "), {Table}),
                                  true, false);
    // A remembered index of 4 with 3 items left falls back to 0; an empty combo gets -1.
    Combo->setCurrentIndex(remembered >= 0 && remembered < Combo->count() ? remembered : (Combo->count() > 0 ? 0 : -1));
}

} // namespace xp::science
