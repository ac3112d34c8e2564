/*
 * Shows a filterable list of rows from large_mil_prof. The constructor builds a panel with two
 * combo boxes and a button. FormCreate fills the combos and preselects an education level and the
 * current school year. GetSQL turns the two selections into the list's query, and the button calls
 * Refresh after the user changes them. A combo with nothing selected counts as key 0, which
 * switches its filter off.
 */
#include "xplargemilproflookformunit.h"

#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kLevelsSql = "SELECT idEducationLevel, Title FROM education_levels ORDER BY idEducationLevel";
const char *const kYearsSql = "SELECT xp_key,name FROM school_year ORDER BY begdate DESC";

} // namespace

// FormCreate and GetSQL use both combo boxes without checking the pointers, so the controls have
// to exist before either runs. That is why FinishLookCreate stays the last call here.
TxpLargeMilProfLookForm::TxpLargeMilProfLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpLargeMilProfLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(new QLabel(QStringLiteral("Учебный год"), top));
    edtSchoolYear = new TcxComboBox(top);
    edtSchoolYear->setObjectName(QStringLiteral("edtSchoolYear"));
    edtSchoolYear->setMinimumWidth(160);
    row->addWidget(edtSchoolYear);
    row->addWidget(new QLabel(QStringLiteral("Уровень"), top));
    edtLevel = new TcxComboBox(top);
    edtLevel->setObjectName(QStringLiteral("edtLevel"));
    edtLevel->setMinimumWidth(200);
    row->addWidget(edtLevel);
    NextButton = new QPushButton(QStringLiteral("Обновить"), top);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    row->addWidget(NextButton);
    row->addStretch(1);
    // Index 0 puts the panel above whatever the client area already holds; a layout of another
    // kind just gets it appended.
    if (auto *box = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        box->insertWidget(0, top);
    else if (ClientArea()->layout())
        ClientArea()->layout()->addWidget(top);
    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    SetTableName(QStringLiteral("large_mil_prof"));
    SetKeyField(QStringLiteral("id"));
    setWindowTitle(QStringLiteral("Укрупненные группы специальностей для расчета учебной нагрузки"));
    AccessGroup = QStringLiteral("Режимы");
    AccessObject = QStringLiteral("Укрупненные группы специальностей для расчета учебной нагрузки");
    FinishLookCreate();
}

void TxpLargeMilProfLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    dm->FillComboFromSQL(edtLevel, QString::fromLatin1(kLevelsSql), true, false);
    edtLevel->setCurrentIndex(edtLevel->count() > 0 ? 0 : -1);
    dm->FillComboFromSQL(edtSchoolYear, QString::fromLatin1(kYearsSql), false, false);
    QVariant current;
    dm->GetValueFromSQL(current, QStringLiteral("select xp_fget_cur_school_year(now())"));
    // Stays -1 when the database gives no current year or the combo does not list it. GetSQL then
    // sends 0 and the list covers all school years.
    int at = -1;
    for (int i = 0; !current.isNull() && i < edtSchoolYear->count(); ++i)
        if (ItemKey(edtSchoolYear, i) == current.toLongLong())
            at = i;
    edtSchoolYear->setCurrentIndex(at);
}

void TxpLargeMilProfLookForm::NextButtonClick()
{
    Refresh();
}

void TxpLargeMilProfLookForm::GetSQL(QString &SQL)
{
    // Key 0 means no restriction. With year 12 and no level, the WHERE clause becomes (12 = 0 OR
    // s_year_id = 12) AND (0 = 0 OR ...), so only the year limits the rows. The LEFT JOINs keep a
    // group that has no specialties yet, and begdate is in GROUP BY because the ordering needs it.
    const qint64 year = edtSchoolYear->currentIndex() >= 0 ? GetSelectedKey(edtSchoolYear, 0) : 0;
    const qint64 level = edtLevel->currentIndex() >= 0 ? GetSelectedKey(edtLevel, 0) : 0;
    SQL = xp::format(
        QStringLiteral(
            "SELECT lmp.id, lmp.title AS \"Укрупненная группа специальностей\", string_agg(mp.shortname, ', ') AS "
            "\"Воен.специальн.\", sy.name AS \"Учебный год\", el.title AS \"Уровень\" \r\n"
            "FROM large_mil_prof AS lmp \r\n"
            "LEFT JOIN large_mil_prof_detail AS lmpd ON lmpd.large_mil_prof_id = lmp.id \r\n"
            "LEFT JOIN militaryprofession AS mp ON lmpd.mil_prof_id = mp.mpid \r\n"
            "JOIN school_year AS sy ON sy.xp_key = lmp.s_year_id \r\n"
            "JOIN education_levels AS el ON el.ideducationlevel = lmp.ideducationlevel \r\n"
            "WHERE (%0:d = 0 OR lmp.s_year_id = %0:d) AND (%1:d = 0 OR lmp.ideducationlevel = %1:d) \r\n"
            "GROUP BY lmp.id, lmp.title, sy.name, el.title, sy.begdate \r\n"
            "ORDER BY sy.begdate desc, \"Уровень\", \"Укрупненная группа специальностей\""),
        {year, level});
}
