/*
 * Lists the timetable variants of one school year, chosen in a combo box placed above the list. A
 * change of year only calls Refresh; the year itself is kept nowhere else, since GetSQL reads it
 * from the combo each time it builds the query.
 */
#include "xpScheduleVarLookFormUnit.h"

#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TxpScheduleVarLookFormUnit::TxpScheduleVarLookFormUnit(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpScheduleVarLookFormUnit"));
    pnlFilter = new QWidget(ClientArea());
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    auto *row = new QHBoxLayout(pnlFilter);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(new QLabel(QStringLiteral("Уч. год"), pnlFilter));
    cbYear = new TcxComboBox(pnlFilter);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbYear->setMinimumWidth(160);
    row->addWidget(cbYear);
    row->addStretch(1);
    // Index 0 puts the filter above whatever the base form has already laid out.
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, pnlFilter);
    cbYear->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbYearcxComboBoxPropertiesChange"), [this] { cbYearcxComboBoxPropertiesChange(); });
    });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Варианты расписания"));
    // TxpScheduleVariantsEditForm compares its owner list's table name with this one to choose the
    // main timetable mode.
    SetTableName(QStringLiteral("qdm_schedule_variants"));
    SetKeyField(QStringLiteral("sh_var_id"));
}

void TxpScheduleVarLookFormUnit::FormShow()
{
    TxpLookForm::FormShow();
    FillSchoolYearCombo(cbYear, false);
}

void TxpScheduleVarLookFormUnit::cbYearcxComboBoxPropertiesChange()
{
    Refresh();
}

void TxpScheduleVarLookFormUnit::GetSQL(QString &SQL)
{
    // With nothing selected, as before FormShow fills the combo, the year is 0 instead of a key
    // read from no item.
    const int year = cbYear->currentIndex() >= 0 ? int(GetSelectedKey(cbYear, 0)) : 0;
    // The left joins keep variants that have no master row. The equality on s_year_id leaves out
    // variants whose year is null, whichever year is chosen.
    SQL = xp::format(QStringLiteral("SELECT v.sh_var_id, y.name AS \"Уч.год\", v.sh_var_name AS \"Вариант\", \r\n"
                                    "v.sh_var_comments AS \"Комментарии\", \r\n"
                                    "m.gen_timestamp AS \"Момент автоматической генерации\" \r\n"
                                    "FROM qdm_schedule_variants v \r\n"
                                    "LEFT JOIN school_year y ON y.xp_key = v.s_year_id \r\n"
                                    "LEFT JOIN qdm_schedule_variants_master m \r\n"
                                    "ON m.f_qdm_schedule_variants_master = v.f_qdm_schedule_variants_master \r\n"
                                    "WHERE v.s_year_id = %d \r\n"
                                    "ORDER BY v.sh_var_name"),
                     {year});
}
